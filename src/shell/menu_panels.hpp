// The home menu and its panels: the menu canvas and second panel, the back
// button, the exit confirmation, the info panel and a removable panel.
#pragma once

#include "platform/behaviour.hpp"

namespace zamrosa {

// Of the two panels one is active at a time: before_first_frame turns menuCanvas on and
// SecondPannel off, and startbutton swaps them. The class has no way back to the canvas.
class mainmenufirst : public Behaviour {
 public:
  ObjectRef menuCanvas;
  ObjectRef SecondPannel;
  // Not part of the opening reset: the scene decides its state until startbutton turns it on.
  ObjectRef bachbtn;

  void created();
  void before_first_frame();
  void startbutton();
  void shareBtn() {}
  void moreBtn();
  void quorinBtn();
  void likeBtn();
};

// Holds no object references, so it is described without a field table. moreBtn and MenuButtons
// both end by asking the ad hub for an ad.
class pagesTexture : public Behaviour {
 public:
  void created();
  void moreBtn();
  void MenuButtons();
  void startbutton() {}
  void shareBtn() {}
};

// A one-way switch: selectionBtns and Backbtn go off and backbtngm comes on. A repeated call
// changes no panel but asks for another ad.
class backbtnss : public Behaviour {
 public:
  ObjectRef backbtngm;
  ObjectRef selectionBtns;
  ObjectRef Backbtn;

  void backbtn();
};

// The yes handler quits without hiding exitTexture first; the no handler hides it and leaves the
// app running.
class exitbtn : public Behaviour {
 public:
  ObjectRef exitTexture;

  void exitbtnnew();
  void yesbtnnew();
  void nobtnnew();
};

// A press at 2 s does not extend one made at 0 s: the panel still goes at 3 s, and the second hide
// at 5 s finds it hidden.
class datainfoact : public Behaviour {
 public:
  ObjectRef datainfogm;

  void datainfotrue();
  void falseData();
};

class Destruct : public Behaviour {
 public:
  void DestroyCurrentPanel();
};

// Holds the methods reached by name; the created and before_first_frame steps are not among them.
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
inline constexpr ClassInfo mainmenufirst_info =
    describe<mainmenufirst>("mainmenufirst", mainmenufirst_handlers, mainmenufirst_fields);

inline constexpr HandlerInfo pagesTexture_handlers[] = {
    handler<&pagesTexture::moreBtn>("moreBtn"),
    handler<&pagesTexture::MenuButtons>("MenuButtons"),
    handler<&pagesTexture::startbutton>("startbutton"),
    handler<&pagesTexture::shareBtn>("shareBtn"),
};
inline constexpr ClassInfo pagesTexture_info =
    describe<pagesTexture>("pagesTexture", pagesTexture_handlers);

inline constexpr HandlerInfo backbtnss_handlers[] = {handler<&backbtnss::backbtn>("backbtn")};
inline constexpr FieldInfo backbtnss_fields[] = {
    field<&backbtnss::backbtngm>("backbtngm"),
    field<&backbtnss::selectionBtns>("selectionBtns"),
    field<&backbtnss::Backbtn>("Backbtn"),
};
inline constexpr ClassInfo backbtnss_info =
    describe<backbtnss>("backbtnss", backbtnss_handlers, backbtnss_fields);

inline constexpr HandlerInfo exitbtn_handlers[] = {
    handler<&exitbtn::exitbtnnew>("exitbtnnew"),
    handler<&exitbtn::yesbtnnew>("yesbtnnew"),
    handler<&exitbtn::nobtnnew>("nobtnnew"),
};
inline constexpr FieldInfo exitbtn_fields[] = {field<&exitbtn::exitTexture>("exitTexture")};
inline constexpr ClassInfo exitbtn_info =
    describe<exitbtn>("exitbtn", exitbtn_handlers, exitbtn_fields);

// datainfotrue schedules falseData by this string, so a rename has to reach both places.
inline constexpr HandlerInfo datainfoact_handlers[] = {
    handler<&datainfoact::datainfotrue>("datainfotrue"),
    handler<&datainfoact::falseData>("falseData"),
};
inline constexpr FieldInfo datainfoact_fields[] = {field<&datainfoact::datainfogm>("datainfogm")};
inline constexpr ClassInfo datainfoact_info =
    describe<datainfoact>("datainfoact", datainfoact_handlers, datainfoact_fields);

inline constexpr HandlerInfo Destruct_handlers[] = {
    handler<&Destruct::DestroyCurrentPanel>("DestroyCurrentPanel")};
inline constexpr ClassInfo Destruct_info = describe<Destruct>("Destruct", Destruct_handlers);

}  // namespace zamrosa
