// db\tutorial.csv of any content: the tutorial's script reader turns it into steps whose parameter
// lists stay within a line's nineteen fields and whose province lists hold provinces only. Then the
// same script runs for 200 ticks of the sample world's tutorial, played as SWED on a 1024 x 768 null
// display, while the input's bytes click interface buttons and provinces, scroll the map and close the
// message boxes: at most one step begins per tick, the counter never passes the steps loaded, and the
// tutorial's windows and arrows go with the game without being freed twice.
//
// The world and the screen are set up once per process; each input plays the tutorial anew, since the
// game reads its script when it starts.

#include <memory>
#include <string_view>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "core/date.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/value_event.h"
#include "fuzz_support.h"
#include "gfx/screen_root.h"
#include "gfx/screen_root_hooks.h"
#include "kept_world.h"
#include "map/map_hooks.h"
#include "map/map_view.h"
#include "map/province.h"
#include "sample_player_run.h"
#include "support/sample_screen.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"
#include "ui/message_log.h"
#include "ui/message_popups.h"
#include "ui/message_system.h"
#include "ui/tutorial/tutorial_interface.h"
#include "ui/tutorial/tutorial_script.h"
#include "ui/ui_hooks.h"

namespace {

constexpr uint32_t kSwed = 1298;
constexpr int kTicks = 200;

void CheckSteps(const TutorialQueue& queue) {
  for (const auto& step : queue) {
    FUZZ_CHECK(step->values.Count() <= 19);
    FUZZ_CHECK(step->keys.IsEmpty() || step->keys.Count() == 2);
    FUZZ_CHECK(step->command >= TUT_UNKNOWN && step->command <= TUT_FINISH_BUILD && step->command != 10);
    if (step->command == TUT_ADD_ARROWS_PID || step->command == TUT_SET_PROVINCE_IW || step->command == TUT_BUILD_ARMY)
      for (auto it = step->values.Begin(); !it.IsEnd(); it.PostIncrement())
        FUZZ_CHECK(it.GetElement() >= 1 && it.GetElement() <= MaxProvinceId);
  }
}

// The screen of the sample world's tutorial as its player of SWED has it, with the screen root for the
// boxes and windows: made once per process. Each input plays the tutorial scenario (chapter 1 reading
// db\tutorial.csv) on it and ends it.
class CTutorialScreen : public CSamplePlayerRun {
public:
  CTutorialScreen() : CSamplePlayerRun(kSwed) {
    FillScreenRootSlots();
    CallHook(ShellHooks().createSpanTable);
    CallHook(ShellHooks().buildWindowFrames);
    FillMainInterfaceSlots();
    FillMessageSlots();
    FillTutorialSlots();
  }
  void Start() {
    CallHook(ShellHooks().createScreenRoot);
    Play("scenarios\\sample_tutorial.qzg").clockHeld = 0;
  }
  void End() {
    EndGame();
    GetScheduler().Clear();
    CallHook(ShellHooks().deleteScreenRoot);
    DeleteMessageLog();
  }
};

CTutorialScreen& SetUp() {
  KeepFuzzWorld(VORDANE_SAMPLE_WORLD);
  static CTutorialScreen* const screen = new CTutorialScreen;
  return *screen;
}

}  // namespace

VORDANE_FUZZ_SET_UP_FIRST(SetUp)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  CTutorialScreen& screen = SetUp();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  run.Write("db/tutorial.csv", bytes);
  TutorialQueue queue;
  const bool read = LoadTutorialScript("", queue);
  FUZZ_CHECK(read == !queue.empty());
  CheckSteps(queue);

  screen.Start();
  {
    auto* tutorial = dynamic_cast<CTutorialInterface*>(GetMainInterface());
    FUZZ_CHECK(tutorial && tutorial->GetCountryId() == kSwed);
    FUZZ_CHECK(tutorial->steps.size() == queue.size());
    const int32_t loaded = int32_t(queue.size());
    FuzzBytes input(data, size);
    for (int tick = 0; tick < kTicks; ++tick) {
      const int32_t before = tutorial->stepCounter;
      CSimpleEvent event(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
      tutorial->HandleEvent(event);
      for (const int32_t layer : {2, 5}) tutorial->Draw(layer);
      FUZZ_CHECK(tutorial->stepCounter - before <= 1);
      FUZZ_CHECK(tutorial->stepCounter <= loaded);
      // The player: a button, a province, a scroll, the boxes closed as Enter closes them.
      const uint8_t act = input.Byte();
      if (act & 1)
        if (InterfaceButton* button = tutorial->GetButtons()->GetButton(act % CInterfaceButtons::SlotCount))
          button->OnClick();
      if (act & 2) CMapCamera::SelectProvince(151 + act % 5);
      if (act & 4) MapHooks().countTutorialScroll();
      CloseMessagePopupsAsEnter();
      GetScheduler().Drain();
    }
  }
  screen.End();
  return 0;
}
