// A second menu: the developer page and the "Teeth" scene, each followed by
// an ad request.
#pragma once

#include "ads/names.hpp"
#include "platform/behaviour.hpp"

namespace zamrosa {

class pagesTexture : public Behaviour {
 public:
  void created();
  void moreBtn();
  void MenuButtons();
  void startbutton() {}
  void shareBtn() {}
};

inline constexpr HandlerInfo pagesTexture_handlers[] = {
    handler<&pagesTexture::moreBtn>("moreBtn"),
    handler<&pagesTexture::MenuButtons>("MenuButtons"),
    handler<&pagesTexture::startbutton>("startbutton"),
    handler<&pagesTexture::shareBtn>("shareBtn"),
};
inline constexpr std::string_view kTeethScene = "Teeth";
inline constexpr std::string_view pagesTexture_loads[] = {kTeethScene};
inline constexpr ClassInfo pagesTexture_info =
    describe<pagesTexture>("pagesTexture", pagesTexture_handlers)
        .finding(kFindsHub)
        .loading(pagesTexture_loads);

}  // namespace zamrosa
