// The messages of the 1066 sample as FRAN sees them, over fixture texts: how the senders compose and
// fill the texts, the dated log line and the boxes, the form of address, the log strip, the boxes'
// buttons, the question box's answers and the setup window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "character/character_hooks.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/logs.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "country/crusade.h"
#include "events/pause_holds.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/value_event.h"
#include "gfx/gfx_hooks.h"
#include "gfx/radio_group.h"
#include "gfx/screen_root.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "military/combat_hooks.h"
#include "military/unit_hooks.h"
#include "net/net_hooks.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/raw_event.h"
#include "ui/message_log.h"
#include "ui/message_popups.h"
#include "ui/message_settings.h"
#include "ui/message_system.h"
#include "ui/message_types.h"

namespace {
namespace message_system_test {

namespace {

using MS = CMessageSystem;

// Indices into the message type table, so each must stay below CMessageType::Count. The tests pass
// them straight to the senders, and the fixture texts below exist for all of them except DeclWar,
// which uses the sample's own.
constexpr uint32_t Tutorial = 0, DeclWar = 1, PeaceProp = 2, ArmyArrive = 21, TheySlCom = 23, Crusade = 100;

// Texts of a few types: TUTORIAL (kind 0), THEYSLCOM and ARMYARRIVE (kind 1), PEACEPROP (kind 4) and
// CRUSADESSTARTED (SendText). TUTORIAL's third text is empty, so its fourth never shows.
const char* const FixtureTexts[][2] = {
    {"TUTORIAL_HEADER", "H%s"},
    {"TUTORIAL_1", "T1 %s"},
    {"TUTORIAL_2", "T2 %s"},
    {"TUTORIAL_3", ""},
    {"TUTORIAL_4", "T4"},
    {"TUTORIAL_LOG", "L %s %s"},
    {"TUTORIAL_BTN1", "Ok"},
    {"THEYSLCOM_HEADER", "%s"},
    {"THEYSLCOM_1", "%s|%s"},
    {"THEYSLCOM_2", ""},
    {"THEYSLCOM_LOG", "%s<%s"},
    {"THEYSLCOM_BTN1", "Close"},
    {"THEYSLCOM_BTN2", "Go"},
    {"ARMYARRIVE_LOG", "%s>%s"},
    {"ARMYARRIVE_HEADER", "%s"},
    {"ARMYARRIVE_1", "%s+%s"},
    {"ARMYARRIVE_2", ""},
    {"PEACEPROP_LOG", "P %s"},
    {"CRUSADESSTARTED_LOG", "C %s"},
    {"MESS_MASTERCALL1", "Sire %t"},
};

// Joins the text lines of section i without a separator, so a sentence wrapped over several lines
// reads as one string. Elements that are not CTextLine are passed over.
std::string ColumnText(const CTextWindow& window, int32_t i) {
  std::string text;
  for (auto* node = window.GetSection(i)->GetHeadNode(); node; node = node->next)
    if (auto* line = dynamic_cast<CTextLine*>(node->element)) text += line->GetFullText();
  return text;
}

// Collects the root's windows in list order. Nodes marked deleted are skipped, so a window that
// has closed but is not yet unlinked counts as gone. The result is a copy of the pointers, which
// lets a caller delete windows while walking it; the windows still belong to the root.
std::vector<CWindow*> Windows() {
  std::vector<CWindow*> windows;
  for (auto* node = GetScreenRoot()->GetWindows().GetHeadNode(); node; node = node->next)
    if (auto* window = dynamic_cast<CWindow*>(node->element); window && !node->deleted) windows.push_back(window);
  return windows;
}

// Keeps overwriting the match to the end of the list, so the last one wins; this relies on new
// windows being added at the tail. The cast accepts derived classes too: asking for CMessagePopup
// also finds a CMessageGotoPopup. Null when nothing matches.
template <class T>
T* Newest() {
  T* found = nullptr;
  for (CWindow* window : Windows())
    if (auto* match = dynamic_cast<T*>(window)) found = match;
  return found;
}

// Counts derived classes along with T, so a box with a go-to button is included in the
// CMessagePopup count.
template <class T>
int CountOf() {
  int n = 0;
  for (CWindow* window : Windows()) n += dynamic_cast<T*>(window) != nullptr;
  return n;
}

// The event through the screen root's windows, as the root offers it.
int Offer(CQZEvent& event) { return GetScreenRoot()->GetWindows().HandleEvent(event); }
// Only the release of the key is sent, because that is what the boxes react to. The answer is the
// windows' own: 3 when one of them took the key, 0 when none did.
int Key(uint32_t key) {
  CInputEvent event(_CQZEVT_KEYUP_, BroadcastObjectId);
  event.GetData().key = key;
  return Offer(event);
}
// Presses and releases at the middle of the button and returns the answer to the release. The
// button needs its place on the screen first, which is why the tests draw a window before clicking
// in it. The point is worked out once, before the press, so both events hit the same spot.
int Click(CControl& button, uint32_t release = _CQZEVT_MOUSELBUP_) {
  const int32_t x = button.GetX() + button.GetWidth() / 2, y = button.GetY() + button.GetHeight() / 2;
  Offer(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  return Offer(*Input(release, x, y));
}

// Runs the sample game with a screen root and message slots, and replaces the map, game state and
// chat hooks by ones the test controls. The type table, the log and the hooks are global, so
// whatever the constructor sets up the destructor has to undo, or it would leak into the next
// test.
class Messages : public SampleGameTest {
protected:
  // The callback given to the base captures nothing, since the members of this class are not
  // constructed yet when it is handed over.
  Messages()
      : SampleGameTest(true, [] {
          MakeScreenRoot();
          FillMessageSlots();
        }) {
    // Builds one row per key with the same text in every language column, for example
    // "TUTORIAL_BTN1;Ok;Ok;...;x". Whichever language is chosen, the expected strings therefore
    // stay the same.
    std::string file;
    for (const auto& [key, text] : FixtureTexts) {
      file += key;
      for (int i = 0; i < CTextDatabase::LanguageCount; ++i) file += std::string(";") + text;
      file += ";x\r\n";
    }
    dir.Write("config/fixture.csv", file);
    TextDatabase().LoadLanguageFile("config\\fixture.csv", 0);
    CShellHooks& shell = ShellHooks();
    // This hook and the multiplayer and chat ones below read members through this at each call, so
    // a test can flip the member halfway through. They must be cleared before the fixture dies.
    shell.gameExists = [this] { return exists; };
    shell.gameStarted = [] { return true; };
    shell.isMultiplayerGame = [this] { return multiplayer; };
    ScreenRootHooks().chatEntryOpen = [this] { return chatOpen; };
    gfx = GfxHooks();
    FillMessageTypeSlots();
    // Gives each province a recognisable point: province 101 lies at (1010, 7) and province 1 at
    // (10, 7), so a recorded scroll tells which province was meant.
    GfxHooks().provinceCentre = [](uint32_t province) { return CPoint{int32_t(province) * 10, 7}; };
    GfxHooks().setMapScroll = [this](int32_t x, int32_t y) {
      scrolls.push_back({x, y});
      return true;
    };
    GfxHooks().invalidateMap = [this] { ++invalidated; };
    // Starts every test from the table's default choices; several tests send messages without
    // choosing first and depend on them.
    for (uint32_t type = 0; type < CMessageType::Count; ++type) RestoreDefaults(type);
    // Begins without any hold on the clock, so that a later pause can only come from a box the
    // test opened.
    EventHooks().mainInterfacePause.Set(0);
    // Taking empties the list, so sounds made during the setup do not turn up in a test's
    // expectations.
    sound_->Take();
  }
  // Clears everything that outlives the fixture. The hooks that captured this matter most: left in
  // place, they would read a destroyed object on their next call.
  ~Messages() override {
    for (uint32_t type = 0; type < CMessageType::Count; ++type) RestoreDefaults(type);
    GetScheduler().Clear();
    FreeScreenRoot();
    DeleteMessageLog();
    // Puts back the whole saved set at once, which also removes the two map hooks that write to
    // scrolls and invalidated.
    GfxHooks() = gfx;
    CShellHooks& shell = ShellHooks();
    shell.gameExists = shell.gameStarted = shell.isMultiplayerGame = nullptr;
    shell.deleteMessageLog = shell.closeMessageBoxes = nullptr;
    ScreenRootHooks() = CScreenRootHooks();
    CharacterHooks().sendMessage1 = nullptr;
    CharacterHooks().sendMessage2 = nullptr;
    CharacterHooks().sendMessage3 = nullptr;
    CharacterHooks().sendMessage5 = nullptr;
    CountryHandlerHooks().sendMessage = nullptr;
    CombatHooks().send1Goto = nullptr;
    CombatHooks().send2Goto = nullptr;
    UnitHooks().unitArrived = nullptr;
    CountryHooks().armyDestroyed = nullptr;
    NetHooks() = CNetHooks();
    InputState() = CInputState{};
  }

  // The log's lines without their dates.
  static std::vector<std::string> Lines() {
    // Cuts each entry after its first " : ", so a later " : " inside the message itself survives.
    // An entry without the separator gets a leading "?", which makes any comparison with the
    // expected line fail visibly instead of hiding the lost date.
    std::vector<std::string> lines;
    for (const auto& entry : GetMessageLog()->GetEntries()) {
      const size_t at = entry->text.find(" : ");
      lines.push_back(at == std::string::npos ? "?" + entry->text : entry->text.substr(at + 3));
    }
    return lines;
  }
  // Joins the sections that hold text with ";", the same mark Compose puts between texts. A box
  // with header "Ha" and lines "T1 b" and "T2 c" reads "Ha;T1 b;T2 c"; empty sections leave no
  // stray mark.
  static std::string Columns(const CTextWindow& window) {
    std::string text;
    for (int32_t i = 0; i < CTextWindow::Sections; ++i) {
      const std::string column = ColumnText(window, i);
      if (!column.empty()) text += (text.empty() ? "" : ";") + column;
    }
    return text;
  }
  static void Choose(uint32_t type, uint32_t choice) { ApplyChoice(type, choice); }

  // Answers of the hooks set in the constructor: a test changes them to act as if the game were
  // gone, played by several, or had its chat line open.
  bool exists = true;
  bool multiplayer = false;
  bool chatOpen = false;
  // The graphics hooks as they stood before this fixture changed them.
  CGfxHooks gfx;
  // Every map scroll asked for, in order, so that a repeated request shows as a second entry.
  std::vector<std::pair<int32_t, int32_t>> scrolls;
  int invalidated = 0;
};

}  // namespace

// Compose returns the raw pattern with its conversions still in place; filling in is left to the
// senders. The test walks one type through its choices, since the choice decides which pattern
// comes out.
TEST_F(Messages, ComposingStopsAtTheFirstEmptyTextAndTakesTheLogTextWithoutTheBox) {
  std::string out = "untouched";
  ASSERT_TRUE(MS::Compose(Tutorial, out));
  EXPECT_EQ(out, "H%s;T1 %s;T2 %s");
  // The third argument asks for the log pattern although the type still has its box on, so one
  // message can be composed for both places in turn.
  ASSERT_TRUE(MS::Compose(Tutorial, out, true));
  EXPECT_EQ(out, "L %s %s");
  EXPECT_EQ(MessageType(Tutorial)->box2, 1) << "composing for the log never writes the table";
  Choose(Tutorial, MessageChoice::Log);
  ASSERT_TRUE(MS::Compose(Tutorial, out));
  EXPECT_EQ(out, "L %s %s");
  // A hidden type answers false and leaves the output string alone, so a caller must look at the
  // answer and not at the string.
  Choose(Tutorial, MessageChoice::Hidden);
  out = "untouched";
  EXPECT_FALSE(MS::Compose(Tutorial, out));
  EXPECT_EQ(out, "untouched");
  // Count is one past the last type and is refused like a hidden one, before any table entry is
  // read.
  EXPECT_FALSE(MS::Compose(CMessageType::Count, out));
}

// The first text goes to the box's header only; the log line starts with the second. With "a",
// "b", "c" the pattern "H%s;T1 %s;T2 %s" gives "Ha;T1 b;T2 c", while "L %s %s" gives "L b c".
TEST_F(Messages, EachSenderFillsTheLogAndTheBoxByItsArguments) {
  // One row per sender; an empty box means that the type is sent with its log choice and no popup
  // is looked at.
  struct Case {
    const char* name;
    uint32_t type;
    std::function<int()> send;
    std::string line, box;
  };
  // Type 23 is the exception among the go-to messages: its log line takes the last two texts the
  // other way round, "%s<%s" giving "c<b", while its box keeps the order, "b|c". SendText does no
  // filling at all, so "C %s" comes out with the conversion still in it.
  const Case cases[] = {
      {"Send2", Tutorial, [] { return MS::Send2(Tutorial, FRAN, "a", "b", "c"); }, "L b c", "Ha;T1 b;T2 c"},
      {"Send2Goto 23 logs (c, b)", TheySlCom, [] { return MS::Send2Goto(TheySlCom, FRAN, "a", "b", "c", 101); }, "c<b",
       "a;b|c"},
      {"Send2Goto another type logs (b, c)", ArmyArrive,
       [] { return MS::Send2Goto(ArmyArrive, FRAN, "a", "b", "c", 101); }, "b>c", "a;b+c"},
      {"SendText keeps %s", Crusade, [] { return MS::SendText(Crusade, FRAN, "a"); }, "C %s", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApplyChoice(c.type, c.box.empty() ? MessageChoice::Log : MessageChoice::Box);
    const size_t before = GetMessageLog()->Count();
    EXPECT_EQ(c.send(), 1);
    // Checked before reading the last line: if nothing was added, back() would show the previous
    // case's line.
    ASSERT_EQ(GetMessageLog()->Count(), before + 1);
    EXPECT_EQ(Lines().back(), c.line);
    if (!c.box.empty()) {
      CMessagePopup* popup = Newest<CMessagePopup>();
      ASSERT_NE(popup, nullptr);
      EXPECT_EQ(Columns(*popup), c.box);
      // Deleting the popup takes it out of the root, so the next case cannot find this one as the
      // newest.
      delete popup;
    }
  }
  // Log only: the line goes to the province given.
  Choose(ArmyArrive, MessageChoice::Log);
  MS::Send2Goto(ArmyArrive, FRAN, "", "b", "c", 101);
  EXPECT_EQ(GetMessageLog()->GetEntries().back()->firstTarget, 101);
  EXPECT_EQ(CountOf<CMessagePopup>(), 0);
}

// Runs on the default choices. Taking the sounds after each send empties the record, so each check
// covers that one message alone.
TEST_F(Messages, ALineComesFirstAndTheBoxOrTheSoundFollowsByKind) {
  // Kind 0: the line, one box, the attention sound once.
  EXPECT_EQ(MS::Send2(Tutorial, FRAN, "", "x", "y"), 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"L x y"});
  EXPECT_EQ(CountOf<CMessagePopup>(), 1);
  EXPECT_EQ(sound_->Take(), std::vector<int>{MS::AttentionSound});
  // Kind 4: line and sound, no box.
  EXPECT_EQ(MS::Send1(PeaceProp, FRAN, "", "z"), 1);
  EXPECT_EQ(Lines().back(), "P z");
  // Still the single box of the first message; this one added none.
  EXPECT_EQ(CountOf<CMessagePopup>(), 1);
  EXPECT_EQ(sound_->Take(), std::vector<int>{MS::AttentionSound});
  // Switched off, or no type at all: answer 0, nothing logged, nothing heard.
  Choose(Tutorial, MessageChoice::Hidden);
  EXPECT_EQ(MS::Send2(Tutorial, FRAN, "", "x", "y"), 0);
  EXPECT_EQ(MS::Send2(CMessageType::Count, FRAN, "", "x", "y"), 0);
  // As an unsigned number -1 is far above Count, so one upper bound refuses it together with Count
  // itself.
  EXPECT_EQ(MS::Show(uint32_t(-1), FRAN, "text", -1), 0);
  // One line from each of the two messages that went through; the three refused calls added
  // nothing.
  EXPECT_EQ(GetMessageLog()->Count(), 2u);
  EXPECT_TRUE(sound_->Take().empty());
}

// The form of address here is "Sire %t", which contains the very mark it replaces. Text that has
// been put in must not be searched again, or the replacement would never end.
TEST_F(Messages, TheFormOfAddressReplacesEveryTOnceInOnePass) {
  const struct {
    std::string text, expanded;
  } cases[] = {
      {"at the end %t", "at the end Sire %t"},
      {"%t and %t", "Sire %t and Sire %t"},
      {"%%t stays a conversion", "%Sire %t stays a conversion"},
      {"none", "none"},
      {"%", "%"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ExpandMasterCall(text);
    EXPECT_EQ(text, c.expanded) << c.text;
  }
  // A text of nothing but "%t", already at the limit. Each pair would grow from two characters to
  // seven, so the expansion has to cut the result; it ends at exactly TextLimit.
  std::string huge(CMessageSystem::TextLimit, 't');
  for (size_t i = 0; i < huge.size(); i += 2) huge[i] = '%';
  ExpandMasterCall(huge);
  EXPECT_EQ(huge.size(), CMessageSystem::TextLimit);
}

// Uses no fixture, so no game and no main interface exist. The form of address cannot be looked up
// then, and the mark stays in the text. The assertion guards that condition against an interface
// left over from another test.
TEST(MessageAddress, WithoutAMainInterfaceTheTextStaysAsItIs) {
  ASSERT_EQ(GetMainInterface(), nullptr);
  std::string text = "%t";
  ExpandMasterCall(text);
  EXPECT_EQ(text, "%t");
}

// Compares the split lines as strings. A line made by wrapping starts with four blanks, one made
// by a line break in the text does not, and "\r\n" counts as a single break.
TEST_F(Messages, LogLinesWrapAtWordsWithAFourBlankIndent) {
  CFont* font = CFontRegistry::GetFont(CMessageLogLine::FontFile);
  const int32_t width = 120;
  const std::string word = "wordy ";
  // Grows word by word for as long as one more word would stay under 100 pixels, that is the width
  // of 120 less 20. Adding "next" then no longer fits, whatever the font's exact widths are. The
  // blank after the last word stays at the end of the first line.
  std::string fits;
  while (font->GetTextWidth((fits + word).c_str()) < width - 20) fits += word;
  // A single word wider than the line cannot be split, so it gets a line of its own and runs over.
  // It carries the indent even when it is the first word, and no empty line is left before it.
  const std::string wide(200, 'W');
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", {"short"}},
      {fits + "next", {fits, "    next"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"x " + wide, {"x ", "    " + wide}},
      {wide, {"    " + wide}},
      {"", {}},
  };
  for (const auto& c : cases) {
    CMessageLogLine line(font, c.text.c_str(), width);
    EXPECT_EQ(line.lines, c.lines) << c.text;
    // Each line takes the font's height and one pixel more, so an empty text, which has no lines,
    // has height 0.
    EXPECT_EQ(line.GetHeight(), int32_t(c.lines.size()) * (font->GetHeight() + 1));
  }
}

// Entries are added freely and trimmed only by the interface's timer tick, so the log may stand
// above a hundred for a while: 101 after the loop, 100 after a tick. Each entry also goes to the
// history file and the report page, which keep all 101.
TEST_F(Messages, TheLogKeepsAHundredLinesHidesWithMAndLetsTheMapHaveTheStripWhenHidden) {
  CMessageLog& log = *GetMessageLog();
  // Begins the history file anew, so that entry 0 is its first line.
  EmptyHistoryLog();
  std::vector<std::string> page;
  UiHooks().addReportHistoryLine = [&](const char* line) { page.emplace_back(line); };
  for (int i = 0; i < 101; ++i) ScreenRootHooks().addMessageLogEntry(std::to_string(i).c_str(), -1, -1);
  EXPECT_EQ(log.Count(), 101u);
  // The file is closed before it is read back, so that everything written is in it.
  CloseLogs();
  const std::string history = dir.Read("history.txt");
  EXPECT_EQ(history.substr(0, 3), "0\r\r") << "one line an entry";
  // With the line break before it and the carriage return after it, "100" matches only as a whole
  // line.
  EXPECT_NE(history.find("\n100\r"), std::string::npos);
  ASSERT_EQ(page.size(), 101u);
  EXPECT_EQ(page[100], "100");
  CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  GetMainInterface()->HandleEvent(tick);
  EXPECT_EQ(log.Count(), 100u);
  // The oldest entry goes first: "0" is dropped and "1" moves to the front. The second tick then
  // finds exactly a hundred and removes nothing.
  EXPECT_EQ(log.GetEntries().front()->text, "1");
  GetMainInterface()->HandleEvent(tick);
  EXPECT_EQ(log.Count(), 100u);

  // The strip's top row, counted up from the bottom of a screen 768 high: the strip's own height
  // and 16 more. The row itself belongs to the log and the one above it to the map.
  const int32_t strip = 768 - log.GetStripHeight() - 16;
  EXPECT_EQ(log.LeftEdge(), 244);
  EXPECT_TRUE(log.Contains(500, strip));
  EXPECT_FALSE(log.Contains(500, strip - 1));
  CInputEvent m(_CQZEVT_KEYUP_, BroadcastObjectId);
  m.GetData().key = 'm';
  EXPECT_EQ(ScreenRootHooks().messageLogInput(m), 3);
  EXPECT_FALSE(log.IsShown());
  // Row 760 is below the strip's top edge, which is at 752 at the lowest, yet a hidden log claims
  // no point, so clicks there reach the map.
  EXPECT_FALSE(log.Contains(500, 760));
  EXPECT_EQ(ScreenRootHooks().messageLogInput(m), 3);
  EXPECT_TRUE(log.IsShown());
  // Hiding for the chat is temporary: the restore brings back the log because it was shown before.
  log.HideForChat();
  EXPECT_FALSE(log.IsShown());
  ScreenRootHooks().restoreMessageLogVisibility();
  EXPECT_TRUE(log.IsShown());
}

// Covers the two kinds of entry: one sent through a message type with a province, and a plain
// notice carrying -1 for both. A line uses these numbers to decide what a right click and a double
// click do.
TEST_F(Messages, ALogLineOpensTheSetupOfItsTypeAndADoubleClickGoesToItsProvince) {
  Choose(ArmyArrive, MessageChoice::Log);
  MS::Send2Goto(ArmyArrive, FRAN, "", "b", "c", 101);
  ScreenRootHooks().addMessageLogEntry("a notice", -1, -1);
  // Drawing lays the lines out; without it the positions used below would not be those on the
  // screen.
  GetMessageLog()->Draw(0);
  auto* list = GetMessageLog()->GetList();
  // The list runs from oldest to newest, so the message is at the head and the notice at the tail.
  auto* typed = dynamic_cast<CMessageLogLine*>(list->GetHeadNode()->element);
  auto* notice = dynamic_cast<CMessageLogLine*>(list->GetTailNode()->element);
  ASSERT_TRUE(typed && notice);
  // A point well inside the line, since a line answers only clicks within its own area.
  const auto at = [](CMessageLogLine& line) { return CPoint{line.x + 30, line.y + 2}; };

  // A notice swallows the right click without a window; a message opens its type's setup.
  CPoint p = at(*notice);
  EXPECT_EQ(notice->HandleEvent(*Input(_CQZEVT_MOUSERBUP_, p.x, p.y)), 3);
  EXPECT_EQ(CountOf<CMessageSetupPopup>(), 0);
  // The double click is taken as well, but with no province there is nowhere to scroll to.
  EXPECT_EQ(notice->HandleEvent(*Input(_CQZEVT_MOUSELBDOUBLECLICK_, p.x, p.y)), 3);
  EXPECT_TRUE(scrolls.empty());
  p = at(*typed);
  EXPECT_EQ(typed->HandleEvent(*Input(_CQZEVT_MOUSERBUP_, p.x, p.y)), 3);
  ASSERT_EQ(CountOf<CMessageSetupPopup>(), 1);
  EXPECT_EQ(Newest<CMessageSetupPopup>()->GetType(), ArmyArrive);
  // The window stands over the strip where it opened: its clicks are its own, the strip's keys still work.
  Newest<CMessageSetupPopup>()->SetPosition(p.x - 10, p.y - 10);
  // The strip answers 0 and leaves the click to the window; otherwise a second setup window would
  // open behind the first.
  EXPECT_EQ(ScreenRootHooks().messageLogInput(*Input(_CQZEVT_MOUSERBUP_, p.x, p.y)), 0);
  EXPECT_EQ(CountOf<CMessageSetupPopup>(), 1);
  // Sent straight to the line, past the strip's check for windows on top, so the line still reacts
  // although the setup window covers it.
  EXPECT_EQ(typed->HandleEvent(*Input(_CQZEVT_MOUSELBDOUBLECLICK_, p.x, p.y)), 3);
  EXPECT_EQ(scrolls, (std::vector<std::pair<int32_t, int32_t>>{{1010, 7}}));
  EXPECT_EQ(invalidated, 1);
  // Two hundred pixels higher the point is outside the line, and the event is passed on with 0.
  EXPECT_EQ(typed->HandleEvent(*Input(_CQZEVT_MOUSELBDOUBLECLICK_, p.x, p.y - 200)), 0);
}

// The second box has a go-to button and is the newer one, so it is the first to receive the keys.
// The province -1 stands for none.
TEST_F(Messages, EnterClosesTheNewestBoxAndTheGoToButtonKeepsItOpen) {
  MS::Send2(Tutorial, FRAN, "", "1", "1");
  MS::Send2Goto(TheySlCom, FRAN, "", "2", "2", -1);
  ASSERT_EQ(CountOf<CMessagePopup>(), 2);
  auto* goTo = Newest<CMessageGotoPopup>();
  ASSERT_NE(goTo, nullptr);
  // The box is drawn once before keys are sent to it.
  goTo->Draw(0);
  // Without a province the map takes province 1; pressed twice, the box stays.
  EXPECT_EQ(Key(' '), 3);
  EXPECT_EQ(Key(' '), 3);
  EXPECT_EQ(scrolls, (std::vector<std::pair<int32_t, int32_t>>{{10, 7}, {10, 7}}));
  EXPECT_EQ(CountOf<CMessagePopup>(), 2);
  // A multiplayer game with the chat line open: the keys are the chat's.
  multiplayer = chatOpen = true;
  EXPECT_EQ(Key(13), 0);
  EXPECT_EQ(Key(' '), 0);
  EXPECT_EQ(CountOf<CMessagePopup>(), 2);
  chatOpen = false;
  // One key closes one box: the go-to box goes and the older one stays, as the next two checks
  // show.
  Key(13);
  ASSERT_EQ(CountOf<CMessagePopup>(), 1);
  EXPECT_EQ(Newest<CMessageGotoPopup>(), nullptr);
  // A right click on the box opens the setup of its type and the box keeps its text.
  CMessagePopup* box = Newest<CMessagePopup>();
  const std::string text = Columns(*box);
  // Forty pixels in from the corner is inside the box and picks its area rather than its edge.
  EXPECT_EQ(Offer(*Input(_CQZEVT_MOUSERBUP_, box->GetX() + 40, box->GetY() + 40)), 3);
  EXPECT_EQ(CountOf<CMessageSetupPopup>(), 1);
  EXPECT_EQ(Columns(*box), text);
}

// The first box pauses and the second does not. Closing as Enter would takes one call per frame:
// the first call leaves both open, the second closes the plain box, the third the pausing one, and
// only then does the clock run again.
TEST_F(Messages, APausingBoxPausesSinglePlayAndHeadlessRunsCloseBoxesAsEnterWould) {
  ApplyChoice(Tutorial, MessageChoice::Pause);
  MS::Send2(Tutorial, FRAN, "", "1", "1");
  EXPECT_FALSE(EventHooks().mainInterfacePause.AllowsGameTicks());
  // The choice is read when a box opens. Changing it now affects the second box alone; the first
  // keeps its hold on the clock.
  ApplyChoice(Tutorial, MessageChoice::Box);
  MS::Send2(Tutorial, FRAN, "", "2", "2");
  ASSERT_EQ(OpenMessagePopupCount(), 2);
  CloseMessagePopupsAsEnter();
  EXPECT_EQ(OpenMessagePopupCount(), 2);
  CloseMessagePopupsAsEnter();
  EXPECT_EQ(OpenMessagePopupCount(), 1) << "the pausing box holds one frame more";
  CloseMessagePopupsAsEnter();
  EXPECT_EQ(OpenMessagePopupCount(), 0);
  EXPECT_TRUE(EventHooks().mainInterfacePause.AllowsGameTicks());
}

// The number given with the question comes back as the value of the answer event, so whoever asked
// can tell which question was answered. Both buttons are tried, each with a new box and an empty
// queue.
TEST_F(Messages, TheQuestionBoxAnswersItsIdToTheLocalCountryOnThisMachineOnly) {
  for (const uint32_t answer : {uint32_t(_CQZEVT_QUESTIONBOX_OK_), uint32_t(_CQZEVT_QUESTIONBOX_CANCEL_)}) {
    SCOPED_TRACE(answer);
    // Removes what the previous round queued, so that the list compared below holds this round's
    // answer alone.
    GetScheduler().Clear();
    NetHooks().questionBox("QUIT", 7);
    CQuestionBox* box = Newest<CQuestionBox>();
    ASSERT_NE(box, nullptr);
    // The box finds its texts from the key with a suffix: "QUIT" gives "QUIT_HEADER" for the first
    // section.
    EXPECT_EQ(ColumnText(*box, 0), TextDatabase().GetText("QUIT_HEADER"));
    EXPECT_FALSE(EventHooks().mainInterfacePause.AllowsGameTicks());
    box->Draw(0);
    // The first button stands for OK and the second for CANCEL.
    CTextButton& button = answer == _CQZEVT_QUESTIONBOX_OK_ ? *box->GetFirstButton() : *box->GetSecondButton();
    Click(button);
    EXPECT_EQ(CountOf<CQuestionBox>(), 0);
    EXPECT_TRUE(EventHooks().mainInterfacePause.AllowsGameTicks());
    std::vector<std::pair<uint32_t, uint32_t>> queued;
    // The scheduler may hold other events too, so everything but the two answers is ignored. The
    // cast to a reference throws if an answer is not a value event, which also fails the test.
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() != _CQZEVT_QUESTIONBOX_OK_ && event.GetType() != _CQZEVT_QUESTIONBOX_CANCEL_) return;
      auto& value = dynamic_cast<CValueEvent&>(event);
      EXPECT_EQ(event.GetHeader().target, GetMainInterface()->GetId());
      // A send flag of 0 marks the answer as one for this machine, so it is not passed on to other
      // players.
      EXPECT_EQ(event.sendFlag, 0);
      queued.push_back({event.GetType(), value.GetData().value});
    });
    // Compares the whole list, so a second answer or one with the wrong number fails as well.
    EXPECT_EQ(queued, (std::vector<std::pair<uint32_t, uint32_t>>{{answer, 7}}));
  }
  // A multiplayer game runs on while the question is open.
  multiplayer = true;
  NetHooks().questionBox("HOST_DROP_MSG_CLIENT", 0);
  EXPECT_TRUE(EventHooks().mainInterfacePause.AllowsGameTicks());
}

// A box lets go of the pause it took however it closes, and of no other: a question left open when its
// game ended must not start the next game's clock under that game's own pausing box.
TEST_F(Messages, ABoxReleasesOnlyTheHoldItTookOnTheGameItPaused) {
  ApplyChoice(Tutorial, MessageChoice::Pause);
  // One flag shared by all boxes and by successive games, which is why a box has to know whether
  // the hold it took is still its own.
  CPauseFlag& pause = EventHooks().mainInterfacePause;
  // Closed by the program while its game is being taken down, then by the player in the next game.
  for (const bool byProgram : {true, false}) {
    SCOPED_TRACE(byProgram ? "closed by the program" : "closed by the player");
    NetHooks().questionBox("QUIT", 0);
    CQuestionBox* question = Newest<CQuestionBox>();
    ASSERT_NE(question, nullptr);
    ASSERT_FALSE(pause.AllowsGameTicks());
    if (byProgram) {
      // The hook now reports no game, as it does while the game is taken down. The box must still
      // release its hold in that state, or the flag would stay paused with nothing left to free
      // it.
      exists = false;  // the game object goes first
      GetScreenRoot()->CloseAllWindows();
      exists = true;
      EXPECT_TRUE(pause.AllowsGameTicks()) << "the box let go of its hold";
      // The first question is gone, so the round needs another for the part below.
      NetHooks().questionBox("QUIT", 0);
      question = Newest<CQuestionBox>();
    }
    // Ending the game's pause and setting the flag anew voids the hold of the open question,
    // although its window is still there.
    EndGamePause();  // the game ends with the question open
    pause.Set(0);       // the next game's interface
    // This message pauses the new game with a hold of its own, which the old question must not
    // take away when it closes.
    MS::Send2(Tutorial, FRAN, "", "1", "1");
    ASSERT_FALSE(pause.AllowsGameTicks());
    question->Draw(0);
    Click(*question->GetSecondButton());
    EXPECT_FALSE(pause.AllowsGameTicks()) << "the old question holds nothing in this game";
    // Closing the pausing box releases the last valid hold, so the clock runs again. If the old
    // question had released it earlier, the check before this one would have failed.
    Key(CMessagePopup::CloseKey);
    EXPECT_EQ(OpenMessagePopupCount(), 0);
    EXPECT_TRUE(pause.AllowsGameTicks());
  }
}

// The window works on the live type table: a click changes the choice at once, and CANCEL writes
// back the choice found when the window opened.
TEST_F(Messages, TheSetupWindowAppliesAChoiceAtOnceAndCancelTakesItBack) {
  OpenMessageSetupPopup(ArmyArrive, 100, 100);
  CMessageSetupPopup* setup = Newest<CMessageSetupPopup>();
  ASSERT_NE(setup, nullptr);
  // The integer division rounds down to a multiple of eight: a width of 203, for example, would
  // become 200.
  EXPECT_EQ(setup->GetWidth(), CMessageSetupPopup::Width / 8 * 8) << "whole tiles";
  EXPECT_EQ(setup->GetRadios()->GetCount(), 4u);
  // The choice preselected is the type's current one, which is Log by default for this type.
  EXPECT_EQ(setup->GetRadios()->selected, MessageChoice::Log);
  setup->Draw(0);
  // The box choice at once, then CANCEL: the type as it was.
  CRadioButton* box = nullptr;
  for (auto* node = setup->GetRadios()->buttons.GetHeadNode(); node; node = node->next)
    if (auto* radio = dynamic_cast<CRadioButton*>(node->element); radio && radio->id == MessageChoice::Box) box = radio;
  ASSERT_NE(box, nullptr);
  Click(*box);
  EXPECT_EQ(ChoiceOf(ArmyArrive), MessageChoice::Box);
  // DEFAULT also works at once and leaves the window open.
  Click(*setup->GetDefault());
  EXPECT_EQ(ChoiceOf(ArmyArrive), MessageChoice::Log);
  // Chosen again so that CANCEL has something to undo: Log at opening, Box now, Log again after
  // the click.
  Click(*box);
  Click(*setup->GetCancel());
  EXPECT_EQ(CountOf<CMessageSetupPopup>(), 0);
  EXPECT_EQ(ChoiceOf(ArmyArrive), MessageChoice::Log);
  // A type without a box offers only the box choices.
  OpenMessageSetupPopup(PeaceProp, 100, 100);
  EXPECT_EQ(Newest<CMessageSetupPopup>()->GetRadios()->GetCount(), 2u);
  // An unknown type opens no window, so the count stays at the one opened just before.
  OpenMessageSetupPopup(CMessageType::Count, 100, 100);
  EXPECT_EQ(CountOf<CMessageSetupPopup>(), 1);
}

// The rest of the program sends its messages through these slots. Country messages go through one
// general slot that picks the sender from the type's table entry, while the others are bound to a
// particular sender.
TEST_F(Messages, TheWorldsSlotsReachTheSendersByTheTypesTable) {
  // Logging only, so that no box opens and each call can be judged by the line it adds.
  for (uint32_t type : {DeclWar, 8u, 5u, 92u, 2u, 12u}) ApplyChoice(type, MessageChoice::Log);
  CCountryHandlerHooks& handler = CountryHandlerHooks();
  // DECLWAR by its sender (Send1Goto): the line is filled with b alone.
  handler.sendMessage(DeclWar, FRAN, "bad words", "Flanders", nullptr, nullptr, 42);
  EXPECT_EQ(GetMessageLog()->GetEntries().back()->firstTarget, 42);
  // PROVOWNOCC has no sender of its own: two texts and a province make Send2Goto.
  handler.sendMessage(8, FRAN, "", "Paris", "Flanders", nullptr, 0);
  EXPECT_EQ(GetMessageLog()->GetEntries().back()->firstTarget, -1) << "province 0 is none";
  const std::string sample = Lines().back();
  EXPECT_NE(sample.find("Paris"), std::string::npos);
  EXPECT_NE(sample.find("Flanders"), std::string::npos);
  // Counted anew here, so the three calls below must add exactly three lines, one for each slot.
  const size_t before = GetMessageLog()->Count();
  CharacterHooks().sendMessage2(2, FRAN, "", "x", "y");
  CombatHooks().send1Goto(22, FRAN, "", "Rouen", 7);
  // The slot takes no texts, only the country and the province; the line's wording is made on the
  // other side. The province ends up as the line's target.
  CountryHooks().armyDestroyed(FRAN, 101);
  EXPECT_EQ(GetMessageLog()->Count(), before + 3);
  EXPECT_EQ(GetMessageLog()->GetEntries().back()->firstTarget, 101);
}

namespace {

// The sample's own texts, without the fixture's.
class SampleMessages : public Messages {
protected:
  // Runs after the fixture's constructor, so loading the language files again replaces the short
  // fixture texts with the sample's own.
  SampleMessages() { TextDatabase().Load(0); }

  // The marker is what a text contains when its key was not found, so its absence means that each
  // key led to a text.
  static bool Whole(const std::string& text) { return text.find("UNKNOWN STRING WANTED") == std::string::npos; }
};

}  // namespace

// Every type of the sample, shown as a box where it has one: the line, the box's lines and its buttons
// all find their texts, and so do the question boxes.
TEST_F(SampleMessages, EveryBoxAndLineFindsItsTexts) {
  // The general slot is given all four texts and a province for every type, and the sender chosen
  // for the type takes as many as it needs.
  for (uint32_t type = 0; type < CMessageType::Count; ++type) {
    const CMessageType& record = *MessageType(type);
    SCOPED_TRACE(record.key);
    // Only these two kinds can show a box; the others are sent with their log choice, and then no
    // popup may appear.
    const bool boxed = record.kind == MessageKind::OneButton || record.kind == MessageKind::GoTo;
    ApplyChoice(type, boxed ? MessageChoice::Box : MessageChoice::Log);
    const size_t before = GetMessageLog()->Count();
    CountryHandlerHooks().sendMessage(type, FRAN, "a", "b", "c", "d", 101);
    ASSERT_EQ(GetMessageLog()->Count(), before + 1);
    EXPECT_TRUE(Whole(Lines().back())) << Lines().back();
    CMessagePopup* popup = Newest<CMessagePopup>();
    // Popup and kind must agree in both directions. This holds only because each round deletes its
    // popup; a leftover one would be taken for this type's.
    ASSERT_EQ(popup != nullptr, boxed);
    if (!popup) continue;
    EXPECT_TRUE(Whole(Columns(*popup))) << Columns(*popup);
    EXPECT_TRUE(Whole(popup->GetCloseButton()->GetName()));
    // Only the go-to box has the second button, so its label is checked only there.
    if (auto* goTo = dynamic_cast<CMessageGotoPopup*>(popup)) {
      EXPECT_TRUE(Whole(goTo->GetGoToButton()->GetName()));
    }
    delete popup;
  }
  for (const char* key : {"QUIT", "QUITHOST", "QUITCLIENT", "HOST_DROP_MSG_CLIENT"}) {
    SCOPED_TRACE(key);
    NetHooks().questionBox(key, 0);
    CQuestionBox* box = Newest<CQuestionBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Whole(Columns(*box))) << Columns(*box);
    EXPECT_TRUE(Whole(box->GetFirstButton()->GetName()) && Whole(box->GetSecondButton()->GetName()));
    // Removed before the next key, so that the newest question box is the one just asked for.
    delete box;
  }
}

// The boxes of a lost battle, a pregnancy and a birth, with the arguments as the game passes them: each
// name stands where the sentence puts its bearer.
TEST_F(SampleMessages, BattlesAndBirthsNameEachPartyInItsPlace) {
  // Reads the newest popup and deletes it, so each call accounts for exactly one box. When none is
  // open the text is "no box", which shows up in the failed comparison; deleting null does
  // nothing.
  const auto shown = [] {
    CMessagePopup* popup = Newest<CMessagePopup>();
    const std::string text = popup ? Columns(*popup) : "no box";
    delete popup;
    return text;
  };
  // FRAN's attack on Brugge fails: Flanders wins the battle.
  CCountry& flanders = *Countries[FLAN];
  // The event is put together by byte offset and sent to the winner: 121 at offset 20 is the
  // province the text calls Brugge, and FRAN at offset 28 is the beaten side that gets the
  // message.
  RawEvent battle(_CQZEVT_PROVBATTLEWON_, 32, flanders.GetId());
  battle.PutU32(20, 121);
  battle.PutU16(24, 1);
  battle.PutU32(28, FRAN);
  flanders.HandleEvent(battle);
  const std::string beaten = std::string(flanders.GetName()) + " beat us at Brugge";
  EXPECT_EQ(shown(), "Defeat;" + beaten);
  // Only the beginning is compared, since the log line may go on after the place name.
  EXPECT_EQ(Lines().back().substr(0, beaten.size()), beaten);

  // The king's wife is with child by him: the father comes first.
  CCharacter& king = *Countries[FRAN]->GetRuler();
  CCharacter* queen = king.GetSpouse();
  // Both conditions have to hold before the event: without a wife there is no mother, and one
  // already with child would not show a new message.
  ASSERT_NE(queen, nullptr);
  ASSERT_FALSE(queen->IsPregnant());
  CImpregnationEvent conceived(queen->GetId(), queen->GetId(), king.GetId(), EventHooks().Today());
  queen->HandleEvent(conceived);
  const std::string withChild =
      std::string(king.GetName()) + " is to be a father: " + queen->GetName() + " is with child";
  // Box and log have separate texts: the box's sentence ends in a full stop and the log's does
  // not.
  EXPECT_EQ(shown(), "Pregnancy;" + withChild + ".");
  EXPECT_EQ(Lines().back(), withChild);

  // Their daughter is born: father, mother, the child's word and pronoun and her name, as the birth
  // passes them.
  const CTextDatabase& texts = TextDatabase();
  // Sent through the slot with the arguments spelled out, so only the order in the texts is
  // tested. The empty text is the header argument; the five after it are spread over the box's two
  // sentences.
  CharacterHooks().sendMessage5(33, FRAN, "", king.GetName(), queen->GetName(), texts.GetText("FEMALE_CHILD"),
                                texts.GetText("FEMALE_PRONOM"), "Adele");
  const std::string parents = std::string(king.GetName()) + " and " + queen->GetName();
  EXPECT_EQ(shown(), "Birth;" + parents + " have a child;A daughter is born: she is named Adele.");
  EXPECT_EQ(Lines().back(), parents + ": a daughter is born, she is named Adele");
}

// Titles taken abroad: the game names the taker and the title and leaves the third text empty, a vacant
// title having no holder to take it from.
TEST_F(SampleMessages, TitlesTakenAbroadNameTheTakerAndTheTitle) {
  // The taker is foreign to FRAN, which still hears of it: the lines are read from the log FRAN
  // sees.
  CCountry& sweden = *Countries[CountryIdOfTag("SWED")];
  CCharacter& king = *sweden.GetRuler();
  const CTitle& burgundy = *CTitle::Get(BOUR);
  const CTitle& gotaland = *CTitle::Get(CountryIdOfTag("GOTL"));
  // Guards the setup: grabbing and usurping are tried on a held title, claiming on the vacant one.
  ASSERT_NE(burgundy.GetCurrentHolder(), nullptr) << "a title grabbed or usurped has a holder";
  const struct {
    uint32_t command;
    const CTitle& title;
    const char* verb;
  } cases[] = {{_CQZEVT_GRABTITLE_, burgundy, " grabs "},
               {_CQZEVT_USURPTITLE_, burgundy, " usurps "},
               {_CQZEVT_CLAIMTITLE_, gotaland, " claims "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verb);
    // The title is worded with the king as its bearer, so the same call has to be used here to get
    // the same form.
    const std::string expected = king.FormatDisplayName() + c.verb + c.title.FormatHolderTitle(&king);
    // Built by byte offset: the acting country at 20, the character's id at 24 and the title's id
    // at 32. Each id fills eight bytes, which is why the last one ends at the full size of 40.
    RawEvent command(c.command, 40, sweden.GetId());
    command.PutU32(20, sweden.GetCountryId());
    command.PutId(24, king.GetId());
    command.PutId(32, CObjectId(ObjectKind::Title, c.title.GetId()));
    const size_t before = GetMessageLog()->Count();
    sweden.HandleEvent(command);
    ASSERT_EQ(GetMessageLog()->Count(), before + 1);
    EXPECT_EQ(Lines().back(), expected);
  }
}

// Two choices of one day may name the same man: the Holy See's new hand is told once.
TEST_F(SampleMessages, TheHolySeeIsAnnouncedOnceForEachNewController) {
  // Two rulers, neither of whom may be the controller at the start; otherwise the first choice
  // would not be news.
  CCharacter& king = *Countries[GERM]->GetRuler();
  CCharacter& other = *Countries[FRAN]->GetRuler();
  // Sends the choice to the papacy directly, so the announcement happens during the call and can
  // be counted at once.
  const auto choose = [](const CCharacter& controller) {
    CCharacterIdEvent chosen(_CQZEVT_SETPAPALCONTROLLER_, CObjectId(), controller.GetId());
    GetPapacy()->HandleEvent(chosen);
  };
  const size_t before = GetMessageLog()->Count();
  choose(king);
  choose(king);
  ASSERT_EQ(GetMessageLog()->Count(), before + 1);
  EXPECT_EQ(Lines().back(), "The Holy See is in the hand of " + king.FormatDisplayName());
  choose(other);
  // The king was announced before, but another has held the place since, so he is news again. Only
  // the controller of the moment is compared: king, king, other, king makes three lines.
  choose(king);
  EXPECT_EQ(GetMessageLog()->Count(), before + 3);
}

// Texts the game fills with a name and a word of the sample's tables.
TEST_F(SampleMessages, TraitChangesReadAsSentences) {
  // The trait's name comes from the loaded tables, so the test fixes the sentence around it and
  // not the name. The line end belongs to the text itself.
  const char* pneumonia = GetTrait(TRAIT_PNEUMONIA)->GetNameText();
  EXPECT_EQ(FormatPattern(TextDatabase().GetText("EE_CHAR_GAIN_TRAIT"), {"Adele", pneumonia}),
            std::string("Adele gains the trait ") + pneumonia + "\r\n");
  EXPECT_EQ(FormatPattern(TextDatabase().GetText("EE_CHAR_LOSE_TRAIT"), {"Adele", pneumonia}),
            std::string("Adele loses the trait ") + pneumonia + "\r\n");
}

// Every text of the sample's messages file carries exactly the values its sender fills in: the log text
// the log values, the box texts together the box values, in order.
TEST(MessagesFile, EveryTextCarriesItsSendersConversions) {
  // Reads the sample's file itself instead of going through the text database, so the patterns are
  // seen as they are written.
  const std::string path = std::string(VORDANE_FIXTURES) + "/../../data/config/messages.csv";
  // Opened in binary, so the "\r\n" line ends arrive unchanged and are stripped below.
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  std::map<std::string, std::string> texts;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    // The last line may have no line break; it then ends with the file.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t semi = line.find(';');
    // Lines without a ";" hold no text, and those starting with "#" are remarks. A line that has a
    // ";" cannot be empty, so reading its first character is allowed.
    if (semi == std::string::npos || line[0] == '#') continue;
    const size_t next = line.find(';', semi + 1);
    // Takes the first language column only: "KEY;abc;def" has its marks at 3 and 7, which gives
    // three characters, "abc". With no second ";" the length wraps round to a huge number and
    // substr stops at the end of the line.
    texts[line.substr(0, semi)] = line.substr(semi + 1, next - semi - 1);
  }
  // Counts the "%s" in a text and reports any other conversion except "%t", which is the form of
  // address and takes no value. "%t, %s" therefore counts as one. Skipping the letter after each
  // "%" keeps it from being read twice.
  const auto conversions = [](const std::string& text) {
    int n = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '%') {
        EXPECT_TRUE(text[i + 1] == 's' || text[i + 1] == 't') << text;
        n += text[i + 1] == 's';
        ++i;
      }
    return n;
  };
  // The types the table gives no sender that the game posts all the same, and how.
  const std::map<uint32_t, MessageSender> posted = {{8, MessageSender::Send2Goto},
                                                    {19, MessageSender::Send1Goto},
                                                    {70, MessageSender::Send2},
                                                    {71, MessageSender::Send2},
                                                    {95, MessageSender::Send3}};
  for (uint32_t type = 0; type < CMessageType::Count; ++type) {
    const CMessageType& record = *MessageType(type);
    const std::string key = record.key;
    SCOPED_TRACE(key);
    // The list above goes before the table, since for those types the table alone would not tell
    // how many values are filled in.
    const MessageSender sender = posted.contains(type) ? posted.at(type) : SenderOf(type);
    ASSERT_TRUE(texts.contains(key + "_LOG"));
    ASSERT_TRUE(texts.contains(key + "_SETUP"));
    EXPECT_EQ(conversions(texts[key + "_LOG"]), MessageLogArgumentCount(sender));
    if (record.kind == MessageKind::NoBox) continue;
    // The header and up to six lines are filled as one pattern, so only their sum has to match.
    // Send2, for example, puts its three texts in the box and two of them in the log.
    int box = 0;
    for (const char* suffix : {"_HEADER", "_1", "_2", "_3", "_4", "_5", "_6"})
      if (texts.contains(key + suffix)) box += conversions(texts[key + suffix]);
    EXPECT_EQ(box, MessageBoxArgumentCount(sender));
    EXPECT_TRUE(texts.contains(key + "_1") && texts.contains(key + "_BTN1"));
    // A second button label must be there for the go-to kind and must not be there for any other.
    EXPECT_EQ(texts.contains(key + "_BTN2"), record.kind == MessageKind::GoTo);
  }
  // The form of address is put into a text before the values are filled in. A "%s" in it would
  // take the first value and shift all the others by one place.
  EXPECT_EQ(conversions(texts["MESS_MASTERCALL1"]), 0);
  for (const char* key : {"QUIT", "QUITHOST", "QUITCLIENT", "HOST_DROP_MSG_CLIENT"})
    for (const char* suffix : {"_HEADER", "_1", "_BTN1", "_BTN2"})
      EXPECT_TRUE(texts.contains(std::string(key) + suffix)) << key << suffix;
}

// A key in two language files keeps one text of the two, and which one is not defined: the sample's files
// name each key once.
TEST(LanguageFiles, NoKeyIsDefinedTwice) {
  // Maps each key to the file that named it first, so that a failure can name both places.
  std::map<std::string, std::string> seen;
  for (const char* name : CTextDatabase::LanguageFiles) {
    std::string path = std::string(VORDANE_FIXTURES) + "/../../data/" + name;
    // The names in the list use backslashes, which are turned so that the path works on every
    // platform.
    std::replace(path.begin(), path.end(), '\\', '/');
    FILE* file = std::fopen(path.c_str(), "rb");
    // A file that is not there is passed over; the count at the end makes sure that enough were
    // read.
    if (!file) continue;
    std::string bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    for (size_t start = 0; start < bytes.size();) {
      size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      // The key ends at the first ";" or at the end of the line, whichever comes first. In "ABC;x"
      // the mark is at 3 and the line end at 5, so the key is "ABC". When no ";" follows, find
      // gives the largest number and the line end is taken.
      const std::string key = bytes.substr(start, std::min(bytes.find(';', start), end) - start);
      start = end + 1;
      // Whatever stands after this mark in the file is not looked at.
      if (key == "#EOF") break;
      // Passes over blank lines, remarks and lines without a ";", whose supposed key still has the
      // carriage return at its end.
      if (key.size() <= 1 || key[0] == '#' || key.back() == '\r') continue;
      // An existing key is not overwritten, so at points to the earlier entry and the message
      // names its file beside the present one.
      const auto [at, added] = seen.emplace(key, name);
      EXPECT_TRUE(added) << key << " in " << at->second << " and " << name;
    }
  }
  // Without this the test would also pass if none of the files could be opened.
  EXPECT_GT(seen.size(), 1000u);
}

// Damaged copies of the messages file and of config.qz: the game starts on them and every type's
// sender, box and line works within its limits.
TEST_F(Messages, DamagedMessagesFilesAndSettingsLeaveEverySenderWithinItsLimits) {
  FillMessageTypeSlots();
  // Writes a config file with the default values, so that there is a whole one to damage.
  CSettings settings;
  settings.SetDefaults();
  settings.Save();
  const std::string config = dir.Read("config.qz");
  const std::string texts = dir.Read("config/messages.csv");
  ASSERT_FALSE(config.empty());
  CRandom random;
  // The round's number and the shared random source both go into the damage, so the six rounds
  // differ. The two files are always damaged from the whole copies, not from the previous round's
  // result.
  for (int n = 0; n < 6; ++n) {
    dir.Write("config/messages.csv", Damaged(texts, n, random));
    dir.Write("config.qz", Damaged(config, n, random));
    TextDatabase().Load(0);
    CSettings loaded;
    loaded.Load();
    // Each type goes through senders that may not be its own, with the most texts at hand, because
    // damaged patterns can ask for more or other values than a type normally takes.
    for (uint32_t type = 0; type < CMessageType::Count; ++type) {
      MS::Send5(type, FRAN, "a", "b", "c", "d", "e", "f");
      MS::Send4Goto(type, FRAN, "a", "b", "c", "d", "e", 101);
      MS::SendText(type, FRAN, "a");
    }
    // However long a damaged text has become, a line in the log is cut at LineLimit.
    for (const auto& entry : GetMessageLog()->GetEntries()) EXPECT_LE(entry->text.size(), MS::LineLimit);
    // Boxes pile up by the type and would carry over into the next round.
    for (CWindow* window : Windows()) delete window;
    // The loaded settings may have changed the types' choices, so the next round starts from the
    // defaults again.
    for (uint32_t type = 0; type < CMessageType::Count; ++type) RestoreDefaults(type);
  }
  // Shows that some lines did get through, so the length check above had something to look at.
  EXPECT_EQ(GetMessageLog()->Count() > 0, true);
}

TEST(MessageSettingsLayout, FourHeadingsAndEveryTypeFromEightOnceInTheScreensOrder) {
  using Screen = CMessageSettingsScreen;
  // The layout is a fixed table closed by an End record. Headings and rows are split into two
  // lists here, each keeping the order on the screen.
  std::vector<uint32_t> rows;
  std::vector<std::string> headings;
  const Screen::CLayoutRecord* record = Screen::Layout();
  for (; record->kind != Screen::End; ++record) {
    if (record->kind == Screen::Heading)
      headings.push_back(record->key);
    else
      rows.push_back(record->type);
  }
  // The closing record must be the table's last one; an earlier End would cut off the rows after
  // it.
  EXPECT_EQ(record - Screen::Layout(), ptrdiff_t(Screen::LayoutSize - 1));
  EXPECT_EQ(headings, (std::vector<std::string>{"HEADER_CHARACTER", "HEADER_ECONOMICAL", "HEADER_DIPLOMATIC",
                                                "HEADER_BATTLES_AND_MILITARY"}));
  ASSERT_EQ(rows.size(), 95u);
  EXPECT_EQ(std::vector<uint32_t>(rows.begin(), rows.begin() + 4), (std::vector<uint32_t>{24, 25, 26, 27}));
  // Places 17 to 20 in the list, where the order on the screen leaves the order of the type
  // numbers.
  EXPECT_EQ(std::vector<uint32_t>(rows.begin() + 17, rows.begin() + 21), (std::vector<uint32_t>{41, 92, 81, 91}));
  EXPECT_EQ(std::vector<uint32_t>(rows.end() - 4, rows.end()), (std::vector<uint32_t>{14, 15, 22, 23}));
  std::vector<uint32_t> sorted = rows;
  std::sort(sorted.begin(), sorted.end());
  // Together with the count of 95 this proves that there is no gap and no repeat: sorted, the
  // first row is type 8 and the last is 102. The types below 8 have no row.
  for (uint32_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], i + 8);
}

// The screen changes the live type table at each click and writes the settings record only on OK.
// Its answers tell the cases apart: 3 when a click was taken and the screen stays, 1 when it
// closed.
TEST_F(Messages, TheSettingsScreenAppliesChoicesAndCancelTakesBackEveryType) {
  // A settings object of its own, so the record written by OK can be examined.
  SettingsSlot() = std::make_unique<CSettings>();
  CSettingsRecord& record = GetSettings()->record;
  // Seven is neither of the flag values 0 and 1, so an entry that still reads 7 was never written.
  std::memset(record.showMessage, 7, sizeof record.showMessage);
  CMessageSettingsScreen& screen = CMessageSettingsScreen::Get();
  // Drawing after opening gives the buttons their places, which the clicks below depend on.
  const auto open = [&] {
    screen.Open(200, 100, 404, 480);
    screen.Draw(0);
  };
  // The events go to the screen directly and not through the root's windows, because the answer
  // wanted is the screen's own.
  const auto click = [&](CControl& button) {
    const int32_t x = button.GetX() + button.GetWidth() / 2, y = button.GetY() + button.GetHeight() / 2;
    screen.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    return screen.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  };
  // Marks the row in the list and then sends a mouse move, as the screen takes notice of a new
  // selection only while handling an event. The move's position does not matter.
  const auto select = [&](uint32_t type) {
    for (auto* node = screen.GetList()->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CMessageSettingsRow*>(node->element); row && row->messageType == int32_t(type))
        screen.GetList()->selected = row;
    screen.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 0, 0));
  };

  // OK before any row was chosen: closed, the record untouched; DEFAULT does nothing but press.
  open();
  EXPECT_EQ(click(*screen.GetDefault()), 3);
  EXPECT_EQ(screen.GetSelectedType(), -1);
  EXPECT_EQ(click(*screen.GetOk()), 1);
  EXPECT_EQ(record.showMessage[40], 7);

  // A type without a box offers only the box choices; another offers all four again.
  open();
  // Hidden and Log are disabled for this type, which leaves the two choices that show a box.
  select(56);
  EXPECT_EQ(screen.GetSelectedType(), 56);
  EXPECT_TRUE(screen.GetRadio(MessageChoice::Hidden)->disabled && screen.GetRadio(MessageChoice::Log)->disabled);
  select(40);
  EXPECT_FALSE(screen.GetRadio(MessageChoice::Hidden)->disabled || screen.GetRadio(MessageChoice::Log)->disabled);
  EXPECT_EQ(screen.GetRadios()->selected, MessageChoice::Log);
  // Drawn again after the selection, before a radio button is clicked.
  screen.Draw(0);
  click(*screen.GetRadio(MessageChoice::Pause));
  EXPECT_EQ(ChoiceOf(40), MessageChoice::Pause);
  // A setup window's change meanwhile goes back with CANCEL too.
  ApplyChoice(1, MessageChoice::Hidden);
  EXPECT_EQ(click(*screen.GetCancel()), 1);
  EXPECT_EQ(ChoiceOf(40), MessageChoice::Log);
  EXPECT_EQ(ChoiceOf(1), MessageChoice::Pause);

  // OK after a choice: every type's flags into the record.
  open();
  select(40);
  screen.Draw(0);
  click(*screen.GetRadio(MessageChoice::Box));
  EXPECT_EQ(click(*screen.GetOk()), 1);
  // The Box choice means both flags: the message is shown and it pops up. Type 26 was not touched,
  // yet its 7 has become 0, so OK writes every type and not only the selected one.
  EXPECT_EQ(record.popupMessage[40], 1);
  EXPECT_EQ(record.showMessage[40], 1);
  EXPECT_EQ(record.showMessage[26], 0);
  // The screen is a single shared object that outlives the test, so it is closed before the
  // settings it worked with are taken away.
  screen.Close();
  SettingsSlot().reset();
}

}  // namespace message_system_test
}  // namespace
