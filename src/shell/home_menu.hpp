// The home menu: opens on its canvas, switches to the second panel, and
// opens the store links.
#pragma once

#include "ads/names.hpp"
#include "platform/behaviour.hpp"

namespace zamrosa {

class mainmenufirst : public Behaviour {
 public:
  ObjectRef menuCanvas;
  ObjectRef SecondPannel;
  // Left out of the opening reset, so it keeps the state the scene gave it until startbutton
  // switches it on.
  ObjectRef bachbtn;

  void created();
  void before_first_frame();
  void startbutton();
  // Empty, but listed as a handler, so a call by this name finds a method and does nothing.
  void shareBtn() {}
  void moreBtn();
  void quorinBtn();
  void likeBtn();
};

inline constexpr HandlerInfo mainmenufirst_handlers[] = {
    handler<&mainmenufirst::startbutton>("startbutton"),
    handler<&mainmenufirst::shareBtn>("shareBtn"),
    handler<&mainmenufirst::moreBtn>("moreBtn"),
    handler<&mainmenufirst::quorinBtn>("quorinBtn"),
    handler<&mainmenufirst::likeBtn>("likeBtn"),
};
inline constexpr FieldInfo mainmenufirst_fields[] = {
    field<&mainmenufirst::menuCanvas>("menuCanvas"),
    field<&mainmenufirst::SecondPannel>("SecondPannel"),
    field<&mainmenufirst::bachbtn>("bachbtn"),
};
inline constexpr FieldNeed mainmenufirst_needs[] = {{"menuCanvas"}, {"SecondPannel"}, {"bachbtn"}};
// The hub is declared as something the class looks up because startbutton sends its ad request
// there.
inline constexpr ClassInfo mainmenufirst_info =
    describe<mainmenufirst>("mainmenufirst", mainmenufirst_handlers, mainmenufirst_fields)
        .finding(kFindsHub)
        .needing(mainmenufirst_needs);

}  // namespace zamrosa
