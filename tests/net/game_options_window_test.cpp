// The game options window: its rows from the settings, what a scenario imposes, what a client may do,
// and what ACCEPT, OK and cancel leave in the settings and send to the other players.

#include "net/game_options_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/scenario_info.h"
#include "core/named_flag_list.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/net_message.h"
#include "events/set_options_event.h"
#include "events/setup_events.h"
#include "front_end_screens.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/scroll_list.h"
#include "net/front_end.h"
#include "support/fake_network.h"

namespace {
namespace game_options_window_test {

namespace {

// Fixture that fills the shared settings with known values and hands out windows opened on them.
// The four numbers and the two named flags give six rows. The speed is deliberately 7, one above
// the fastest choice that the window offers, so storing the shown value can be told from leaving
// the record alone.
class OptionsWindow : public FrontEndScreenTest {
protected:
  OptionsWindow()
      : cancel("gfx\\interface\\frontend\\btn_frontend.bmp", 0, CControl::NoHotkey),
        accept("gfx\\interface\\frontend\\btn_frontend.bmp", 0, CControl::NoHotkey) {
    CSettingsRecord& record = GetSettings()->record;
    record.difficulty = 1;
    record.aiAggressiveness = 3;
    record.gameSpeed = 7;
    record.autosave = 2;
    GetSettings()->optionFlags->Add(std::make_unique<CNamedFlag>("historical", "Historical rulers", 1));
    GetSettings()->optionFlags->Add(std::make_unique<CNamedFlag>("plague", "Plague", 0));
  }
  // The scenario info is global, so it is dropped here; otherwise a header read by one test would
  // still impose its options on the next.
  ~OptionsWindow() override { SetScenarioInfo(nullptr); }

  // The window is given the addresses of the fixture's two buttons, so it must not outlive the
  // fixture. The rows are taken from the settings as they stand now, so a test changes the record
  // before calling this.
  std::unique_ptr<CGameOptionsWindow> Open() {
    auto window = std::make_unique<CGameOptionsWindow>(&cancel, &accept);
    window->Layout();
    return window;
  }
  // A click on the row's title.
  static void ClickRow(CGameOptionsWindow& window, const COptionRow& row) {
    FrontEndScreenTest::Click(window, row.x + 5, row.y + 3);
  }
  // Drawing the list comes before the first ClickRow in each test, because the click is aimed at
  // the row's own x and y.
  static void Place(CGameOptionsWindow& window) { window.GetRows()->Draw(0); }
  // The first of a scenario file's statements that are its header.
  static void ReadHeader(const char* file) {
    CParser parser(file, "r");
    // Reading stops at the first header. A file without one leaves the scenario info as it was,
    // which is why the caller asserts that it is not null.
    while (parser.ReadTopLevelStatement())
      if (std::string(parser.lhs.text) == "header") {
        auto info = std::make_unique<ScenarioInfo>();
        info->Read(parser);
        SetScenarioInfo(std::move(info));
        return;
      }
  }

  CControl cancel;
  CControl accept;
};

TEST_F(OptionsWindow, RowsShowTheSettingsAndSpeedSevenAsTheFastestChoice) {
  auto window = Open();
  struct Case {
    int32_t id;
    uint32_t value;
    const char* shown;
  };
  // The value is an index into the row's text keys, not the stored number. The speed row has the
  // indexes 0 to 4 for the speeds 2 to 6, so a stored 7 is shown at index 4, as speed 6.
  const Case cases[] = {{OptionId::Difficulty, 1, "FE_DIFFI4"},
                        {OptionId::AiAggressiveness, 3, "FEOPT_AI_LEVEL4"},
                        {OptionId::GameSpeed, 4, "FEOPT_GAMESPEED6"},
                        {OptionId::Autosave, 2, "FEOPT_AUTOSAVE3"},
                        {OptionId::NamedFlag, 1, "FEOPT_ON"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const COptionRow* row = window->FindRow(c.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetValue(), c.value);
    EXPECT_STREQ(row->valueKeys[row->GetValue()], c.shown);
    EXPECT_EQ(row->changeable, 1);
  }
  EXPECT_EQ(window->GetRows()->Count(), 6u);
  // The flag rows follow the four fixed ones in the order the flags were added, so the tail is the
  // second flag. FindRow with the NamedFlag id gave the first one, whose value 1 reads as on.
  const auto* last = static_cast<COptionRow*>(window->GetRows()->GetTailNode()->element);
  EXPECT_STREQ(last->GetShownName(), "Plague");

  // ACCEPT stores the speed shown, 6; alone, nothing goes anywhere.
  Place(*window);
  // One click moves the difficulty from 1 to 2, and the next turns the second flag from 0 to 1.
  // Neither reaches the settings before ACCEPT.
  ClickRow(*window, *window->FindRow(OptionId::Difficulty));
  ClickRow(*window, *last);
  EXPECT_EQ(Click(*window, 392 + 20, 240 + 20), 1);
  EXPECT_EQ(window->accepted, 1);
  const CSettingsRecord& record = GetSettings()->record;
  EXPECT_EQ(record.gameSpeed, 6u);
  EXPECT_EQ(record.difficulty, 2u);
  EXPECT_EQ(record.aiAggressiveness, 3u);
  EXPECT_EQ(record.autosave, 2u);
  EXPECT_EQ(GetSettings()->optionFlags->GetFlag("plague"), 1);
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 0u);
}

TEST_F(OptionsWindow, AClickCyclesARowAndCancelKeepsTheSettings) {
  // Autosave has five choices, 0 to 4, so 9 lies outside them. Unlike the speed, it is kept as it
  // is in the row until a click brings it back into range.
  GetSettings()->record.autosave = 9;  // a record from elsewhere
  auto window = Open();
  Place(*window);
  COptionRow& autosave = *window->FindRow(OptionId::Autosave);
  EXPECT_EQ(autosave.GetValue(), 9u);
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  // Counts the lit pixels in a box of 60 by 14 at the row's value column. The frame is cleared
  // first and this row alone is drawn, so a count of 0 means that no value text was drawn.
  auto valueDrawn = [&] {
    frame.Fill(0);
    autosave.Draw(0);
    int lit = 0;
    for (int y = autosave.y; y < autosave.y + 14; ++y)
      for (int x = autosave.x + COptionRow::ValueColumn; x < autosave.x + COptionRow::ValueColumn + 60; ++x)
        lit += PixelOf(frame, x, y) != 0;
    return lit;
  };
  EXPECT_EQ(valueDrawn(), 0) << "no key names 9";
  ClickRow(*window, autosave);
  EXPECT_EQ(autosave.GetValue(), 0u) << "(9 + 1) mod 5";
  EXPECT_GT(valueDrawn(), 0);
  EXPECT_EQ(autosave.selected, 1);
  for (int i = 0; i < 5; ++i) ClickRow(*window, autosave);
  EXPECT_EQ(autosave.GetValue(), 0u) << "round the five values";

  // Another row takes the selection.
  COptionRow& speed = *window->FindRow(OptionId::GameSpeed);
  ClickRow(*window, speed);
  EXPECT_EQ(autosave.selected, 0);
  EXPECT_EQ(speed.selected, 1);
  EXPECT_EQ(speed.GetValue(), 0u) << "4 + 1 wraps";

  // The lower button answers 1 because it took the click, yet accepted stays 0. The edits lived in
  // the rows alone, so the record still holds 9 and 7.
  EXPECT_EQ(Click(*window, 392 + 20, 285 + 20), 1);
  EXPECT_EQ(window->accepted, 0);
  EXPECT_EQ(GetSettings()->record.autosave, 9u);
  EXPECT_EQ(GetSettings()->record.gameSpeed, 7u);
}

// The scenario with imposed options: its values go into the settings, kept to their ranges, and their
// rows do not move.
TEST_F(OptionsWindow, AScenarioThatImposesOptionsFixesTheirRows) {
  LoadCountryTags();
  // The fixture's own "historical" flag has the very text that is checked below. Without this
  // clearing, that check would pass even if the scenario had added nothing.
  GetSettings()->optionFlags->Clear();
  ReadHeader("scenarios\\sample_imposed.qzg");
  // The tag hooks are global and have done their work once the header is read, so they are cleared
  // before anything else runs.
  SetTagToIdHook(nullptr);
  SetIdToTagHook(nullptr);
  ASSERT_NE(GetScenarioInfo(), nullptr);
  ASSERT_EQ(GetScenarioInfo()->optionMode, 1);
  auto window = Open();
  // A reference to the live record, so the checks after ApplyImposedOptions further down see the
  // new values without fetching it again.
  const CSettingsRecord& record = GetSettings()->record;
  EXPECT_EQ(record.difficulty, 2u);
  EXPECT_EQ(record.gameSpeed, 3u) << "set_gamespeed 1 + 2";
  EXPECT_EQ(record.aiAggressiveness, 3u) << "not imposed";
  Place(*window);
  COptionRow& difficulty = *window->FindRow(OptionId::Difficulty);
  EXPECT_EQ(difficulty.changeable, 0);
  ClickRow(*window, difficulty);
  EXPECT_EQ(difficulty.GetValue(), 2u);
  EXPECT_EQ(window->FindRow(OptionId::GameSpeed)->changeable, 0);
  EXPECT_EQ(window->FindRow(OptionId::AiAggressiveness)->changeable, 1);
  // Its option is named by a text key.
  const CNamedFlag* historical = GetSettings()->optionFlags->Find("historical");
  ASSERT_NE(historical, nullptr);
  EXPECT_STREQ(historical->text, "Historical rulers");

  // Out of range values are kept to what the game has.
  ScenarioInfo wild;
  // Each value lies beyond one end of its range: 12 comes down to 4, -7 comes up to 0 and 9 comes
  // down to 7. The record may thus hold speed 7 although the window's rows stop at 6.
  wild.difficulty = 12;
  wild.aiAggressiveness = -7;
  wild.gameSpeed = 9;
  ApplyImposedOptions(wild);
  EXPECT_EQ(record.difficulty, 4u);
  EXPECT_EQ(record.aiAggressiveness, 0u);
  EXPECT_EQ(record.gameSpeed, 7u);
  // The options file beside it.
  const std::string cfg = dir.Read("scenarios/sample_imposed.cfg");
  // An assertion rather than an expectation, because the copy below reads exactly 460 bytes from
  // the string.
  ASSERT_EQ(cfg.size(), 460u);
  CSettingsRecord fromFile;
  uint8_t bytes[460];
  std::memcpy(bytes, cfg.data(), 460);
  fromFile.Decode(bytes);
  EXPECT_EQ(fromFile.formatNumber, 151u);
  EXPECT_EQ(fromFile.difficulty, 2u);
  EXPECT_EQ(fromFile.gameSpeed, 3u);
}

// In a session: the host's ACCEPT sends the options and the named flags, run nowhere here; a client sees
// OK alone and changes nothing.
TEST_F(OptionsWindow, InASessionTheHostSendsAndAClientOnlyLooks) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);

  // The client goes first because both machines share the one settings object here. Its OK must
  // leave the speed at 7, and the host's part then starts from the fixture's values.
  FakeNetwork::Use(client);
  auto looking = Open();
  Place(*looking);
  COptionRow& speed = *looking->FindRow(OptionId::GameSpeed);
  ClickRow(*looking, speed);
  EXPECT_EQ(speed.GetValue(), 4u);
  EXPECT_EQ(Click(*looking, 392 + 20, 240 + 20), 0) << "ACCEPT is not the client's";
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  // The frame is cleared before drawing, so a lit pixel at the lower button's place can only come
  // from this window.
  frame.Fill(0);
  looking->Draw(0);
  EXPECT_NE(PixelOf(frame, 392 + 5, 285 + 20), 0) << "OK shows";
  EXPECT_EQ(Click(*looking, 392 + 20, 285 + 20), 1);
  // For a client the lower button counts as accepting, whereas outside a session the same place
  // cancels. Even so, nothing is stored and nothing is queued for the network.
  EXPECT_EQ(looking->accepted, 1);
  EXPECT_EQ(GetSettings()->record.gameSpeed, 7u);
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 0u);

  FakeNetwork::Use(host);
  auto window = Open();
  Place(*window);
  ClickRow(*window, *window->FindRow(OptionId::AiAggressiveness));
  EXPECT_EQ(Click(*window, 392 + 20, 240 + 20), 1);
  EXPECT_EQ(GetScheduler().QueueCount(), 0u) << "run nowhere here";
  // ACCEPT only puts the events in the outgoing queue; the flush turns them into the two messages
  // that the host has sent, options first and flags second.
  GetScheduler().FlushNetworkOut();
  ASSERT_EQ(host.sent.size(), 2u);
  // Turns sent bytes back into an event through the factory, so the checks see what a receiving
  // machine would build.
  auto rebuilt = [](const std::vector<uint8_t>& bytes) {
    CNetMessage message;
    EXPECT_TRUE(message.Attach(bytes.data(), bytes.size(), 100));
    return CreateEventFromMessage(message);
  };
  const auto options = rebuilt(host.sent[0]);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->GetType(), uint32_t(APPSET_OPTIONS));
  EXPECT_EQ(options->GetSize(), 56u);
  const uint32_t* words = static_cast<COptionsEvent&>(*options).GetData().words;
  EXPECT_EQ(words[0], 4u) << "AI aggressiveness 3 + 1";
  EXPECT_EQ(words[1], 1u);
  // The speed goes out as the row shows it, 6, and not as the 7 that the record held when the
  // window opened.
  EXPECT_EQ(words[2], 6u);
  const auto flags = rebuilt(host.sent[1]);
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(flags->GetType(), uint32_t(CSetOptionsEvent::Type));
  const auto& named = static_cast<CSetOptionsEvent&>(*flags);
  // Asserted because the two flags are indexed next. They travel in list order, the first on and
  // the second off.
  ASSERT_EQ(named.GetData().flagCount, 2u);
  EXPECT_EQ(named.GetFlags()[0], 1);
  EXPECT_EQ(named.GetFlags()[1], 0);
}

}  // namespace

}  // namespace game_options_window_test
}  // namespace
