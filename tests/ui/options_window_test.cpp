// The in-game options window over the 1066 sample as FRAN, opened from the menu's OPTIONS: the volumes
// previewed and restored, the four values written to config.qz on OK, one row open at a time, the
// session's locked choices and the message settings screen in front of it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/shell_hooks.h"
#include "core/settings.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "gfx/control.h"
#include "gfx/hslider.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "ui/in_game_menu.h"
#include "ui/main_interface.h"
#include "ui/message_settings.h"
#include "ui/windows/options_window.h"
#include "ui_support.h"

namespace {
namespace options_window_test {

namespace {

// Feeds made-up input to the in-game menu and checks how the options window treats the volumes,
// speed, autosave and its locked choices. Offer hands an event to the menu's hook and answers 0
// when none is set; the click and step helpers go through it, so a click lands by screen position
// and depends on where things were last drawn. The fixture saves known values, speed 4, autosave
// 1, sound 60 and music 40, before it opens the window. Sound is then read from the device at a
// hundred times the percentage, and music from the values recorded by a hook.
int Offer(CQZEvent& event) { return EventHooks().inGameMenu ? EventHooks().inGameMenu(event) : 0; }

// The answer returned is that of the release; the one to the press is dropped.
int ClickAt(int32_t x, int32_t y) {
  Offer(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  return Offer(*Input(_CQZEVT_MOUSELBUP_, x, y));
}

int Click(CControl& control) {
  return ClickAt(control.GetX() + control.GetWidth() / 2, control.GetY() + control.GetHeight() / 2);
}

void Tick() { Offer(*Input(_CQZEVT_TIMER_TICK_LOOP_)); }

// A slider's step button: pressed, released, and let go by the next tick as the frame loop does.
void Step(CControl& button) {
  Click(button);
  Tick();
}

// Copies four bytes in the machine's own order without checking the length, so the caller must
// first make sure that at + 4 lies within the bytes.
uint32_t Word(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

class OptionsWindowTest : public SampleGameTest {
protected:
  OptionsWindowTest()
      : SampleGameTest(true, [] {
          // The screen root and both sets of slots have to be ready before the constructor's body
          // opens the menu.
          MakeScreenRoot();
          FillInGameMenuSlots();
          FillOptionsWindowSlot();
        }) {
    game->clockHeld = 0;
    CSettingsRecord& record = Settings().record;
    // Set before the window is opened, because its rows take their values from the record at that
    // moment.
    record.gameSpeed = 4;
    record.autosave = 1;
    record.soundVolume = 60;
    record.musicVolume = 40;
    // Saved so that file and record agree, which lets a test compare the file's bytes before and
    // after.
    Settings().Save();
    ShellHooks().setMusicVolume = [this](uint32_t percent) { music.push_back(percent); };
    MainInterfaceHooks().openInGameMenu();
    Click(*GetInGameMenu()->GetButton(CInGameMenu::Options));
    // Null if no window opened or it is of another type, so the tests assert it before use.
    window = dynamic_cast<COptionsWindow*>(GetInGameMenu()->GetOptionsWindow());
    // Drawn once, so that the rows stand where the player sees them.
    GetInGameMenu()->Draw(0);
  }
  ~OptionsWindowTest() override {
    // Taken down in the reverse order of the setup: the menu, its hooks, then the screen root.
    delete GetInGameMenu();
    InGameMenuHooks() = CInGameMenuHooks();
    FreeScreenRoot();
  }

  // A click on the row's label opens it.
  void OpenRow(CFrontEndOption& row) {
    // Drawn afresh because another row may have opened or closed since the last draw, and the
    // click relies on the row's current x and y.
    GetInGameMenu()->Draw(0);
    ClickAt(row.x + 4, row.y + 2);
  }

  std::string ConfigBytes() { return dir.Read("config.qz"); }

  COptionsWindow* window = nullptr;
  std::vector<uint32_t> music;
};

TEST_F(OptionsWindowTest, ASliderPlaysAtOnceAndCancelPutsBothStoredVolumesBackLeavingTheFileAlone) {
  ASSERT_NE(window, nullptr);
  const std::string before = ConfigBytes();
  OpenRow(*window->GetSoundRow());
  ASSERT_EQ(window->GetOpenRow(), window->GetSoundRow());
  CHSlider& sound = *window->GetSoundRow()->GetSlider();
  Step(*sound.increment);
  Step(*sound.increment);
  Tick();
  // Two steps of one from 60 give 62, which the device holds as 6200.
  EXPECT_EQ(window->GetSoundRow()->GetValue(), 62);
  EXPECT_EQ(sound_->GetMasterVolume(), 6200) << "the device follows the slider while the window is open";

  OpenRow(*window->GetMusicRow());
  Step(*window->GetMusicRow()->GetSlider()->decrement);
  Tick();
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.back(), 39u);

  Click(*window->GetCancel());
  // Passes whether the menu is still there without the window or has gone altogether.
  EXPECT_EQ(GetInGameMenu() ? GetInGameMenu()->GetOptionsWindow() : nullptr, nullptr) << "CANCEL closes the window";
  // CANCEL has to undo both previews: 62 goes back to 60, so 6000 on the device, and the music
  // hook receives 40 again after 39.
  EXPECT_EQ(sound_->GetMasterVolume(), 6000);
  EXPECT_EQ(music.back(), 40u);
  EXPECT_EQ(Settings().record.soundVolume, 60u);
  EXPECT_EQ(ConfigBytes(), before);
}

TEST_F(OptionsWindowTest, OkWritesSpeedAutosaveAndBothVolumesIntoTheRecordAndConfigQz) {
  ASSERT_NE(window, nullptr);
  OpenRow(*window->GetSpeedRow());
  CRadioGroup& speeds = window->GetSpeedRow()->choices;
  // The choices of a row just opened are drawn before one is clicked, so that the click finds them
  // in place.
  GetInGameMenu()->Draw(0);
  // The last button stands for speed 7; the row starts at 4, so the 7 below can come only from
  // this click.
  auto* fastest = dynamic_cast<CControl*>(speeds.buttons.GetTailNode()->element);
  ASSERT_NE(fastest, nullptr);
  Click(*fastest);
  EXPECT_EQ(window->GetSpeedRow()->GetValue(), 7u);

  OpenRow(*window->GetAutosaveRow());
  EXPECT_EQ(window->GetSpeedRow()->expanded, 0) << "one row open at a time";
  EXPECT_EQ(window->GetAutosaveRow()->expanded, 1);
  GetInGameMenu()->Draw(0);
  // The first button stands for autosave 0, the value expected in the file below.
  auto* never = dynamic_cast<CControl*>(window->GetAutosaveRow()->choices.buttons.GetHeadNode()->element);
  Click(*never);

  OpenRow(*window->GetMusicRow());
  EXPECT_EQ(window->GetAutosaveRow()->expanded, 0);
  // Five steps take the music from 40 to 45; the single step down below takes the sound from 60 to
  // 59.
  for (int i = 0; i < 5; ++i) Step(*window->GetMusicRow()->GetSlider()->increment);
  OpenRow(*window->GetSoundRow());
  Step(*window->GetSoundRow()->GetSlider()->decrement);

  Click(*window->GetOk());
  const std::string bytes = ConfigBytes();
  // An ASSERT, since Word reads at fixed offsets and does not check the size.
  ASSERT_EQ(bytes.size(), CSettingsRecord::RecordSize);
  // The layout in the file is speed at 432, sound at 436, music at 440 and autosave at 444, four
  // bytes each. All four differ from the values saved by the fixture, so a field left unwritten
  // would show.
  const struct {
    size_t offset;
    uint32_t value;
  } fields[] = {{432, 7}, {436, 59}, {440, 45}, {444, 0}};
  for (const auto& field : fields) EXPECT_EQ(Word(bytes, field.offset), field.value) << "at " << field.offset;
  EXPECT_EQ(Settings().record.gameSpeed, 7u);
  EXPECT_EQ(sound_->GetMasterVolume(), 5900);
  EXPECT_EQ(music.back(), 45u);
}

TEST_F(OptionsWindowTest, OutOfRangeSettingsAreClampedBeforeTheRowsTakeThem) {
  // The fixture's window already took valid values, so the menu is opened anew to read 40 and 9.
  // The window pointer is stale until it is assigned again below.
  delete GetInGameMenu();
  Settings().record.gameSpeed = 40;
  Settings().record.autosave = 9;
  MainInterfaceHooks().openInGameMenu();
  Click(*GetInGameMenu()->GetButton(CInGameMenu::Options));
  window = dynamic_cast<COptionsWindow*>(GetInGameMenu()->GetOptionsWindow());
  ASSERT_NE(window, nullptr);
  // The speed of 40 comes down to 7 and the autosave of 9 to 4.
  EXPECT_EQ(window->GetSpeedRow()->GetValue(), 7u);
  EXPECT_EQ(window->GetAutosaveRow()->GetValue(), 4u);
}

TEST_F(OptionsWindowTest, InASessionTheSpeedAndAutosaveChoicesAreDisabled) {
  ASSERT_NE(window, nullptr);
  // The session begins after the window was opened, so the lock has to take hold in rows that
  // already exist.
  ShellHooks().networkExists = [] { return true; };
  ShellHooks().sessionPlayerCount = [] { return 2u; };
  ASSERT_TRUE(IsMultiplayerGame());
  for (CInGameChoiceOption* row : {window->GetSpeedRow(), window->GetAutosaveRow()}) {
    OpenRow(*row);
    GetInGameMenu()->Draw(0);
    const uint32_t before = row->GetValue();
    for (auto* node = row->choices.buttons.GetHeadNode(); node; node = node->next) {
      auto* button = dynamic_cast<CControl*>(node->element);
      EXPECT_EQ(button->disabled, 1);
    }
    // The speed row holds 4 and its last button means 7, so a click that got through would change
    // the value.
    auto* last = dynamic_cast<CControl*>(row->choices.buttons.GetTailNode()->element);
    Click(*last);
    EXPECT_EQ(row->GetValue(), before);
  }
}

TEST_F(OptionsWindowTest, TheMessageSettingsScreenTakesEverythingUntilItAnswersOne) {
  ASSERT_NE(window, nullptr);
  Click(*window->GetMessages());
  ASSERT_TRUE(window->IsSettingsScreenOpen());
  CMessageSettingsScreen& screen = CMessageSettingsScreen::Get();
  ASSERT_TRUE(screen.IsActive());
  // OK of the options window lies under the screen: the click goes to the screen, not to it.
  Click(*window->GetOk());
  EXPECT_FALSE(window->IsDone());
  Click(*screen.GetCancel());
  EXPECT_FALSE(window->IsSettingsScreenOpen());
  EXPECT_FALSE(screen.IsActive());
  // Closing the screen in front must not finish the window behind it, which still takes its own
  // CANCEL next.
  EXPECT_FALSE(window->IsDone());
  Click(*window->GetCancel());
  EXPECT_EQ(GetInGameMenu() ? GetInGameMenu()->GetOptionsWindow() : nullptr, nullptr);
}

}  // namespace

}  // namespace options_window_test
}  // namespace
