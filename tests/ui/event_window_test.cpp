// Scripted events of FRAN in the 1066 sample as the player sees them: the event window (buttons by the
// event's actions, the choice sent to the host and logged, the clock stopped while it is open, the
// character's portrait and arms), map events shown over the map and in the log, and the crusade messages.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_date.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "character/coat_of_arms.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "gfx/list_box.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "main_interface_game.h"
#include "platform/random.h"
#include "scriptevents/character_value_effects.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/random_effects.h"
#include "scriptevents/scripted_event.h"
#include "scriptevents/scripted_event_messages.h"
#include "support/damage.h"
#include "country/country_handler_hooks.h"
#include "ui/answer_popups.h"
#include "ui/cheat_flags.h"
#include "ui/event_window.h"
#include "ui/message_log.h"
#include "ui/message_system.h"
#include "ui_support.h"

namespace {
namespace event_window_test {

namespace {

// Opens event windows by handing scripted events straight to the main interface, without running
// the whole program. The fixture sets up the screen, the message log and an event manager fed from
// the sample file and a few extra events. The tests then offer input to the screen's windows and
// read what these post from the scheduler's queue. Queue, log, hooks and cheat switch are global,
// so the fixture puts them back after each test, and a test that counts choices relies on the
// queue holding no older ones.
constexpr int32_t Paris = 101;

// Hands the event to the screen's windows at once instead of queueing it, so its effect can be
// checked on the next line.
int Offer(CQZEvent& event) { return GetScreenRoot()->GetWindows().HandleEvent(event); }

// The button's position is relative to the window, so the window's own is added. A failed
// assertion returns from this helper only; the calling test carries on.
void Click(CEventWindow& window, int32_t index) {
  CTextButton* button = window.GetButton(index);
  ASSERT_NE(button, nullptr);
  const int32_t x = window.GetX() + button->GetX() + button->GetWidth() / 2;
  const int32_t y = window.GetY() + button->GetY() + button->GetHeight() / 2;
  Offer(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  Offer(*Input(_CQZEVT_MOUSELBUP_, x, y));
}

// Lines are joined without a separator and other elements are skipped, so text laid out over
// several lines can be searched as one string.
std::string Section(const CTextWindow& window, int32_t i) {
  std::string text;
  for (auto* node = window.GetSection(i)->GetHeadNode(); node; node = node->next)
    if (auto* line = dynamic_cast<CTextLine*>(node->element)) text += line->GetFullText();
  return text;
}

// The choices posted so far; the queue is emptied.
std::vector<std::unique_ptr<CQZEvent>> Choices() {
  std::vector<std::unique_ptr<CQZEvent>> found;
  // Each popped event is owned here; those of other types are destroyed at the end of their turn
  // in the loop.
  while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
    if (event->GetType() == CSelectEffectEvent::Type) found.push_back(std::move(event));
  return found;
}

// Gives an empty string when there is no log or no entry, because back() must not be called on an
// empty container.
std::string LastLogLine() {
  const CMessageLog* log = GetMessageLog();
  return log && log->Count() ? log->GetEntries().back()->text : std::string();
}

std::string Today() {
  char date[64] = {};
  FormatGameDate(date, sizeof date, EventHooks().Today());
  return date;
}

// Events the sample leaves out: one without actions, map events of both province scopes, and one whose
// picture names a path.
constexpr const char* ExtraEvents = R"(
character_event = { id = 9001 }
province_x_province_event = { id = 9003 map = yes action_a = { ai_chance = 1 } }
character_event = { id = 9004 map = yes action_a = { ai_chance = 1 } }
character_event = { id = 9005 picture = "..\..\config\text" action_a = { ai_chance = 1 } }
)";

// Keeps in the shown list each province and name passed to the map hook, so map events can be
// checked without drawing a map.
class EventWindows : public MainInterfaceGame {
protected:
  EventWindows() {
    MakeScreenRoot();
    CreateMessageLog();
    FillScriptedEventSlots();
    FillAnswerPopupSlots();
    ShellHooks().gameExists = [] { return true; };
    CEventManager* manager = CreateEventManager();
    manager->ReadEventFile("db\\events\\realm_events.txt");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the manager reads it.
    std::ofstream("extra_events.txt") << ExtraEvents;
    manager->ReadEventFile("extra_events.txt");
    MainInterfaceHooks().showEventOnMap = [this](int32_t province, const std::string& name) {
      shown.push_back({province, name});
    };
    // Anything posted during the setup is dropped, so that the tests find only what their own
    // windows post.
    GetScheduler().Clear();
  }
  ~EventWindows() override {
    // The windows go first, while the event manager, the log and the screen root they were opened
    // with still exist.
    DeleteEventWindows();
    HandsOffCheatSwitch = 0;
    ShellHooks().isMultiplayerGame = nullptr;
    ShellHooks().closeMessageBoxes = nullptr;
    ShellHooks().gameExists = nullptr;
    CountryHandlerHooks().askPlayer = nullptr;
    CountryHandlerHooks().requestSettled = nullptr;
    DestroyEventManager();
    DeleteMessageLog();
    GetScheduler().Clear();
    FreeScreenRoot();
  }

  static CScriptedEvent* Event(int32_t id) { return GetEventManager()->FindEvent(id); }
  CEvaluationContext RulerContext() const { return CEvaluationContext(Ruler()); }

  // The event as it reaches FRAN's slot; the window it opened, or null.
  CEventWindow* Fire(int32_t id, const CEvaluationContext& context) {
    const int32_t before = OpenEventWindowCount();
    mi->OnScriptedEventHook(Event(id), context);
    // The count before the call doubles as the index of the new window. Null means that the event
    // did not add exactly one window.
    return OpenEventWindowCount() == before + 1 ? OpenEventWindowAt(before) : nullptr;
  }
  bool Paused() const { return !EventHooks().mainInterfacePause.AllowsGameTicks(); }

  std::vector<std::pair<int32_t, std::string>> shown;
};

// Each case follows one event from its buttons to the posted choice and the logged line. The two
// cases with one button are answered with the Enter key, the others with a click on the last
// button.
TEST_F(EventWindows, EachEventGetsAButtonPerActionAndItsChoiceGoesToTheHostAndTheLog) {
  struct Case {
    int32_t id;
    std::vector<std::string> buttons;  // keys, or "OK"
    bool enterPresses;
    int32_t clicked;
  };
  // Event 9001 has no actions and still gets one button, marked OK; the others get a button for
  // each action they have.
  const Case cases[] = {
      {9001, {"OK"}, true, 0},
      {4001, {"ACTIONNAME4001A"}, true, 0},
      {1001, {"ACTIONNAME1001A", "ACTIONNAME1001B"}, false, 1},
      {1004, {"ACTIONNAME1004A", "ACTIONNAME1004B", "ACTIONNAME1004C", "ACTIONNAME1004D"}, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const CEvaluationContext context = RulerContext();
    CEventWindow* window = Fire(c.id, context);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetLaidOutButtonCount(), int32_t(c.buttons.size()));
    for (size_t i = 0; i < c.buttons.size(); ++i)
      EXPECT_STREQ(window->GetButton(int32_t(i))->GetName(), TextDatabase().GetText(c.buttons[i].c_str()));
    // Only a lone button takes Enter (13) as its hotkey; with several buttons a stray key press
    // must not choose for the player.
    EXPECT_EQ(window->GetButton(0)->hotkey == 13, c.enterPresses);
    EXPECT_EQ(window->GetHeight() % 16, 0);
    // The height is a multiple of 16 and leaves at least 16 pixels under the content. With content
    // ending at 200, at least 216 is needed, and the smallest height that fits both rules is 224.
    EXPECT_GE(window->GetHeight(), window->GetContentBottom() + 16);
    EXPECT_EQ(window->GetWidth(), CEventWindow::WindowWidth);

    const std::string title = Event(c.id)->GetName();
    if (c.enterPresses) {
      Offer(*Input(_CQZEVT_KEYUP_, 0, 0, 13));
    } else {
      window->Draw(0);
      Click(*window, c.clicked);
    }
    EXPECT_EQ(OpenEventWindowCount(), 0) << "the choice closes the window";
    const std::vector<std::unique_ptr<CQZEvent>> choices = Choices();
    // One answer must post exactly one choice; the assertion also guards the access to the first
    // element.
    ASSERT_EQ(choices.size(), 1u);
    const CQZEvent& choice = *choices[0];
    ASSERT_EQ(choice.GetSize(), 68u);
    EXPECT_EQ(choice.GetHeader().target, CSelectEffectEvent::EventManager);
    CObjectId handle;
    // The payload is read by byte offset: the kind in two bytes at 20, the id in four at 24, the
    // action index in four at 28 and the context from 32 on. Copying with memcpy keeps the reads
    // free of alignment demands.
    std::memcpy(&handle.kind, choice.GetPayload() + 20, 2);
    std::memcpy(&handle.id, choice.GetPayload() + 24, 4);
    EXPECT_EQ(handle, CObjectId(CScriptedEvent::Kind, uint32_t(c.id)));
    uint32_t action = 99;
    std::memcpy(&action, choice.GetPayload() + 28, 4);
    EXPECT_EQ(action, uint32_t(c.clicked));
    uint8_t wire[CEvaluationContext::WireSize];
    context.Write(wire);
    EXPECT_EQ(std::memcmp(choice.GetPayload() + 32, wire, sizeof wire), 0) << "the context as given";

    // The number of buttons decides the pattern: one button logs only the date and the title, even
    // for 4001 with its real action, while several also log the text of the chosen one.
    const std::string expected =
        c.buttons.size() == 1
            ? FormatPattern(TextDatabase().GetText("EVENT_SIMPLE"), {Today(), title})
            : FormatPattern(TextDatabase().GetText("EVENT_SELECTION"),
                            {Today(), TextDatabase().GetText(c.buttons[size_t(c.clicked)].c_str()), title});
    EXPECT_EQ(LastLogLine(), expected);
  }
}

// Section 3 of the window is where the button hint appears, and section 1 holds the title. The
// hint is left out when the lone action is already explained in the window.
TEST_F(EventWindows, AShortLoneActionIsExplainedInTheWindowElseTheButtonHintIsShown) {
  CEventWindow* lone = Fire(4001, RulerContext());
  ASSERT_NE(lone, nullptr);
  EXPECT_TRUE(lone->ShowsActionInline());
  EXPECT_EQ(Section(*lone, 3).find(TextDatabase().GetText("EVENTBUTTON_INFO")), std::string::npos);
  CEventWindow* two = Fire(1001, RulerContext());
  ASSERT_NE(two, nullptr);
  EXPECT_FALSE(two->ShowsActionInline());
  EXPECT_NE(Section(*two, 3).find(TextDatabase().GetText("EVENTBUTTON_INFO")), std::string::npos);
  EXPECT_EQ(Section(*two, 1), Event(1001)->GetName());
  EXPECT_EQ(std::string(two->ButtonRolloverText(1)), Event(1001)->DescribeAction(1, RulerContext()));
}

TEST_F(EventWindows, TheWindowNeverShiftsTheGamesRandomStream) {
  const CEvaluationContext context = RulerContext();  // draws its seed
  // The seed is set after the context has drawn its own. Opening the window and asking for both
  // rollover texts must then leave the state at 4242; one draw from this stream would change it.
  GameRandom().Seed(4242);
  CEventWindow* window = Fire(1002, context);
  ASSERT_NE(window, nullptr);
  window->ButtonRolloverText(0);
  window->ButtonRolloverText(1);
  EXPECT_EQ(GameRandom().State(), 4242u);
}

TEST_F(EventWindows, ACharacterEventShowsHisPortraitAndArmsAProvinceEventNeither) {
  CEventWindow* character = Fire(1001, RulerContext());
  ASSERT_NE(character, nullptr);
  // The character's sheet is a subclass, so the cast tells the two kinds of window apart; the
  // province event below must fail the same cast.
  auto* sheet = dynamic_cast<CCharacterEventWindow*>(character);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->GetPortraitBox(), nullptr);
  ASSERT_NE(sheet->GetArmsWidget(), nullptr);
  EXPECT_EQ(sheet->GetArmsWidget()->GetCountryId(), FRAN);
  EXPECT_EQ(sheet->GetArmsWidget()->GetWidth(), 64) << "the 128-pixel arms at half size";
  EXPECT_EQ(std::string(character->GetPictureName()), "feast");
  sheet->Draw(0);

  CEventWindow* province = Fire(2001, CEvaluationContext(GetProvince(Paris)));
  ASSERT_NE(province, nullptr);
  EXPECT_EQ(dynamic_cast<CCharacterEventWindow*>(province), nullptr);
  EXPECT_EQ(province->GetPictureName(), nullptr) << "no picture named: the default";

  CEventWindow* pathed = Fire(9005, RulerContext());
  ASSERT_NE(pathed, nullptr);
  EXPECT_EQ(pathed->GetPictureName(), nullptr) << "a picture name with a path is not used";
}

TEST_F(EventWindows, TheClockStopsWhileAWindowIsOpenUnlessMultiplayerOrHandsOff) {
  struct Case {
    const char* what;
    bool multiplayer;
    uint8_t handsOff;
    bool pauses;
  };
  for (const Case& c : {Case{"single", false, 0, true}, Case{"multiplayer", true, 0, false},
                        Case{"hands off", false, 1, false}}) {
    SCOPED_TRACE(c.what);
    // The pause is cleared before each case, so that a case does not inherit one from the case
    // before.
    EventHooks().mainInterfacePause.Set(0);
    // The flag is copied into the lambda, so the hook does not depend on the loop's case staying
    // alive.
    ShellHooks().isMultiplayerGame = [m = c.multiplayer] { return m; };
    HandsOffCheatSwitch = c.handsOff;
    CEventWindow* window = Fire(1001, RulerContext());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Paused(), c.pauses);
    // Key 0 must leave the window open, since the window is deleted by hand on the next line.
    Offer(*Input(_CQZEVT_KEYUP_, 0, 0, 0));
    delete window;
    EXPECT_FALSE(Paused());
  }
  ShellHooks().isMultiplayerGame = nullptr;
  HandsOffCheatSwitch = 0;
  // The pauses are counted: the game runs again only when the last window that paused it closes, and a
  // window that never paused it (opened with hands-off on) leaves the others' pause alone.
  CEventWindow* first = Fire(1001, RulerContext());
  CEventWindow* second = Fire(1002, RulerContext());
  ASSERT_TRUE(first && second);
  HandsOffCheatSwitch = 1;
  CEventWindow* unpausing = Fire(1001, RulerContext());
  ASSERT_NE(unpausing, nullptr);
  // The switch is turned off again before the window is deleted. A window that looked at the
  // switch on closing, instead of remembering what it did on opening, would now lift a pause it
  // never set.
  HandsOffCheatSwitch = 0;
  EXPECT_TRUE(Paused());
  delete unpausing;
  EXPECT_TRUE(Paused());
  // Two windows hold the pause at this point. Deleting the first leaves one, so the game still
  // stands; deleting the second lets it run.
  delete first;
  EXPECT_TRUE(Paused());
  EXPECT_EQ(OpenEventWindowCount(), 1);
  delete second;
  EXPECT_FALSE(Paused());
}

TEST_F(EventWindows, ClosingAllWindowsSendsNoChoiceAndTheHeadlessRunAnswersTheFirstButtonAFrameLater) {
  ASSERT_NE(Fire(1001, RulerContext()), nullptr);
  // The close order goes to every receiver and must close the window without standing in for an
  // answer, so no choice may be left in the queue.
  CSimpleEvent closeAll(_CQZEVT_CLOSEALLWINDOWS_, BroadcastObjectId);
  Offer(closeAll);
  EXPECT_EQ(OpenEventWindowCount(), 0);
  EXPECT_TRUE(Choices().empty());

  ASSERT_NE(Fire(1004, RulerContext()), nullptr);
  CallHook(ShellHooks().closeMessageBoxes);
  EXPECT_EQ(OpenEventWindowCount(), 1) << "the frame it opened";
  EXPECT_TRUE(Choices().empty());
  // The first call only lets the new window pass its opening frame; this second one answers it
  // with button 0, which gives action 0 in the queue.
  CallHook(ShellHooks().closeMessageBoxes);
  EXPECT_EQ(OpenEventWindowCount(), 0);
  const std::vector<std::unique_ptr<CQZEvent>> choices = Choices();
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(static_cast<const CSelectEffectEvent&>(*choices[0]).GetData().action, 0u);
}

// Map events go to the map hook and the log and open no window. For a pair of provinces the second
// counts, so 102 with Paris shows Paris; a context without a province shows and logs nothing.
TEST_F(EventWindows, AMapEventShowsItsProvinceOverTheMapAndInTheLogOrNothingWithoutOne) {
  struct Case {
    const char* what;
    int32_t id;
    CEvaluationContext context;
    int32_t province;  // 0: nothing shown
  };
  const Case cases[] = {
      {"province", 2002, CEvaluationContext(GetProvince(Paris)), Paris},
      {"pair: the second", 9003, CEvaluationContext(GetProvince(102), GetProvince(Paris)), Paris},
      {"a character's", 9004, RulerContext(), 0},
      {"a province gone", 2002, CEvaluationContext(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    // The count is taken before firing, so the test can tell one added line from none.
    const size_t lines = GetMessageLog()->Count();
    EXPECT_EQ(Fire(c.id, c.context), nullptr) << "no window";
    if (c.province == 0) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(GetMessageLog()->Count(), lines);
      continue;
    }
    const std::string name = Event(c.id)->GetName();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::make_pair(c.province, name));
    ASSERT_EQ(GetMessageLog()->Count(), lines + 1);
    EXPECT_EQ(LastLogLine(), Today() + ": " + GetProvince(c.province)->GetName() + " - " + name);
  }
}

TEST_F(EventWindows, TheChoiceRunsOnTheHostAsTheOrderOfTheChosenAction) {
  // Here the event takes the full way through the manager and the queue, not the shortcut of Fire,
  // so that a note of the firing exists for the answer to settle.
  GetEventManager()->TriggerEvent(*Event(1001), RulerContext());
  GetScheduler().Drain();
  ASSERT_EQ(OpenEventWindowCount(), 1) << "fired for FRAN's ruler";
  EXPECT_EQ(GetEventManager()->GetNoteCount(), 1u);
  CEventWindow* window = OpenEventWindowAt(0);
  window->Draw(0);
  Click(*window, 1);
  std::vector<uint32_t> types;
  // The start value 99 is no valid action here, so a missing execute event cannot pass for action
  // B.
  uint32_t action = 99;
  // Each event is looked at while still queued, then run, and its pointer is not used afterwards.
  // Running the choice posts the order to execute, which is why the two types must come in this
  // order. The loop ends when the queue is empty or an event does not run.
  while (CQZEvent* next = GetScheduler().PeekNext()) {
    types.push_back(next->GetType());
    if (next->GetType() == CExecuteEffectEvent::Type) action = static_cast<CExecuteEffectEvent*>(next)->GetData().action;
    if (!GetScheduler().RunNext()) break;
  }
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(types[0], CSelectEffectEvent::Type);
  EXPECT_EQ(types[1], CExecuteEffectEvent::Type);
  EXPECT_EQ(action, 1u) << "action B";
  EXPECT_EQ(GetEventManager()->GetNoteCount(), 0u) << "the firing is answered";
}

TEST_F(EventWindows, TheEndsOfTheCrusadesReachThePlayerAsTheirMessages) {
  for (const auto& [type, key] : {std::pair{498u, "CRUSADESLOST_LOG"}, std::pair{499u, "CRUSADESWON_LOG"}}) {
    SCOPED_TRACE(key);
    CSimpleEvent end(type, mi->GetId());
    mi->HandleEvent(end);
    // The message is searched for within the line, so other text around it does not matter.
    EXPECT_NE(LastLogLine().find(TextDatabase().GetText(key)), std::string::npos);
  }
}

TEST_F(EventWindows, DamagedCopiesOfTheSampleEventFilesOpenWindowsSafely) {
  std::ifstream in("db/events/realm_events.txt", std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty source would give empty copies and let the loop below pass without testing a thing.
  ASSERT_FALSE(text.empty());
  CRandom random;
  // A fixed seed gives the same 20 damaged copies on every run, so a failure can be repeated from
  // the number in its trace.
  random.Seed(72);
  for (int n = 0; n < 20; ++n) {
    SCOPED_TRACE(n);
    std::ofstream("damaged.txt", std::ios::binary) << Damaged(text, n, random);
    CEventManager* manager = CreateEventManager();
    manager->ReadEventFile("damaged.txt");
    for (uint32_t list = 0; list < CEventManager::ListCount; ++list)
      for (const auto& event : manager->GetList(CEventManager::ListIndex(list))) {
        mi->OnScriptedEventHook(event.get(), RulerContext());
        // Windows stay open while the lists are walked, so after each event all of those open so
        // far are drawn again, not just the newest.
        for (int32_t i = 0; i < OpenEventWindowCount(); ++i) {
          CEventWindow* window = OpenEventWindowAt(i);
          window->Draw(0);
          window->ButtonRolloverText(0);
        }
      }
    // Two calls are needed because a window is answered only on the call after the one that finds
    // it new.
    CallHook(ShellHooks().closeMessageBoxes);
    CallHook(ShellHooks().closeMessageBoxes);
    EXPECT_EQ(OpenEventWindowCount(), 0);
    // The answers just posted are dropped unrun, so they do not reach the manager made for the
    // next copy.
    GetScheduler().Clear();
  }
}

}  // namespace

}  // namespace event_window_test
}  // namespace
