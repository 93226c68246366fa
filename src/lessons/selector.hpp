// The lesson selector: shows one of its eleven panels at a time and sends an
// ad request with every switch.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "ads/names.hpp"
#include "platform/behaviour.hpp"

namespace zamrosa {

struct PanelRow {
  std::string_view handler;
  int panel;  // entry of allButtons shown
  std::string_view request;
};

// How many entries of allButtons the switch hides: a fixed count, not the
// list's length.
inline constexpr int kPanels = 11;

// clang-format off
inline constexpr std::array<PanelRow, kPanels> kPanelRows = {{
  {"first",   0, kAdmobads},
  {"second",  1, kAdmobads},
  {"three",   2, kVireoadsCall},
  {"four",    3, kVireoadsCall},
  {"five",    4, kAdmobads},
  {"six",     5, kVireoadsCall},
  {"seven",   6, kAdmobads},
  {"eight",   7, kVireoadsCall},
  {"nine",    8, kAdmobads},
  {"ten",     9, kVireoadsCall},
  {"eleven", 10, kAdmobads},
}};
// clang-format on

class ActivateButtons : public Behaviour {
 public:
  ObjectList allButtons;

  void switch_panel(const PanelRow& row);
  void moreAppsOffered();
};

namespace detail {
template <std::size_t Row>
constexpr HandlerInfo panel_handler() {
  return {kPanelRows[Row].handler,
          [](Behaviour& b) { static_cast<ActivateButtons&>(b).switch_panel(kPanelRows[Row]); }};
}

template <std::size_t... Rows>
constexpr std::array<HandlerInfo, sizeof...(Rows) + 1> selector_handlers(
    std::index_sequence<Rows...>) {
  return {panel_handler<Rows>()..., handler<&ActivateButtons::moreAppsOffered>("moreAppsOffered")};
}
}  // namespace detail

inline constexpr auto ActivateButtons_handlers =
    detail::selector_handlers(std::make_index_sequence<kPanels>{});
inline constexpr FieldInfo ActivateButtons_fields[] = {
    field<&ActivateButtons::allButtons>("allButtons")};
inline constexpr FieldNeed ActivateButtons_needs[] = {
    {"allButtons", kPanels, false, "the selector"}};
inline constexpr ClassInfo ActivateButtons_info =
    describe<ActivateButtons>("ActivateButtons", ActivateButtons_handlers, ActivateButtons_fields)
        .finding(kFindsHub)
        .needing(ActivateButtons_needs);

}  // namespace zamrosa
