#include "shell/menu_panels.hpp"

#include "ads/names.hpp"
#include "outreach/store_links.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

namespace {
constexpr double kInfoSeconds = 3.0;
}  // namespace

void mainmenufirst::created() { system().set_sleep_timeout(kNeverSleep); }

void mainmenufirst::before_first_frame() {
  // The menu opens on its canvas whatever the scene authored.
  menuCanvas.set_active(true);
  SecondPannel.set_active(false);
}

void mainmenufirst::startbutton() {
  menuCanvas.set_active(false);
  SecondPannel.set_active(true);
  bachbtn.set_active(true);
  send(kAdHub, kAdmobads);
}

void mainmenufirst::moreBtn() { system().open_url(developer_page_link()); }
void mainmenufirst::quorinBtn() { system().open_url(sibling_app_link()); }
void mainmenufirst::likeBtn() { system().open_url(app_page_link()); }

void pagesTexture::created() { system().set_sleep_timeout(kNeverSleep); }

void pagesTexture::moreBtn() {
  system().open_url(developer_page_link());
  send(kAdHub, kAdmobads);
}

void pagesTexture::MenuButtons() {
  // The load takes effect at the end of the frame; the request still goes to
  // this scene's hub.
  runtime().load_scene("Teeth");
  send(kAdHub, kAdmobads);
}

void backbtnss::backbtn() {
  selectionBtns.set_active(false);
  backbtngm.set_active(true);
  Backbtn.set_active(false);
  send(kAdHub, kAdmobads);
}

void exitbtn::exitbtnnew() { exitTexture.set_active(true); }
void exitbtn::yesbtnnew() { runtime().quit(); }
void exitbtn::nobtnnew() { exitTexture.set_active(false); }

void datainfoact::datainfotrue() {
  datainfogm.set_active(true);
  // Each press schedules its own hide; none is cancelled or postponed.
  invoke("falseData", kInfoSeconds);
}

void datainfoact::falseData() { datainfogm.set_active(false); }

void Destruct::DestroyCurrentPanel() { game_object().destroy(); }

}  // namespace zamrosa
