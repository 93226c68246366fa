// The lesson page series controller. One implementation runs every row of
// the family table; each row is registered as its own class, with its own
// name and entry handler.
#pragma once

#include <array>
#include <utility>

#include "lessons/family.hpp"
#include "lessons/selector.hpp"
#include "platform/behaviour.hpp"

namespace zamrosa {

class SeriesController : public Behaviour {
 public:
  explicit SeriesController(const SeriesRow& row) : row_(row) {}

  ObjectList pages;
  ObjectRef menuPage;
  ObjectRef thisPage;

  void entry();  // registered under the row's entry handler name
  void nextbutton();
  void backbutton();
  void menu_button();
  void share_button() {}
  void like_button();
  void more_button();

 private:
  [[nodiscard]] bool in_range() const { return 0 <= i && i <= row_.pages - 1; }
  void send_if(const Request& request, When when) const;
  void show_menu();

  const SeriesRow& row_;
  int i = 0;
};

namespace detail {
inline constexpr FieldInfo kSeriesFields[] = {
    field<&SeriesController::pages>("pages"),
    field<&SeriesController::menuPage>("menuPage"),
    field<&SeriesController::thisPage>("thisPage"),
};

template <std::size_t Row>
struct SeriesClass {
  static constexpr HandlerInfo handlers[] = {
      handler<&SeriesController::entry>(kSeries[Row].entry),
      handler<&SeriesController::nextbutton>("nextbutton"),
      handler<&SeriesController::backbutton>("backbutton"),
      handler<&SeriesController::menu_button>("menu_button"),
      handler<&SeriesController::share_button>("share_button"),
      handler<&SeriesController::like_button>("like_button"),
      handler<&SeriesController::more_button>("more_button"),
  };
  // Every page is shown in turn, and the menu and the lesson screen are
  // switched at the start and the end.
  static constexpr FieldNeed needs[] = {
      {"pages", kSeries[Row].pages, true, "the lesson", true},
      {"menuPage"},
      {"thisPage"},
  };
  static constexpr PressNeed presses[] = {
      {kSeries[Row].entry, "opens this lesson", {}, &ActivateButtons_info, "the selector"},
      {"nextbutton", "turns its pages", "thisPage"},
  };
  // The row's constants reach its instance through the function that makes it.
  static std::unique_ptr<Behaviour> make(const ClassInfo&) {
    return std::make_unique<SeriesController>(kSeries[Row]);
  }
  static constexpr ClassInfo info =
      describe<SeriesController>(kSeries[Row].cls, handlers, kSeriesFields)
          .made_by(&make)
          .finding(kFindsHub)
          .needing(needs)
          .pressing(presses);
};

template <std::size_t... Rows>
constexpr std::array<const ClassInfo*, sizeof...(Rows)> series_classes(
    std::index_sequence<Rows...>) {
  return {&SeriesClass<Rows>::info...};
}
}  // namespace detail

// The 47 controller classes, in the order of the family table.
inline constexpr auto kSeriesClasses =
    detail::series_classes(std::make_index_sequence<kSeries.size()>{});

}  // namespace zamrosa
