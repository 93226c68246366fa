/*
 * Gathers the behaviour lists of shell, lessons, ads and outreach into one registry, built anew on
 * each call.
 */
#include "catalogue/catalogue.hpp"

#include "ads/behaviours.hpp"
#include "lessons/behaviours.hpp"
#include "outreach/behaviours.hpp"
#include "shell/behaviours.hpp"

namespace zamrosa {

ClassRegistry app_classes() {
  ClassRegistry classes;
  classes.add(shell_behaviours());
  classes.add(lessons_behaviours());
  classes.add(ads_behaviours());
  classes.add(outreach_behaviours());
  return classes;
}

}  // namespace zamrosa
