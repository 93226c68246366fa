#!/usr/bin/env bash
# Runs the engine's task and scene-change paths under valgrind memcheck once:
# the headless app on the lessons scenario and on a script of many ad
# requests and scene changes (tasks cut short by a scene change, ads created,
# loaded, shown and disposed in every scene), then the engine and ad tests.
# Any memory error or leak fails the run; the summaries are printed.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default

work="$(mktemp -d "${TMPDIR:-/tmp}/zamrosa-memcheck.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# gtest prints each test parameter's bytes when it registers the
# parameterised tests, padding included; those reads are the test
# framework's, not ours.
cat >"$work/gtest.supp" <<'EOF'
{
   gtest-prints-parameter-padding-value
   Memcheck:Value8
   ...
   fun:*PrintBytesInObjectTo*
}
{
   gtest-prints-parameter-padding-cond
   Memcheck:Cond
   ...
   fun:*PrintBytesInObjectTo*
}
EOF

# From the menu through the lessons, the settings and the banner scene and
# back, twelve times: ad requests whose tasks are still running when the
# scene changes, and every ad event.
{
  echo "seconds 3.1"
  echo "expect scene Menu"
  echo "ad interstitial loaded"
  echo "ad banner loaded"
  echo "call @mainmenufirst startbutton"
  echo "frames 3"
  echo "call @pagesTexture MenuButtons"
  echo "frames 1"
  echo "expect scene Teeth"
  echo "call @MainMenu startbutton"
  echo "frames 1"
  for _ in $(seq 12); do
    echo "expect scene level1"
    echo "call @ActivateButtons three"
    echo "frames 4"
    echo "ad interstitial loaded"
    echo "call @First BallkSathStart"
    for _ in 1 2 3; do echo "call @First nextbutton"; done
    echo "frames 10"
    echo "ad interstitial impression"
    echo "ad interstitial closed"
    echo "ad interstitial destroyed"
    echo "ad banner failed no fill"
    echo "call @ActivateButtons eight"
    echo "call @InterstitialAdScene LoadSettingsScene"
    echo "frames 1"
    echo "expect scene SettingsScene"
    echo "ad banner loaded"
    echo "call @InterstitialAdScene NextScene"
    echo "frames 1"
    echo "expect scene AdViewScene"
    echo "call @AdViewScene ChangeBannerSize"
    echo "call @AdViewScene LoadBanner"
    echo "ad banner loaded"
    echo "screen 1920 1080"
    echo "screen 1080 1920"
    echo "call @MainMenu startbutton"
    echo "frames 1"
  done
  echo "expect errors 0"
} >"$work/ads.script"

status=0
run() {
  local name="$1"
  shift
  echo "== memcheck: $name"
  if valgrind --error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes \
    --suppressions="$work/gtest.supp" --log-file="$work/$name.log" "$@" >"$work/$name.out" 2>&1; then
    echo "   passed"
  else
    echo "   FAILED (exit status $?)"
    cat "$work/$name.log"
    tail -n 20 "$work/$name.out"
    status=1
  fi
  grep -E "in use at exit|total heap usage|definitely lost|indirectly lost|possibly lost|All heap blocks|ERROR SUMMARY" \
    "$work/$name.log" | sed -e 's/^==[0-9]*== */   /'
}

run lessons build/default/zamrosa --headless --script tests/scripts/lessons.script
run ads-and-scene-changes build/default/zamrosa --headless --script "$work/ads.script"
run interstitial build/default/zamrosa --headless --script tests/scripts/interstitial.script
run engine-and-ad-tests build/default/tests/zamrosa_tests \
  --gtest_filter='FrameOrder*:DelayedCall*:Task*:Broadcast*:Lookup*:Errors*:WeakReference*:SceneLoad*:Quit*:Gui*:Inputs*:AdHub*:Interstitial*:Banner*:AdUnits*:StartUp*:Times/DelayedCall*:Rows/StateTable*:Cases/StartUp*'
tests_run="$(grep -Eo '[0-9]+ tests from [0-9]+ test suites ran' "$work/engine-and-ad-tests.out" || true)"
[ -n "$tests_run" ] && echo "   ($tests_run)"

[ "$status" -eq 0 ] && echo "memcheck: no errors, no leaks" || echo "memcheck: FAILED"
exit "$status"
