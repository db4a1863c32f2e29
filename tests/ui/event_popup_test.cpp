// Events of the event-keyword engine as the player of FRAN in the 1066 sample sees them: the pop-up's
// texts, buttons and size, the choice it sends and the pause it holds while open.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/execute_event_event.h"
#include "events/scheduler.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "keyword_event_stages.h"
#include "main_interface_game.h"
#include "platform/random.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"
#include "ui/cheat_flags.h"
#include "ui/event_popup.h"
#include "support/damage.h"
#include "ui_support.h"

namespace {
namespace event_popup_test {

namespace {

// Hands the event to the screen root's window list instead of to one pop-up, so the list decides
// which window gets it; returns the list's answer.
int Offer(CQZEvent& event) { return GetScreenRoot()->GetWindows().HandleEvent(event); }

// Joins the full text of the section's lines in order. Elements that are not text lines fail the
// cast and add nothing; i must name an existing section.
std::string Section(const CTextWindow& window, int32_t i) {
  std::string text;
  for (auto* node = window.GetSection(i)->GetHeadNode(); node; node = node->next)
    if (auto* line = dynamic_cast<CTextLine*>(node->element)) text += line->GetFullText();
  return text;
}

// The choices queued so far.
std::vector<CExecuteEventPayload> Choices() {
  std::vector<CExecuteEventPayload> found;
  GetScheduler().ForEach([&](CQZEvent& event) {
    // The type test has to come first: the cast below is unchecked and holds only for events of
    // this type.
    if (event.GetType() != CExecuteEventEvent::SelectionType) return;
    found.push_back(static_cast<const CExecuteEventEvent&>(event).GetData());
  });
  return found;
}

class EventPopups : public MainInterfaceGame {
protected:
  EventPopups() {
    MakeScreenRoot();
    ShellHooks().gameExists = [] { return true; };
    FillEventPopupSlot();
    // A running game and an empty queue, so that Paused() and Choices() report only what the
    // test's own pop-ups do.
    EventHooks().mainInterfacePause.Set(0);
    GetScheduler().Clear();
  }
  ~EventPopups() override {
    while (!OpenEventPopups().empty()) delete OpenEventPopups().back();
    // The switch and the hooks are global and outlive the fixture; left set, they would carry over
    // into the next test.
    HandsOffCheatSwitch = 0;
    ShellHooks().isMultiplayerGame = nullptr;
    ShellHooks().gameExists = nullptr;
    KeywordEngineHooks().openPopup = nullptr;
    GetScheduler().Clear();
    FreeScreenRoot();
  }

  // An event of FRAN with the given number of commands in actions A to D.
  CGameEvent& Event(std::vector<int> commands, size_t descriptionLength = 40) {
    auto event = std::make_unique<CGameEvent>();
    // Numbered by position, 8100, then 8101, so events of one test never share an id.
    event->SetId(uint32_t(8100 + events.size()));
    event->SetName("The Relics of Saint-Denis");
    event->SetDescription(std::string(descriptionLength, 'd').c_str());
    // The position in the list is the action: {1, 0, 0, 1} gives A and D one command each, while B
    // and C get a name but no command.
    for (uint32_t action = 0; action < commands.size(); ++action) {
      event->GetAction(action).name = "Action " + std::to_string(action);
      for (int i = 0; i < commands[action]; ++i) {
        event->GetAction(action).Commands().push_back(std::make_unique<CEventCommand>());
        // Consecutive types keep the commands of one action distinct: a count of 3 gives 7, 8 and
        // 9.
        event->GetAction(action).Commands().back()->type = 7 + i;
      }
    }
    event->SetCurrentCountry(Countries[1278]);
    // The fixture owns the event. It lives on the heap, so the returned reference stays good when
    // a later call makes the vector grow.
    events.push_back(std::move(event));
    return *events.back();
  }
  // Fired for the player: the pop-up the engine's slot opened.
  CEventPopup* Open(CGameEvent& event) {
    KeywordEngineHooks().openPopup(event);
    return OpenEventPopups().empty() ? nullptr : OpenEventPopups().back();
  }
  static bool Paused() { return !EventHooks().mainInterfacePause.AllowsGameTicks(); }

  std::vector<std::unique_ptr<CGameEvent>> events;
};

TEST_F(EventPopups, TheInfoLineAndButtonsFollowTheActionsThatHaveCommands) {
  const std::string info = TextDatabase().GetText("EVENTBUTTON_INFO");
  // Action A alone: its commands' descriptions, one button that Return presses.
  CEventPopup* lone = Open(Event({3}));
  ASSERT_NE(lone, nullptr);
  std::string described;
  // The expected tooltip is built from the commands themselves: each description in order, each
  // followed by a line break.
  for (const auto& command : lone->GetEvent()->GetAction(0).Commands()) {
    char line[CEventCommand::DescriptionSize];
    command->Describe(line);
    described += std::string(line) + "\n";
  }
  EXPECT_EQ(lone->ButtonRolloverText(0), described);
  EXPECT_FALSE(Section(*lone, 3).empty());
  EXPECT_NE(Section(*lone, 3), info);
  ASSERT_EQ(lone->GetButtonCount(), 1);
  EXPECT_EQ(lone->GetButton(0)->hotkey, CEventPopup::ReturnKey);
  EXPECT_EQ(Section(*lone, 1), "The Relics of Saint-Denis");
  EXPECT_EQ(lone->GetLayoutWidth(), 464);
  // 464 is 29 tiles of 16, so nothing is cut off here; a layout width of 564 would round down to
  // 560 by the same sum.
  EXPECT_EQ(lone->GetWidth(), 464 / 16 * 16) << "the frame holds whole tiles";
  EXPECT_EQ(lone->GetHeight() % 16, 0);
  EXPECT_GE(lone->GetHeight(), lone->GetContentBottom() + 16);

  // A and B: the hint, two buttons, neither on Return; D without C keeps its own id.
  CEventPopup* pair = Open(Event({1, 2}));
  EXPECT_EQ(Section(*pair, 3), info);
  ASSERT_EQ(pair->GetButtonCount(), 2);
  for (int32_t i = 0; i < 2; ++i) EXPECT_NE(pair->GetButton(i)->hotkey, CEventPopup::ReturnKey);
  CEventPopup* gap = Open(Event({1, 0, 0, 1}));
  ASSERT_EQ(gap->GetButtonCount(), 2);
  // Index and id part ways here: the second button has index 1 but stands for action D, id 3.
  EXPECT_EQ(gap->GetButtonId(1), 3u);
  // An index with no button answers an empty string, not null.
  EXPECT_STREQ(gap->ButtonRolloverText(7), "");
}

TEST_F(EventPopups, TheDescriptionsLengthWidensThePopup) {
  // 2000 and 2001 pin the second step: 2000 characters still fit the 564 layout, one more takes
  // 664.
  for (const auto& [length, width] : {std::pair{1500u, 464}, {1800u, 564}, {2000u, 564}, {2001u, 664}}) {
    CEventPopup* popup = Open(Event({1}, length));
    EXPECT_EQ(popup->GetLayoutWidth(), width) << length;
    EXPECT_EQ(popup->GetSection(2)->width, width - CEventPopup::Margin);
  }
}

TEST_F(EventPopups, AClickSendsTheChoiceForTheLocalCountryAndLetsTheGameRun) {
  CGameEvent& event = Event({1, 1});
  // Without a country of its own, the event must get the player's; the last check of this test
  // sees it filled in.
  event.SetCurrentCountry(nullptr);
  CEventPopup* popup = Open(event);
  EXPECT_TRUE(Paused());
  CTextButton* second = popup->GetButton(1);
  // A button's position is relative to its pop-up, so the pop-up's corner is added to reach the
  // button's middle on the screen.
  const int32_t x = popup->GetX() + second->GetX() + second->GetWidth() / 2;
  const int32_t y = popup->GetY() + second->GetY() + second->GetHeight() / 2;
  Offer(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  Offer(*Input(_CQZEVT_MOUSELBUP_, x, y));
  // The release has closed the pop-up, so popup and second must not be used from here on; the
  // event is still the fixture's.
  EXPECT_TRUE(OpenEventPopups().empty());
  EXPECT_FALSE(Paused());
  const auto choices = Choices();
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].header.target, event.GetId());
  EXPECT_EQ(choices[0].country, CObjectId(ObjectKind::Country, 1278));
  EXPECT_EQ(choices[0].value, 1u);
  EXPECT_EQ(event.GetCurrentCountry(), Countries[1278]);
}

TEST_F(EventPopups, InputItsButtonsLeaveIsHeldAndAPopupWithoutButtonsClosesUnanswered) {
  CEventPopup* popup = Open(Event({1}));
  struct Case {
    uint32_t type;
    int answer;
  };
  for (const Case& c : {Case{_CQZEVT_MOUSELBDOWN_, 3}, Case{_CQZEVT_MOUSELBDOUBLECLICK_, 3}, Case{_CQZEVT_MOUSERBUP_, 0},
                        Case{_CQZEVT_MOUSEMOVE_, 0}, Case{_CQZEVT_MOUSEWHEEL_, 0}}) {
    // A point inside the pop-up, 2 from its left edge and 4 above its bottom, that misses the
    // button.
    auto input = Input(c.type, popup->GetX() + 2, popup->GetY() + popup->GetHeight() - 4);
    EXPECT_EQ(popup->HandleEvent(*input), c.answer) << c.type;
  }
  CEventPopup* empty = Open(Event({}));
  EXPECT_EQ(empty->GetButtonCount(), 0);
  EXPECT_EQ(Section(*empty, 3), TextDatabase().GetText("EVENTBUTTON_INFO"));
  EXPECT_EQ(empty->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 0, 0)), 1);
  // Deleting it directly stands for closing without an answer: no choice may be queued by it.
  delete empty;
  EXPECT_TRUE(Choices().empty());
}

TEST_F(EventPopups, OnlyAPopupThatPausedTheGameLetsItRun) {
  struct Case {
    const char* what;
    bool multiplayer;
    uint8_t handsOff;
    bool pauses;
  };
  for (const Case& c : {Case{"single", false, 0, true}, Case{"multiplayer", true, 0, false},
                        Case{"hands off", false, 1, false}}) {
    SCOPED_TRACE(c.what);
    // Needed each round: the multiplayer case ends with the pause still at 1, which would make the
    // next case look paused from the start.
    EventHooks().mainInterfacePause.Set(0);
    // The flag is copied into the hook, which stays in place after this round's c is gone.
    ShellHooks().isMultiplayerGame = [m = c.multiplayer] { return m; };
    HandsOffCheatSwitch = c.handsOff;
    CEventPopup* popup = Open(Event({1}));
    EXPECT_EQ(Paused(), c.pauses);
    // Another window's pause survives a pop-up that paused nothing.
    EventHooks().mainInterfacePause.Set(1);
    delete popup;
    // The pop-up that paused lifts the pause even though it was set again meanwhile; the other two
    // leave it standing.
    EXPECT_EQ(Paused(), !c.pauses);
  }
}

TEST_F(EventPopups, TheTooltipStopsAtItsLimit) {
  CGameEvent& event = Event({0});
  // Enough descriptions to run past the limit, so the size check meets the cut exactly.
  for (int i = 0; i < 1000; ++i) {
    event.GetAction(0).Commands().push_back(std::make_unique<CEventCommand>());
    event.GetAction(0).Commands().back()->type = 199;
  }
  // Made on the stack without the engine's slot, so it is gone before the fixture deletes the
  // pop-ups still open.
  CEventPopup popup(&event);
  EXPECT_EQ(std::string(popup.ButtonRolloverText(0)).size(), CEventPopup::MaxTooltip);
}

// Damaged copies of the engine's fixtures read into a fresh database: each event's pop-up for FRAN and
// its actions converted and run; the same bytes as a paged window's texts, paged to the end.
TEST_F(EventPopups, DamagedCopiesOfTheKeywordFixturesOpenConvertAndPageSafely) {
  CRandom random;
  // A fixed seed damages the copies alike on every run, so the name and copy number in a failure's
  // trace are enough to repeat it.
  random.Seed(86);
  const auto check = [](bool holds, const char* what) { EXPECT_TRUE(holds) << what; };
  for (const char* name : {"keyword_events.txt", "keyword_more.txt", "keyword_self.txt"}) {
    std::ifstream in(std::string(VORDANE_FIXTURES) + "/keyword_events/" + name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fixture that cannot be read gives an empty text, and the copies would then test nothing.
    ASSERT_FALSE(text.empty()) << name;
    for (int n = 0; n < 12; ++n) {
      SCOPED_TRACE(testing::Message() << name << " copy " << n);
      const std::string damaged = Damaged(text, n, random);
      // A fresh database for each copy, so no event read from an earlier one is opened again.
      DeleteEventDatabase();
      CreateEventDatabase();
      dir.Write("damaged.txt", damaged);
      GetEventDatabase()->ReadFile("damaged.txt");
      OpenEachEventsPopupAndConvert(*GetEventDatabase(), Countries[1278], Countries[1149], check);
      GetScheduler().Drain();
      // The second argument goes from 0 to 1067 in steps of 97; the remainder changes it only from
      // a thirteenth copy on, where 1164 becomes 64.
      PageToTheEnd(damaged, int32_t(n * 97 % 1100), check);
    }
  }
  DeleteEventDatabase();
}

}  // namespace

}  // namespace event_popup_test
}  // namespace
