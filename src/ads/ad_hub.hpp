// The ad hub on "alladscallings": every ad request raises the loading veil
// for 61 frames and asks for an interstitial 9 frames later.
#pragma once

#include "ads/names.hpp"
#include "platform/behaviour.hpp"

namespace zamrosa {

class loadingpagess : public Behaviour {
 public:
  TextureRef loadingtex;
  bool loadingbool = false;

  void created();
  void before_first_frame();
  void gui();
  void admobads() { request(); }
  void vireoadsCall() { request(); }
  void startappadsCall() { request(); }

 private:
  void request();
  Task admobsadss();
  Task loadingfall();
  // A task that counts `frames` frames from its first step, then runs `then`.
  Task wait_frames(int frames, void (loadingpagess::*then)());
  void show();
  void clear_veil();
};

// Two behaviours of the advertising subsystem that carry no logic.
class fbinterstitial : public Behaviour {};
class removeads : public Behaviour {
 public:
  void removeadss() {}
};

inline constexpr HandlerInfo loadingpagess_handlers[] = {
    handler<&loadingpagess::admobads>("admobads"),
    handler<&loadingpagess::vireoadsCall>("vireoadsCall"),
    handler<&loadingpagess::startappadsCall>("startappadsCall"),
};
inline constexpr FieldInfo loadingpagess_fields[] = {
    field<&loadingpagess::loadingtex>("loadingtex"),
    field<&loadingpagess::loadingbool>("loadingbool"),
};
// Steady: the GUI pass draws from loadingbool alone.
// The veil is drawn with every request.
inline constexpr FieldNeed loadingpagess_needs[] = {{"loadingtex"}};
inline constexpr ClassInfo loadingpagess_info =
    describe<loadingpagess>("loadingpagess", loadingpagess_handlers, loadingpagess_fields)
        .as_steady()
        .finding(kFindsUnits)
        .needing(loadingpagess_needs);

inline constexpr ClassInfo fbinterstitial_info = describe<fbinterstitial>("fbinterstitial");
inline constexpr HandlerInfo removeads_handlers[] = {handler<&removeads::removeadss>("removeadss")};
inline constexpr ClassInfo removeads_info = describe<removeads>("removeads", removeads_handlers);

}  // namespace zamrosa
