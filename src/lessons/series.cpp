/*
 * Steps an index through a lesson's pages, with the table row deciding where the lesson ends and
 * which ad requests go out. Next and back hide the old page, move the index, show the new page,
 * then test the request on either side of finishing or leaving. The index may briefly stand at -1
 * or at the page count, so page access there is guarded by in_range().
 */
#include "lessons/series.hpp"

#include "lessons/keys.hpp"
#include "outreach/store_links.hpp"
#include "platform/prefs.hpp"
#include "platform/system.hpp"

namespace zamrosa {

namespace {
bool holds(const Request& r, int i) {
  // C++'s remainder takes the sign of the index: -1 is neither even nor a
  // multiple of 3, and 0 is both.
  switch (r.rule) {
    case Rule::every:
      return true;
    case Rule::multiple_of_3:
      return i % 3 == 0;
    case Rule::even:
      return i % 2 == 0;
    case Rule::even_or_multiple_of_3:
      return i % 2 == 0 || i % 3 == 0;
    case Rule::index:
      return i == r.k || i == r.m;
    case Rule::none:
      return false;
  }
  return false;
}
}  // namespace

void SeriesController::send_if(const Request& request, When when) const {
  if (request.when == when && holds(request, i)) send(kAdHub, request.message);
}

void SeriesController::show_menu() {
  menuPage.set_active(true);
  thisPage.set_active(false);
  // Page 0 is left active for the next opening, matching the index reset below.
  pages.at(0).set_active(true);
  i = 0;
}

void SeriesController::entry() {
  i = 0;
  pages.at(0).set_active(true);
  thisPage.set_active(true);
  menuPage.set_active(false);
}

void SeriesController::nextbutton() {
  if (in_range()) pages.at(i).set_active(false);
  ++i;
  if (in_range()) pages.at(i).set_active(true);
  send_if(row_.next, When::before);
  if (i == row_.pages) {
    thisPage.set_active(false);
    menuPage.set_active(true);
    pages.at(0).set_active(true);
    i = 0;
    if (row_.key >= 0)
      prefs().set_int(kProgressKeys[static_cast<std::size_t>(row_.key)], kUnlocked);
    if (!row_.completion_request.empty()) send(kAdHub, row_.completion_request);
  }
  // After completion the index is 0 here, so even and multiple_of_3 both hold whatever the page
  // count.
  send_if(row_.next, When::after);
}

void SeriesController::backbutton() {
  if (in_range()) pages.at(i).set_active(false);
  --i;
  if (in_range()) pages.at(i).set_active(true);
  send_if(row_.back, When::before);
  if (row_.leave == Leave::below_0 ? i < 0 : i <= 0) show_menu();
  send_if(row_.back, When::after);
}

void SeriesController::menu_button() {
  // Must come before show_menu(), which resets the index; the old page would otherwise stay active
  // beside page 0.
  if (in_range()) pages.at(i).set_active(false);
  show_menu();
  send(kAdHub, kAdmobads);
}

void SeriesController::like_button() { system().open_url(app_page_link()); }

void SeriesController::more_button() { system().open_url(developer_page_link()); }

}  // namespace zamrosa
