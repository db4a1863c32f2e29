// The game screen's own keys: Home, Page Up and Page Down, the window keys, the screenshot and the ten
// unit groups on the digit keys, in the 1066 sample as FRAN.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "app/game_hooks.h"
#include "core/registry.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/input_translator.h"
#include "gfx/sprite.h"
#include "main_interface_game.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "support/militia.h"
#include "ui/cheat_flags.h"
#include "ui/panel_owner.h"

namespace {
namespace map_keys_test {

namespace {

// FRAN's Host of Paris with two more armies in 102 and 104, in the order of the country's list.
class MapKeys : public MainInterfaceGame {
protected:
  MapKeys() {
    units_ = MapDisplayOptions()[1];
    armies.push_back(Countries[FRAN]->GetUnits().GetHeadNode()->element);
    armies.push_back(NewArmy(FRAN, 102));
    armies.push_back(NewArmy(FRAN, 104));
    sound_->Take();
  }
  ~MapKeys() override {
    FullControlCheatSwitch = false;
    MapDisplayOptions()[1] = units_;
  }

  static CUnit* NewArmy(uint32_t country, uint32_t province) {
    CObjectId id;
    NewDynamicId(id);
    CUnit* army = Countries[country]->CreateUnit(province, id, NullObjectId);
    army->AddDivision(MilitiaDivision(Countries[country], 100));
    return army;
  }
  int Key(int32_t code, bool ctrl = false) {
    InputState().ctrlDown = ctrl;
    CInputEvent event(_CQZEVT_KEYUP_, BroadcastObjectId);
    event.GetData().key = uint32_t(code);
    const int answer = mi->OnMapKey(event);
    InputState().ctrlDown = false;
    return answer;
  }
  void Select(std::initializer_list<CUnit*> units) {
    mi->GetSelection().ClearSelection();
    for (CUnit* unit : units) mi->SelectUnit(unit);
  }
  std::vector<CUnit*> Selected() const {
    std::vector<CUnit*> units;
    for (auto* node = mi->GetSelection().GetHeadNode(); node; node = node->next) units.push_back(node->element);
    return units;
  }
  using XY = std::pair<int32_t, int32_t>;
  static XY Centre() { return {CMapCamera::GetMapCentre().x, CMapCamera::GetMapCentre().y}; }
  // Where the camera's centre ends up for a map point (the scroll bounds hold it).
  static XY CentreFor(CPoint at) {
    const CPoint before = CMapCamera::GetMapCentre();
    CMapCamera::SetMapScroll(at.x, at.y);
    const XY centre = Centre();
    CMapCamera::SetMapScroll(before.x, before.y);
    return centre;
  }
  // The camera somewhere none of the tested points is.
  static void ScrollAway() { CMapCamera::SetMapScroll(6000, 3800); }
  static CPoint Figure(CUnit* unit) { return unit->GetSprite().GetScreenPosition(); }

  std::vector<CUnit*> armies;

private:
  uint8_t units_ = 0;
};

}  // namespace

TEST_F(MapKeys, HomeCentresOnTheTownOfTheSeatTheRealmHolds) {
  ASSERT_EQ(mi->capital, 101u);
  ScrollAway();
  const uint32_t redraws = CMapCamera::MapRedrawCounter();
  EXPECT_EQ(Key(KEY_HOME), 3);
  EXPECT_EQ(Centre(), CentreFor(GetProvince(101)->GetTownPosition()));
  EXPECT_NE(CMapCamera::MapRedrawCounter(), redraws);

  // Paris held by Normandy: the acting seat's town instead.
  CProvince& paris = *GetProvince(101);
  CCountry* controller = paris.GetController();
  paris.SetControllerRecord(Countries[NORM]);
  mi->actingCapital = 103;
  ScrollAway();
  EXPECT_EQ(Key(KEY_HOME), 3);
  EXPECT_EQ(Centre(), CentreFor(GetProvince(103)->GetTownPosition()));
  paris.SetControllerRecord(controller);
}

TEST_F(MapKeys, PageUpAndPageDownStepThroughTheOwnArmiesAndWrapRound) {
  struct Case {
    int32_t key;
    size_t from, to;
  };
  for (const Case& c : {Case{KEY_PAGE_UP, 0, 1}, Case{KEY_PAGE_UP, 2, 0}, Case{KEY_PAGE_DOWN, 0, 2},
                        Case{KEY_PAGE_DOWN, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
    mi->ShowPanel(CPanelOwner::PlainPanel, 1);
    Select({armies[c.from]});
    ScrollAway();
    // The key is not taken: the tests after it still run.
    EXPECT_EQ(Key(c.key), 0);
    EXPECT_EQ(Selected(), std::vector<CUnit*>{armies[c.to]});
    EXPECT_EQ(Centre(), CentreFor(Figure(armies[c.to])));
    EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
  }
  // A foreign army first, or nothing selected: nothing happens.
  CUnit* german = Countries[GERM]->GetUnits().GetHeadNode()->element;
  for (auto selection : {std::vector<CUnit*>{german}, std::vector<CUnit*>{}}) {
    mi->GetSelection().ClearSelection();
    for (CUnit* unit : selection) mi->SelectUnit(unit);
    ScrollAway();
    const XY centre = Centre();
    EXPECT_EQ(Key(KEY_PAGE_UP), 0);
    EXPECT_EQ(Key(KEY_PAGE_DOWN), 0);
    EXPECT_EQ(Selected(), selection);
    EXPECT_EQ(Centre(), centre);
  }
}

TEST_F(MapKeys, CtrlWithADigitStoresTheSelectionAndWithNothingSelectedEmptiesTheGroup) {
  Select({armies[2], armies[0]});
  EXPECT_EQ(Key('7', true), 3);
  EXPECT_EQ(mi->unitGroups[7], (std::vector<CObjectId>{armies[2]->GetId(), armies[0]->GetId()}));
  EXPECT_EQ(sound_->Take(), std::vector<int>{31});

  mi->unitGroups[3] = {armies[1]->GetId()};
  Select({});
  EXPECT_EQ(Key('3', true), 3);
  EXPECT_TRUE(mi->unitGroups[3].empty());
  EXPECT_EQ(sound_->Take(), std::vector<int>{31});
  // Storing recalls nothing: the selection stays as it was.
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(mi->unitGroups[7].size(), 2u);
}

TEST_F(MapKeys, ADigitRecallsItsGroupAndTheSecondPressCentresOnTheGroup) {
  mi->unitGroups[3] = {armies[1]->GetId(), armies[2]->GetId()};
  Select({armies[0]});
  ScrollAway();
  const XY away = Centre();
  EXPECT_EQ(Key('3'), 3);
  EXPECT_EQ(Selected(), (std::vector<CUnit*>{armies[1], armies[2]}));
  EXPECT_EQ(sound_->Take(), std::vector<int>{32});
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ReorganisationPanel);
  EXPECT_EQ(mi->lastRecalledGroup, 3);
  EXPECT_EQ(Centre(), away);

  const CPoint a = Figure(armies[1]), b = Figure(armies[2]);
  ASSERT_TRUE(a.x != b.x || a.y != b.y);
  EXPECT_EQ(Key('3'), 3);
  EXPECT_EQ(Centre(), CentreFor({(a.x + b.x) / 2, (a.y + b.y) / 2}));
  EXPECT_EQ(Selected(), (std::vector<CUnit*>{armies[1], armies[2]}));
  EXPECT_EQ(sound_->Take(), std::vector<int>{32});

  // Another selection in between forgets the recall: the next press only recalls.
  Select({armies[0]});
  EXPECT_EQ(mi->lastRecalledGroup, -1);
  ScrollAway();
  EXPECT_EQ(Key('3'), 3);
  EXPECT_EQ(Centre(), away);
  EXPECT_EQ(Selected(), (std::vector<CUnit*>{armies[1], armies[2]}));
}

TEST_F(MapKeys, ASavedGroupRecallsOnlyTheOwnLiveArmiesUnlessUnderFullControl) {
  CUnit* german = Countries[GERM]->GetUnits().GetHeadNode()->element;
  auto division = MilitiaDivision(Countries[FRAN], 50);
  // As a saved game hands them over: a foreign army, a regiment, a handle nothing answers, an own
  // army twice and one that is on its way out.
  CUnit* dying = NewArmy(FRAN, 103);
  dying->MarkDeleted();
  mi->unitGroups[5] = {german->GetId(), division->GetId(), CObjectId(4712, 987654), armies[1]->GetId(),
                       armies[1]->GetId(), dying->GetId(), armies[0]->GetId()};

  EXPECT_EQ(Key('5'), 3);
  EXPECT_EQ(Selected(), (std::vector<CUnit*>{armies[1], armies[0]}));
  // The group keeps its handles until it is stored again.
  EXPECT_EQ(mi->unitGroups[5].size(), 7u);

  FullControlCheatSwitch = true;
  EXPECT_EQ(Key('5'), 3);
  EXPECT_EQ(Selected(), (std::vector<CUnit*>{german, armies[1], armies[0]}));
}

TEST_F(MapKeys, DigitsDoNothingWhileTheArmiesAreHidden) {
  mi->unitGroups[4] = {armies[1]->GetId()};
  Select({armies[0]});
  MapDisplayOptions()[1] = 0;
  EXPECT_EQ(Key('4'), 0);
  EXPECT_EQ(Key('4', true), 0);
  EXPECT_EQ(Selected(), std::vector<CUnit*>{armies[0]});
  EXPECT_EQ(mi->unitGroups[4], std::vector<CObjectId>{armies[1]->GetId()});
  EXPECT_TRUE(sound_->Take().empty());
  // Keys that are no map keys are left alone.
  MapDisplayOptions()[1] = 1;
  for (int32_t key : {int32_t('a'), int32_t('/'), int32_t(':'), int32_t(KEY_ESCAPE), int32_t(KEY_SECTION)}) EXPECT_EQ(Key(key), 0) << key;
}

TEST_F(MapKeys, F11WritesNumberedScreenshots) {
  namespace fs = std::filesystem;
  ASSERT_FALSE(fs::exists("ScreenSave0.bmp"));
  EXPECT_EQ(Key(KEY_F11), 3);
  EXPECT_TRUE(fs::exists("ScreenSave0.bmp"));
  EXPECT_FALSE(fs::exists("ScreenSave1.bmp"));
  EXPECT_EQ(Key(KEY_F11), 3);
  EXPECT_TRUE(fs::exists("ScreenSave1.bmp"));
  EXPECT_GT(fs::file_size("ScreenSave1.bmp"), 54u);
  fs::remove("ScreenSave0.bmp");
  fs::remove("ScreenSave1.bmp");
}

TEST_F(MapKeys, TabF1AndF2OpenTheirWindowsOnlyWhenAllowedAndOnlyOnce) {
  bool chatOn = false, hintOpen = false, boxOpen = false;
  int chats = 0, hints = 0, boxes = 0;
  CMainInterfaceHooks& hooks = MainInterfaceHooks();
  hooks.chatEnabled = [&] { return chatOn; };
  hooks.openChat = [&](CMainInterface& self) {
    EXPECT_EQ(&self, mi);
    ++chats;
  };
  hooks.hintWindowOpen = [&] { return hintOpen; };
  GameHooks().openHintWindow = [&] { ++hints; };
  hooks.standardGameInfoOpen = [&] { return boxOpen; };
  hooks.openStandardGameInfo = [&](CMainInterface&) { ++boxes; };

  // Tab outside a game with chat goes on and is nobody's; F1 opens the hints but leaves the key.
  EXPECT_EQ(Key(KEY_TAB), 0);
  EXPECT_EQ(Key(KEY_F1), 0);
  EXPECT_EQ(Key(KEY_F1 - 1), 3);
  EXPECT_EQ((std::vector<int>{chats, hints, boxes}), (std::vector<int>{0, 1, 1}));

  chatOn = hintOpen = boxOpen = true;
  EXPECT_EQ(Key(KEY_TAB), 3);
  EXPECT_EQ(Key(KEY_F1), 0);
  EXPECT_EQ(Key(KEY_F1 - 1), 3);
  EXPECT_EQ((std::vector<int>{chats, hints, boxes}), (std::vector<int>{1, 1, 1}));

  // With none of the windows' owners present the keys are still safe.
  MainInterfaceHooks() = CMainInterfaceHooks();
  GameHooks().openHintWindow = nullptr;
  EXPECT_EQ(Key(KEY_TAB), 0);
  EXPECT_EQ(Key(KEY_F1), 0);
  EXPECT_EQ(Key(KEY_F1 - 1), 3);
}

}  // namespace map_keys_test
}  // namespace
