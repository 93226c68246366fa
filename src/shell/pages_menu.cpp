#include "shell/pages_menu.hpp"

#include "ads/names.hpp"
#include "outreach/store_links.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace zamrosa {

void pagesTexture::created() { system().set_sleep_timeout(kNeverSleep); }

void pagesTexture::moreBtn() {
  system().open_url(developer_page_link());
  send(kAdHub, kAdmobads);
}

void pagesTexture::MenuButtons() {
  // The load takes effect at the end of the frame; the request still goes to
  // this scene's hub.
  runtime().load_scene(kTeethScene);
  send(kAdHub, kAdmobads);
}

}  // namespace zamrosa
