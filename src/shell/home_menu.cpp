/*
 * Swaps two panels by their active state and hands the store links to the system to open. The
 * start button also asks the ad hub for an ad, after the panels have changed.
 */
#include "shell/home_menu.hpp"

#include "ads/names.hpp"
#include "outreach/store_links.hpp"
#include "platform/system.hpp"

namespace zamrosa {

void mainmenufirst::created() { system().set_sleep_timeout(kNeverSleep); }

void mainmenufirst::before_first_frame() {
  // The menu opens on its canvas whatever the scene authored.
  menuCanvas.set_active(true);
  SecondPannel.set_active(false);
}

void mainmenufirst::startbutton() {
  menuCanvas.set_active(false);
  SecondPannel.set_active(true);
  // before_first_frame leaves this one alone.
  bachbtn.set_active(true);
  send(kAdHub, kAdmobads);
}

void mainmenufirst::moreBtn() { system().open_url(developer_page_link()); }
void mainmenufirst::quorinBtn() { system().open_url(sibling_app_link()); }
void mainmenufirst::likeBtn() { system().open_url(app_page_link()); }

}  // namespace zamrosa
