/*
 * Hides the fixed run of panels before showing the row's own and sending its ad request, so no
 * earlier one stays open.
 */
#include "lessons/selector.hpp"

#include "outreach/store_links.hpp"
#include "platform/system.hpp"

namespace zamrosa {

void ActivateButtons::switch_panel(const PanelRow& row) {
  for (int k = 0; k < kPanels; ++k) allButtons.at(k).set_active(false);
  allButtons.at(row.panel).set_active(true);
  send(kAdHub, row.request);
}

void ActivateButtons::moreAppsOffered() { system().open_url(developer_page_link()); }

}  // namespace zamrosa
