/*
 * Reads db/buttons.txt into a set of numbered button slots and checks what the reader keeps,
 * reports and drops, and how the buttons answer clicks, hotkeys, ticks and a tutorial game. A
 * button is held in two places at once: in its slot of the set and in the screen root's list,
 * through which the tests send their input. The root is therefore created before a set is read,
 * and the set normally goes before the root; one test turns that order round. Hooks, input state
 * and message records are global, so they are put back after each test.
 */
#include "ui/interface_buttons.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "core/object_id.h"
#include "core/script_errors.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/simple_event.h"
#include "gfx/cached_image.h"
#include "gfx/font.h"
#include "gfx/gfx_support.h"
#include "gfx/handler_group.h"
#include "gfx/input_listener.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/keywords.h"
#include "support/sample_world.h"
#include "ui/ui_hooks.h"

namespace {
namespace interface_buttons_test {

namespace {

// Keeps the ids in the order of the calls, repeats included, so a test can check who was called
// and how often.
struct RecordingListener : CButtonListener {
  void OnButton(uint32_t id) override { ids.push_back(id); }
  std::vector<uint32_t> ids;
};

// The sample world on a 1024 x 768 null display with its texts and fonts, and the program's screen root,
// which the buttons join.
class InterfaceButtons : public DisplayTest {
protected:
  void SetUp() override {
    CopySampleWorld(dir);
    ASSERT_TRUE(StartDisplay(0x07E0, 1024, 768));
    EnsureKeywordDictionary();
    TextDatabase().Load(0);
    FillFontSlots();
    LoadStaticFonts();
    // The input state is global; a mouse button left down by another test would otherwise look
    // held here.
    InputState() = CInputState{};
    // The hook called next is one of the slots filled here, so the order of these two lines
    // matters.
    FillScreenRootSlots();
    ShellHooks().createScreenRoot();
    NullPlatformMessageBox().ResetRecord();
    errorsBefore = ScriptErrorCount();
  }
  void TearDown() override {
    // The set goes while the root still exists, so its buttons can leave the root's list. The
    // glyphs and the font registry are released through the shell hooks, so the hooks are emptied
    // only after that.
    set.reset();
    ShellHooks().deleteScreenRoot();
    for (const CStaticFont& font : kStaticFonts) ShellHooks().freeInlineGlyphs(font);
    ShellHooks().deleteFontRegistry();
    ShellHooks() = CShellHooks{};
    UiHooks() = CUiHooks{};
    InputState() = CInputState{};
    NullPlatformMessageBox().ResetRecord();
    DisplayTest::TearDown();
  }

  // Replaces the file with the given text and reads it into a new set. The old set goes first, so
  // the root never holds buttons of both, and the message record and error base start afresh, so
  // the counts belong to this text alone.
  CInterfaceButtons& Read(const std::string& text) {
    set.reset();
    dir.Write("db/buttons.txt", text);
    NullPlatformMessageBox().ResetRecord();
    errorsBefore = ScriptErrorCount();
    set = std::make_unique<CInterfaceButtons>(CInterfaceButtons::DefaultFile);
    return *set;
  }
  // Reads db/buttons.txt as it is now, which is the sample unless a test has changed or removed
  // it. Unlike Read, it leaves the message and error counts running, and it builds the new set
  // before the old one is released.
  CInterfaceButtons& ReadSample() {
    set = std::make_unique<CInterfaceButtons>(CInterfaceButtons::DefaultFile);
    return *set;
  }
  // For filled slots only: an empty slot is reported as a failure, but the reference returned for
  // it cannot be used.
  InterfaceButton& Button(int32_t id) {
    InterfaceButton* button = set->GetButton(id);
    EXPECT_NE(button, nullptr) << "button " << id;
    return *button;
  }
  std::vector<int32_t> FilledSlots() const {
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < CInterfaceButtons::SlotCount; ++id)
      if (set->GetButton(id)) ids.push_back(id);
    return ids;
  }
  static uint32_t RootButtonCount() { return GetScreenRoot()->GetButtons().Count(); }
  // Counts from the base taken in SetUp or by the last Read, since the program's own counter runs
  // on from test to test.
  uint32_t Errors() const { return ScriptErrorCount() - errorsBefore; }

  // Offered to the screen root's buttons, as the root offers input in a running game.
  static int Offer(uint32_t type, int32_t x, int32_t y, uint32_t key = 0) {
    CInputEvent event(type, BroadcastObjectId);
    event.GetData().x = x;
    event.GetData().y = y;
    event.GetData().key = key;
    return GetScreenRoot()->GetButtons().HandleEvent(event);
  }
  // Move, press and release come at one point, so the press and the release meet the same button.
  static void Click(int32_t x, int32_t y) {
    Offer(_CQZEVT_MOUSEMOVE_, x, y);
    Offer(_CQZEVT_MOUSELBDOWN_, x, y);
    Offer(_CQZEVT_MOUSELBUP_, x, y);
  }
  // Time for the buttons is the number of these events, not real time, so a test decides exactly
  // how long a button is held.
  static void Tick() {
    CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
    GetScreenRoot()->GetButtons().HandleEvent(tick);
  }
  // Entry i of the result belongs to button first + i.
  std::vector<bool> DownStates(int32_t first, int32_t last) {
    std::vector<bool> down;
    for (int32_t id = first; id <= last; ++id) down.push_back(Button(id).IsDown());
    return down;
  }

  std::unique_ptr<CInterfaceButtons> set;
  uint32_t errorsBefore = 0;
};

// The map-mode strips stand together at the left edge; tab i of the strip is 44 wide from x 4 + 48 i.
constexpr int32_t kStripY = 640;
// Tab i belongs to button 17 + i. Tab 2 begins at 4 + 96 = 100, so its centre is at 122, and a
// click there belongs to button 19.
int32_t TabCentre(int32_t tab) { return 4 + 48 * tab + 22; }
// The middle row of the sample's map-mode strip, 8 pixels high.
int32_t StripMiddle() { return kStripY + 4; }

}  // namespace

TEST(ButtonNames, AreFoundWithoutRegardToCaseAndOnlyWhole) {
  // A prefix, a trailing blank, a bare number, an empty name and null all give -1, the answer for
  // no match.
  const struct {
    const char* name;
    int32_t id;
  } cases[] = {
      {"BUTTON_ZOOM_IN", 0},
      {"button_zoom_in", 0},
      {"Button_MapMode_Type_C", 19},
      {"BUTTON_SPLIT_ARMY", 4},
      {"BUTTON_EXIT_ORBANIS", 15},
      {"BUTTON_EDITOR_DELETE", 32},
      {"BUTTON_ZOOM", -1},
      {"BUTTON_ZOOM_IN ", -1},
      {"BUTTON_MAPMODE_TYPE_F", -1},
      {"2", -1},
      {"", -1},
      {nullptr, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "null");
    EXPECT_EQ(ButtonIdFromName(c.name), c.id);
  }
}

TEST_F(InterfaceButtons, TheSampleFileFillsItsSlotsWithoutAScriptError) {
  ReadSample();
  EXPECT_EQ(Errors(), 0u);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_EQ(FilledSlots(), (std::vector<int32_t>{0, 1, 6, 8, 10, 12, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}));
  // One entry for each filled slot: the icons do not join the root's list as buttons of their own.
  EXPECT_EQ(RootButtonCount(), 18u);

  using Kind = InterfaceButton::Kind;
  // Hotkeys are character codes, except that function key n is 256 - n: 253 is F3 and 249 is F7.
  // Each map-mode button lists the other four in its up list and never itself.
  const struct {
    int32_t id;
    Kind kind;
    int32_t hotkey;
    int32_t width;  // of one frame
    std::vector<int32_t> up;
  } expected[] = {
      {0, Kind::Press, '+', 32, {}},
      {1, Kind::Press, '-', 32, {}},
      {10, Kind::Hold, -1, 32, {}},
      {12, Kind::Generic, 's', 96, {}},
      {14, Kind::Press, 246, 32, {}},
      {16, Kind::Press, 247, 32, {}},
      {17, Kind::Press, 253, 244, {18, 19, 20, 21}},
      {18, Kind::Press, 252, 244, {17, 19, 20, 21}},
      {19, Kind::Press, 251, 244, {17, 18, 20, 21}},
      {20, Kind::Press, 250, 244, {17, 18, 19, 21}},
      {21, Kind::Press, 249, 244, {17, 18, 19, 20}},
      {22, Kind::Press, 'a', 16, {}},
      {23, Kind::Press, 'u', 16, {}},
      {24, Kind::Press, 'c', 16, {}},
      {25, Kind::Press, -1, 32, {}},
      {26, Kind::Press, -1, 32, {}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.id);
    InterfaceButton& button = Button(e.id);
    EXPECT_EQ(button.GetKind(), e.kind);
    EXPECT_EQ(button.GetButtonId(), e.id);
    EXPECT_EQ(button.hotkey, e.hotkey);
    EXPECT_EQ(button.GetFrameCount(), 4);
    EXPECT_EQ(button.GetWidth(), e.width);
    std::vector<int32_t> up;
    for (auto it = button.GetUpList().Begin(); !it.IsEnd(); it.PostIncrement()) up.push_back(it.GetElement());
    EXPECT_EQ(up, e.up);
    // Every picture and text is there: no placeholder, no unknown key.
    EXPECT_NE(std::string(button.GetImageName()), "gfx\\dummy.bmp");
    ASSERT_TRUE(button.HasIcon());
    EXPECT_NE(std::string(button.GetIcon().GetImageName()), "gfx\\dummy.bmp");
    // A generic button carries the empty icon and shows a written caption instead, so its icon
    // need not match the width of the face.
    if (e.kind != Kind::Generic) {
      EXPECT_EQ(button.GetIcon().GetWidth(), e.width);
    }
    for (const char* text : {button.GetUpperText(), button.GetLowerText()}) {
      EXPECT_STRNE(text, "");
      EXPECT_STRNE(text, CTextDatabase::UnknownText);
    }
    // A button that has just been read stays off the screen until it is given a home position and
    // shown.
    EXPECT_EQ(button.GetX(), InterfaceButton::Hidden);
    EXPECT_EQ(button.GetIcon().GetY(), InterfaceButton::Hidden);
  }
  EXPECT_STREQ(Button(0).GetUpperText(), TextDatabase().GetText("BTN_ZOOM_IN"));
  EXPECT_STREQ(Button(0).GetLowerText(), TextDatabase().GetText("BTN_ZOOM_IN_DESC"));
  EXPECT_TRUE(Button(12).IsTextButton());
  EXPECT_STREQ(Button(12).GetIcon().GetImageName(), InterfaceButton::EmptyIcon);
}

TEST_F(InterfaceButtons, TheCaptionOfAGenericButtonIsWrittenIntoItsOwnCopyOfTheFace) {
  ReadSample();
  InterfaceButton& generic = Button(12);
  CGraphicElement plain("gfx\\interface\\button area\\face_wide.bmp");
  // The caption is drawn into the picture itself. In a picture shared with other elements it would
  // appear on each of them.
  ASSERT_NE(generic.GetImage(), plain.GetImage()) << "a private copy";
  int differing = 0;
  for (int y = 0; y < plain.GetHeight(); ++y)
    for (int x = 0; x < plain.GetImage()->GetWidth(); ++x)
      differing += PixelOf(*generic.GetImage(), x, y) != PixelOf(*plain.GetImage(), x, y);
  // A loose bound on purpose, so the result does not hang on the exact shape of the letters.
  EXPECT_GT(differing, 20);
}

TEST_F(InterfaceButtons, ShortcutsAreTheNamedKeysOrTheFirstCharacter) {
  // Named keys are found without regard to case, but a single character keeps its own: Q stays
  // 'Q'. There is no key named f11, so its first character 'f' counts. Characters are taken as
  // signed: 0xE9 is 233, and 233 - 256 gives -23. An empty string gives -1, no hotkey.
  const struct {
    const char* value;
    int32_t hotkey;
  } cases[] = {
      {"enter", 13}, {"ESC", 14}, {"Del", 7},        {"f1", 255},  {"F10", 246},   {"f10", 246}, {"f5", 251},
      {"x", 'x'},    {"Q", 'Q'},  {"\"quit\"", 'q'}, {"f11", 'f'}, {"\"+\"", '+'}, {"\"\"", -1}, {"\"\xE9t\xE9\"", -23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Read(std::string("press = { id = BUTTON_ZOOM_IN shortcut = ") + c.value + " }\r\n");
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(Button(0).hotkey, c.hotkey);
  }
}

TEST_F(InterfaceButtons, EachReaderMessageAndWhatIsKeptAfterIt) {
  // An unknown field ends its block, and reading goes on at the top level. If only the closing
  // brace is left, that brace is passed over without an error and the next block is read. If
  // another field follows, it is an unknown top-level keyword: a second error, which ends the
  // file, so BUTTON_ZOOM_OUT is never reached. The button begun before the error is kept in both
  // cases.
  const struct {
    const char* name;
    const char* text;
    uint32_t errors;
    const char* lastMessage;  // null: none
    std::vector<int32_t> filled;
  } cases[] = {
      {"a kind without its brace is passed over",
       "press = BUTTON_ZOOM_IN\r\npress = { id = BUTTON_ZOOM_OUT }\r\n",
       1,
       "(No Left Curly)",
       {1}},
      {"an unknown top-level keyword ends the file",
       "press = { id = BUTTON_ZOOM_IN }\r\nbutton = { id = BUTTON_MERGE }\r\npress = { id = BUTTON_ZOOM_OUT }\r\n",
       1,
       "(Unexpected field)",
       {0}},
      {"an unknown field as the last of its block",
       "press = { id = BUTTON_ZOOM_IN colour = red }\r\npress = { id = BUTTON_ZOOM_OUT }\r\n",
       1,
       "(InterfaceButton : Unexpected Field)",
       {0, 1}},
      {"what follows an unknown field is read at the top level",
       "press = { id = BUTTON_ZOOM_IN colour = red shortcut = x }\r\npress = { id = BUTTON_ZOOM_OUT }\r\n",
       2,
       "(Unexpected field)",
       {0}},
      {"a field without '='",
       "press = { id = BUTTON_ZOOM_IN shortcut }\r\npress = { id = BUTTON_ZOOM_OUT }\r\n",
       1,
       "(InterfaceButton : Unexpected Field)",
       {0, 1}},
      {"a block where a word belongs is passed over",
       "press = { id = BUTTON_ZOOM_IN upper = { A B } lower = KEY }\r\npress = { id = BUTTON_ZOOM_OUT }\r\n",
       1,
       "(InterfaceButton : Unexpected Field)",
       {0, 1}},
      {"a value that closes the block",
       "press = { id = BUTTON_ZOOM_IN upper = }\r\npress = { id = BUTTON_ZOOM_OUT }\r\n",
       1,
       "(InterfaceButton : Unexpected Field)",
       {0, 1}},
      {"an unknown name is dropped",
       "press = { id = BUTTON_NOTHING }\r\npress = { id = BUTTON_ZOOM_OUT }\r\n",
       1,
       "(InterfaceButton : Unknown button)",
       {1}},
      {"ids 2 and 3 have no name",
       "press = { id = 2 }\r\npress = { id = 3 }\r\n",
       2,
       "(InterfaceButton : Unknown button)",
       {}},
      {"a block without id is dropped",
       "press = { shortcut = x }\r\npress = { id = BUTTON_ZOOM_OUT }\r\n",
       1,
       "(InterfaceButton : No id)",
       {1}},
      {"a second block of one id replaces the first",
       "press = { id = BUTTON_ZOOM_IN shortcut = a }\r\nhold = { id = button_zoom_in shortcut = b }\r\n",
       1,
       "(InterfaceButton : Second block of one id)",
       {0}},
      {"a block open at the end of the file", "press = { id = BUTTON_ZOOM_IN shortcut = x", 0, nullptr, {0}},
      {"a stray brace at the top level", "}\r\npress = { id = BUTTON_ZOOM_IN }\r\n", 0, nullptr, {0}},
      {"an empty file", "", 0, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read(c.text);
    EXPECT_EQ(Errors(), c.errors);
    // Each script error shows one message box, so both counts must agree.
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), int(c.errors));
    if (c.lastMessage) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.lastMessage), std::string::npos);
    }
    EXPECT_EQ(FilledSlots(), c.filled);
    // Dropped and replaced buttons have left the screen root.
    EXPECT_EQ(RootButtonCount(), c.filled.size());
  }
  // The replacing block is the one kept.
  Read("press = { id = BUTTON_ZOOM_IN shortcut = a }\r\nhold = { id = button_zoom_in shortcut = b }\r\n");
  EXPECT_EQ(Button(0).GetKind(), InterfaceButton::Kind::Hold);
  EXPECT_EQ(Button(0).hotkey, 'b');
  // The block given for upper is skipped whole, so that key stays empty, and lower after it is
  // still read.
  Read("press = { id = BUTTON_ZOOM_IN upper = { A B } lower = KEY }\r\n");
  EXPECT_STREQ(Button(0).GetUpperKey(), "");
  EXPECT_STREQ(Button(0).GetLowerKey(), "KEY");
}

TEST_F(InterfaceButtons, AMissingFileIsReportedAndLeavesEverySlotEmpty) {
  std::filesystem::remove(dir.Path() / "db" / "buttons.txt");
  // Read would write the file again, so the plain reading is used here.
  ReadSample();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("buttons.txt"), std::string::npos);
  EXPECT_TRUE(FilledSlots().empty());
  EXPECT_EQ(RootButtonCount(), 0u);
}

TEST_F(InterfaceButtons, OnlyIdsOfTheTableHaveSlots) {
  Read("press = { id = BUTTON_ZOOM_IN }\r\npress = { id = BUTTON_EDITOR_DELETE }\r\n");
  // 32 is the last id with a slot and 33 the first without one. Enabling or disabling an id
  // outside the table must do nothing, even at the ends of the integer range.
  for (const int32_t id : {-1, 33, 34, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(set->GetButton(id), nullptr);
    set->EnableButton(id);
    set->DisableButton(id);
  }
  EXPECT_NE(set->GetButton(0), nullptr);
  EXPECT_NE(set->GetButton(32), nullptr);
}

TEST_F(InterfaceButtons, TextsAreCutToTheirFields) {
  const std::string longKey(600, 'K');
  // The field keeps 255 characters and a closing zero. The shortened key is not in the text
  // database and gives the text for unknown keys, while an empty key gives an empty text.
  Read("press = { id = BUTTON_ZOOM_IN upper = " + longKey + " lower = \"\" }\r\n");
  EXPECT_EQ(std::string(Button(0).GetUpperKey()), std::string(255, 'K'));
  EXPECT_STREQ(Button(0).GetUpperText(), CTextDatabase::UnknownText);
  EXPECT_STREQ(Button(0).GetLowerText(), "");
}

TEST_F(InterfaceButtons, AMapModeClickKeepsItDownAndReleasesTheOthersAPlainClickComesUp) {
  ReadSample();
  RecordingListener listener;
  for (int32_t id = 17; id <= 21; ++id) {
    Button(id).SetListener(&listener);
    Button(id).SetHomePosition(0, kStripY);
    Button(id).Show();
  }
  Button(0).SetListener(&listener);
  Button(0).SetHomePosition(10, 60);
  Button(0).Show();
  EXPECT_EQ(Button(19).GetIcon().GetY(), kStripY) << "the icon goes with its button";

  // All five stand at one place; only a tab is opaque, so the click finds its own button.
  Click(TabCentre(2), StripMiddle());
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{19}));
  EXPECT_EQ(DownStates(17, 21), (std::vector<bool>{false, false, true, false, false}));
  Click(TabCentre(0), StripMiddle());
  EXPECT_EQ(DownStates(17, 21), (std::vector<bool>{true, false, false, false, false}));
  // Through the hotkey (F7) as well.
  Offer(_CQZEVT_KEYUP_, 0, 0, 249);
  EXPECT_EQ(DownStates(17, 21), (std::vector<bool>{false, false, false, false, true}));

  // Button 0 is 32 wide and stands at (10, 60), so this is 16 pixels inside it in both directions.
  Click(26, 76);
  // The list runs on over the whole test: two tab clicks, the hotkey and the plain button. The
  // click after HideAll must therefore leave it at four.
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{19, 17, 21, 0}));
  EXPECT_TRUE(Button(0).IsUp());

  set->HideAll();
  EXPECT_EQ(Button(19).GetX(), InterfaceButton::Hidden);
  EXPECT_EQ(Button(19).GetIcon().GetX(), InterfaceButton::Hidden);
  Click(TabCentre(2), StripMiddle());
  EXPECT_EQ(listener.ids.size(), 4u) << "hidden buttons take no clicks";
}

TEST_F(InterfaceButtons, UpListsPassOverIdsWithoutAButton) {
  Read(
      "press = { id = BUTTON_MAPMODE_TYPE_A up = { BUTTON_MAPMODE_TYPE_B, , nothing { x } BUTTON_EDITOR_CITY "
      "BUTTON_MAPMODE_TYPE_C } }\r\npress = { id = BUTTON_MAPMODE_TYPE_B }\r\npress = { id = BUTTON_MAPMODE_TYPE_C "
      "up = BUTTON_MAPMODE_TYPE_A }\r\n");
  // An unknown name in an up list is no script error, unlike an unknown id of a block.
  EXPECT_EQ(Errors(), 0u);
  std::vector<int32_t> up;
  for (auto it = Button(17).GetUpList().Begin(); !it.IsEnd(); it.PostIncrement()) up.push_back(it.GetElement());
  // Commas leave no entry, the unknown name is kept as -1, and the nested block is skipped.
  // BUTTON_EDITOR_CITY is a known name and gives 27, although this file has no button for it.
  EXPECT_EQ(up, (std::vector<int32_t>{18, -1, 27, 19}));
  // A single name without braces makes a list of one.
  EXPECT_EQ(Button(19).GetUpList().Count(), 1u);

  Button(18).SetDown();
  Button(19).SetDown();
  // The list holds -1 and 27, neither of which has a button; the click must pass over both and
  // still release 19, which comes after them.
  Button(17).OnClick();
  EXPECT_EQ(DownStates(17, 19), (std::vector<bool>{true, false, false}));
}

TEST_F(InterfaceButtons, AHeldButtonTellsItsListenerMoreOftenTheLongerItIsHeld) {
  ReadSample();
  RecordingListener listener;
  InterfaceButton& hold = Button(10);
  hold.SetListener(&listener);
  hold.SetHomePosition(100, 100);
  hold.Show();
  // The events go straight to the buttons and do not set this state. The tick looks at it to learn
  // whether the mouse button is still held, so it must be set before the first tick.
  InputState().leftButtonDown = true;
  Offer(_CQZEVT_MOUSELBDOWN_, 116, 116);
  ASSERT_TRUE(hold.IsDown());

  std::vector<size_t> callsPerTick;
  for (int tick = 1; tick <= 20; ++tick) {
    const size_t before = listener.ids.size();
    Tick();
    callsPerTick.push_back(listener.ids.size() - before);
  }
  // Ticks 1..6 none, 7..13 one, 14..20 two.
  EXPECT_EQ(callsPerTick, (std::vector<size_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2}));
  for (uint32_t id : listener.ids) EXPECT_EQ(id, 10u);

  // Let go away from the button: no release reaches it, the next tick brings it up and it repeats no more.
  InputState().leftButtonDown = false;
  Offer(_CQZEVT_MOUSELBUP_, 500, 500);
  Tick();
  EXPECT_TRUE(hold.IsUp());
  EXPECT_EQ(hold.GetHoldCounter(), 0);
  const size_t calls = listener.ids.size();
  Tick();
  EXPECT_EQ(listener.ids.size(), calls);

  // Disabled while down: up, and no call.
  InputState().leftButtonDown = true;
  hold.SetDown();
  hold.disabled = 1;
  Tick();
  EXPECT_TRUE(hold.IsUp());
  EXPECT_EQ(listener.ids.size(), calls);
}

TEST_F(InterfaceButtons, InATutorialGameADisabledButtonStaysDisabledAndClicksAreStored) {
  const struct {
    const char* name;
    bool tutorial;
    bool stayDisabled;
    std::vector<int32_t> stored;
  } cases[] = {
      {"tutorial", true, true, {18}},
      {"plain game", false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadSample();
    std::vector<int32_t> stored;
    // The lambdas refer to the case and to the local list, so they may not stay in the global
    // hooks beyond this round.
    UiHooks().isTutorialGame = [&] { return c.tutorial; };
    // Gives the same answer in both rounds; it is isTutorialGame that decides whether button 17
    // may be enabled again.
    UiHooks().tutorialDisablesButton = [](int32_t id) { return id == 17; };
    UiHooks().setLastPressedButton = [&](int32_t id) { stored.push_back(id); };

    set->DisableButton(17);
    set->EnableButton(17);
    EXPECT_EQ(Button(17).disabled != 0, c.stayDisabled);
    // Frame 3 is the disabled picture and frame 0 the raised one.
    EXPECT_EQ(Button(17).GetFrame(), c.stayDisabled ? 3 : 0);
    Button(17).SetHomePosition(0, kStripY);
    Button(17).Show();
    // Showing a button must not enable it by the way.
    EXPECT_EQ(Button(17).disabled != 0, c.stayDisabled);

    set->DisableButton(18);
    EXPECT_EQ(Button(18).GetFrame(), 3);
    set->EnableButton(18);
    EXPECT_EQ(Button(18).disabled, 0);
    EXPECT_EQ(Button(18).GetFrame(), 0);
    Button(18).SetHomePosition(0, kStripY);
    Button(18).Show();
    Click(TabCentre(1), StripMiddle());
    Click(TabCentre(0), StripMiddle());  // a disabled button takes the click but does nothing
    // Only a tutorial game stores clicks. There the click on 18 is kept and the one on the
    // disabled 17 is not; in the plain game 17 is enabled, yet nothing is stored for either.
    EXPECT_EQ(stored, c.stored);
    UiHooks() = CUiHooks{};
  }
}

TEST_F(InterfaceButtons, ALightedButtonShowsItsBuildingFramesDirectly) {
  Read("lighted = { id = BUTTON_EDITOR_CITY }\r\nlighted = { id = BUTTON_EDITOR_PORT background = \"port.bmp\" }\r\n");
  // Without a background a lighted button has one frame; with one, as for the port below, it takes
  // the four-frame picture from the buildings folder.
  EXPECT_EQ(Button(27).GetFrameCount(), 1);
  InterfaceButton& port = Button(28);
  EXPECT_TRUE(port.UsesBuildingPictures());
  EXPECT_FALSE(port.IsTextButton());
  EXPECT_STREQ(port.GetFileName(), "gfx\\interface\\piw\\buildings\\port.bmp");
  EXPECT_EQ(port.GetFrameCount(), 4);
  // The steps run on one button, each from the state the last one left, so their order matters.
  // Hover and down share frame 2, and disabled is frame 1 here, not 3 as for the press buttons
  // above.
  const struct {
    const char* name;
    void (*step)(InterfaceButton&);
    int32_t frame;
  } steps[] = {
      {"hover", [](InterfaceButton& b) { b.ShowHover(); }, 2},
      {"up", [](InterfaceButton& b) { b.SetUp(); }, 0},
      {"down", [](InterfaceButton& b) { b.SetDown(); }, 2},
      {"disabled", [](InterfaceButton& b) { b.Disable(); }, 1},
      {"enabled again", [](InterfaceButton& b) { b.Enable(); }, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.step(port);
    EXPECT_EQ(port.GetFrame(), s.frame);
  }
}

TEST_F(InterfaceButtons, EitherTheSetOrTheScreenRootMayGoFirst) {
  ReadSample();
  ASSERT_EQ(RootButtonCount(), 18u);
  set.reset();
  EXPECT_EQ(RootButtonCount(), 0u);

  ReadSample();
  // The root deletes the buttons it still holds; they leave their slots, and the set deletes nothing twice.
  ShellHooks().deleteScreenRoot();
  // The set still exists but its slots are empty, as each button cleared its own when the root
  // deleted it.
  EXPECT_TRUE(FilledSlots().empty());
  set.reset();
  // TearDown deletes the screen root through the hook, so one is put back for it.
  ShellHooks().createScreenRoot();
}

TEST_F(InterfaceButtons, DamagedCopiesOfTheSampleFileLeaveOnlyButtonsInTheirOwnSlots) {
  const std::string sample = dir.Read("db/buttons.txt");
  ASSERT_FALSE(sample.empty());
  CRandom random;
  // The fixed seed gives the same damaged copies on each run, so the round number in a failure
  // names one certain copy.
  random.Seed(20260417);
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    // How many errors a damaged copy gives is left open; only the state of the buttons that remain
    // is checked.
    Read(Damaged(sample, n, random));
    uint32_t filled = 0;
    for (int32_t id = 0; id < CInterfaceButtons::SlotCount; ++id) {
      InterfaceButton* button = set->GetButton(id);
      if (!button) continue;
      ++filled;
      EXPECT_EQ(button->GetButtonId(), id);
      // A length below the field's size means that the closing zero lies within the field.
      EXPECT_LT(std::strlen(button->GetUpperKey()), size_t(InterfaceButton::TextSize));
      EXPECT_LT(std::strlen(button->GetLowerKey()), size_t(InterfaceButton::TextSize));
      for (auto it = button->GetUpList().Begin(); !it.IsEnd(); it.PostIncrement())
        EXPECT_TRUE(it.GetElement() >= -1 && it.GetElement() < CInterfaceButtons::SlotCount);
      // Clicking walks the up list, whose ids may have lost their buttons through the damage, and
      // drawing uses whatever picture the button ended up with.
      button->OnClick();
      button->Draw(0);
    }
    // No button dropped while reading may stay behind in the root's list, where later events would
    // still reach it.
    EXPECT_EQ(RootButtonCount(), filled);
    set->HideAll();
  }
}

}  // namespace interface_buttons_test
}  // namespace
