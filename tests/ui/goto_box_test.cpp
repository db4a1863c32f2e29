// The goto box over the 1066 sample as FRAN, reached through the screen root as the player's keys are:
// ids, names of provinces and realms, the failure line, Escape and the clock, and the console first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/simple_event.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/text_entry.h"
#include "main_interface_game.h"
#include "map/map_view.h"
#include "map/province.h"
#include "ui/console.h"
#include "ui/console/goto_box.h"
#include "ui_support.h"

namespace {
namespace goto_box_test {

namespace {

// Escape is 14 here, not ASCII's 27; Key() hands both codes to the screen root unchanged.
constexpr uint32_t Enter = 13, Escape = 14;

// Each test sends key-up events to the screen root and reads the result from the box, the map
// camera or the pause flag. The slots are filled before MakeScreenRoot, and the camera and hooks
// are global state.
class GotoBoxTest : public SampleGameTest {
protected:
  GotoBoxTest()
      : SampleGameTest(true, [] {
          FillConsoleSlots();
          FillGotoBoxSlots();
          MakeScreenRoot();
        }) {
    // Paused() reads this flag, so it starts clear and a later pause can be put down to the open
    // box.
    game->clockHeld = 0;
    EventHooks().mainInterfacePause.Set(0);
  }
  ~GotoBoxTest() override {
    // The console is deleted through its slot, so this call has to come before the slot is set to
    // null below.
    CallHook(ShellHooks().deleteConsole);
    GameHooks().createConsole = nullptr;
    EventHooks().consoleInput = nullptr;
    ShellHooks().drawConsole = ShellHooks().deleteConsole = nullptr;
    FreeScreenRoot();
    ScreenRootHooks().makeSearchPanel = nullptr;
    ScreenRootHooks().searchPanelInput = nullptr;
    ScreenRootHooks().drawSearchPanel = nullptr;
  }

  // The cast is dereferenced unchecked: the root must already hold a search panel, and it must be
  // a CGotoBox.
  static CGotoBox& Box() { return *dynamic_cast<CGotoBox*>(GetScreenRoot()->GetSearchPanel()); }
  static int Key(int32_t key) { return GetScreenRoot()->HandleKeysAndMouse(*Input(_CQZEVT_KEYUP_, 0, 0, uint32_t(key))); }
  static void Type(const std::string& text) {
    // Without the cast to uint8_t, a character above 127 could turn negative where char is signed
    // and reach Key() as a huge code.
    for (const char c : text) Key(uint8_t(c));
  }
  // The camera's centre once it is sent to the province's army position.
  static CPoint CentreAt(int32_t province) {
    const CPoint at = GetProvince(province)->GetSiegePosition();
    CMapCamera::SetMapScroll(at.x, at.y);
    const CPoint centre = CMapCamera::GetMapCentre();
    // The scroll goes back to the origin so that a search has to move the camera itself to reach
    // the returned centre.
    CMapCamera::SetMapScroll(0, 0);
    return centre;
  }
  static bool Paused() { return !EventHooks().mainInterfacePause.AllowsGameTicks(); }
  static std::string Text(const char* key) { return TextDatabase().GetText(key); }
};

TEST_F(GotoBoxTest, IdsNamesAndRealmsLeadToTheirArmyPositions) {
  ASSERT_NE(GetScreenRoot()->GetSearchPanel(), nullptr);
  const struct {
    const char* text;
    int32_t province;
  } cases[] = {
      {"17", 17},         {"12abc", 12},     {"1003", 1003},   {"damascus", 761},
      {"Uppsala", 151},   {"France", 101},   {"SWEDEN", 151},
  };
  for (const auto& c : cases) {
    // Taken before the box opens, since CentreAt moves the camera and would undo the jump being
    // checked.
    const CPoint expected = CentreAt(c.province);
    ASSERT_EQ(Key('?'), 3) << c.text;
    ASSERT_TRUE(Box().IsOpen());
    Type(c.text);
    Key(Enter);
    EXPECT_FALSE(Box().IsOpen()) << c.text;
    EXPECT_EQ(CMapCamera::GetMapCentre().x, expected.x) << c.text;
    EXPECT_EQ(CMapCamera::GetMapCentre().y, expected.y) << c.text;
  }
  // Ids run from 1 to 1003: 1003 is found above, while 0 and 1004 fall just outside.
  for (const char* notAnId : {"0", "1004", "-5"}) EXPECT_FALSE(CGotoBox::FindTarget(notAnId)) << notAnId;
}

TEST_F(GotoBoxTest, AProvinceWinsOverARealmOfTheSameName) {
  auto& flanders = const_cast<CCountryTag&>(*GetCountryTag(FLAN));
  // A copy, because strcpy overwrites the tag's own buffer and the last line needs the old name.
  const std::string name = flanders.name;
  std::strcpy(flanders.name, "Paris");
  EXPECT_EQ(CGotoBox::FindTarget("paris"), 101);
  // No province matches now, so the search falls through to the realm and yields its capital's id.
  std::strcpy(flanders.name, "Nowhere");
  ASSERT_NE(Countries[FLAN]->GetCapitalProvince(), nullptr);
  EXPECT_EQ(CGotoBox::FindTarget("NOWHERE"), int32_t(Countries[FLAN]->GetCapitalProvince()->GetId()));
  std::strcpy(flanders.name, name.c_str());
}

TEST_F(GotoBoxTest, AFailedSearchKeepsTheTextAndEscapeClosesAndLetsTheClockRun) {
  EXPECT_FALSE(Paused());
  Key(KEY_SECTION);
  ASSERT_TRUE(Box().IsOpen());
  EXPECT_TRUE(Paused()) << "a single-player game stands still while the box is open";
  EXPECT_EQ(Box().GetMessage(), Text("GOTOBOX"));
  Key(Enter);
  EXPECT_TRUE(Box().IsOpen()) << "Enter on an empty text does nothing";
  Type("Atlantis");
  Key(Enter);
  EXPECT_TRUE(Box().IsOpen());
  EXPECT_EQ(Box().GetMessage(), Text("GOTOBOX_FAIL"));
  EXPECT_STREQ(Box().GetEntry()->GetText(), "Atlantis");
  EXPECT_EQ(Key(Escape), 3);
  EXPECT_FALSE(Box().IsOpen());
  EXPECT_FALSE(Paused());
  // The next opening starts empty.
  Key('?');
  EXPECT_STREQ(Box().GetEntry()->GetText(), "");
  EXPECT_EQ(Box().GetMessage(), Text("GOTOBOX"));
}

TEST_F(GotoBoxTest, WhileTheConsoleIsOpenTheSectionKeyIsTheConsoles) {
  CSimpleEvent toggle(_CQZEVT_TOGGLE_CONSOLE_, BroadcastObjectId);
  EventHooks().consoleInput(toggle);
  ASSERT_TRUE(GetConsole()->IsOpen());
  // Opening the box also answers 3, so only IsOpen() below shows that the key went elsewhere.
  EXPECT_EQ(Key(KEY_SECTION), 3);
  EXPECT_FALSE(Box().IsOpen());
  // The same event toggles the console shut, and the section key reaches the box again.
  EventHooks().consoleInput(toggle);
  Key(KEY_SECTION);
  EXPECT_TRUE(Box().IsOpen());
}

TEST_F(GotoBoxTest, DrawingAnOpenBoxDoesNotDisturbTheSearch) {
  Key('?');
  GetScreenRoot()->Draw(0);
  Type("17");
  GetScreenRoot()->Draw(0);
  Key(Enter);
  // A failed search leaves the box open, so its closing shows that "17" survived both draws.
  EXPECT_FALSE(Box().IsOpen());
}

}  // namespace

}  // namespace goto_box_test
}  // namespace
