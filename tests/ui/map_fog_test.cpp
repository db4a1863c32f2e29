// The fog of war of the country played here: what its realm, its allies, its armies and its building
// sites reveal, and the three ways the whole map comes into sight or stays as it was.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/registry.h"
#include "country/globals.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/province.h"
#include "military/unit.h"
#include "main_interface_game.h"
#include "support/militia.h"
#include "ui/cheat_flags.h"

namespace {
namespace map_fog_test {

namespace {

constexpr uint32_t PAPA = 1323;
constexpr uint32_t SELJ = 1395;

class MapFog : public MainInterfaceGame {
protected:
  // The alliance flags as the game's start (and every day after) builds them from the relations.
  MapFog() {
    units_ = MapDisplayOptions()[1];
    Globals().RebuildRelationFlags();
  }
  ~MapFog() override {
    NoFogCheatSwitch = false;
    MapDisplayOptions()[1] = units_;
    MapHooks().constructionSiteOwner = nullptr;
  }

  static bool Visible(int32_t id) { return GetProvince(id)->IsVisible(); }
  // The records 0..1003 in sight.
  static int32_t VisibleCount() {
    int32_t count = 0;
    for (int32_t id = 0; id < ProvinceRowCount; ++id) count += Visible(id);
    return count;
  }
  static void HideAll() {
    for (int32_t id = 0; id < ProvinceRowCount; ++id) GetProvince(id)->SetVisible(false);
  }
  // A new army of the country, one regiment strong, standing in the province.
  static CUnit* NewArmy(uint32_t country, uint32_t province) {
    CObjectId id;
    NewDynamicId(id);
    CUnit* army = Countries[country]->CreateUnit(province, id, NullObjectId);
    army->AddDivision(MilitiaDivision(Countries[country], 100));
    return army;
  }

private:
  uint8_t units_ = 0;
};

}  // namespace

TEST_F(MapFog, FranceSeesItsRealmItsNeighboursAndItsAllyButNotTheFarEast) {
  ASSERT_TRUE(MapDisplayOptions()[1]);
  ASSERT_TRUE(Countries[PAPA]->alliedWith[FRAN]);
  HideAll();
  mi->UpdateFogOfWar();
  // The own land and Normandy's (a vassal: same top liege) with their neighbours, Flanders beside them;
  // the pope's land as an ally's.
  for (int32_t id : {101, 102, 103, 104, 105, 121, 201}) EXPECT_TRUE(Visible(id)) << id;
  EXPECT_FALSE(Visible(751));
  EXPECT_FALSE(Visible(0));
  EXPECT_EQ(GetProvince(751)->GetMapColour() & 32u, 32u);
  EXPECT_EQ(GetProvince(101)->GetMapColour() & 32u, 0u);

  Countries[PAPA]->alliedWith[FRAN] = 0;
  mi->UpdateFogOfWar();
  EXPECT_FALSE(Visible(201));
  EXPECT_TRUE(Visible(101));

  // An ally's land is seen, not what lies round it: the sultan allied, Konya and the rest of his land
  // come out, with what his armies in 744 and in besieged Nikaia see; Byzantine Thrace beyond stays dark.
  Countries[SELJ]->alliedWith[FRAN] = 1;
  mi->UpdateFogOfWar();
  for (int32_t id : {751, 752, 753}) EXPECT_TRUE(Visible(id)) << id;
  EXPECT_TRUE(Visible(742));
  EXPECT_FALSE(Visible(481));
  EXPECT_FALSE(Visible(482));
  EXPECT_FALSE(Visible(761));
}

TEST_F(MapFog, TheCheatOrHiddenArmiesShowEveryRecordAndTheFogComesBackWithTheArmies) {
  struct Case {
    const char* name;
    bool cheat;
    uint8_t units;
  };
  for (const Case& c : {Case{"nofog", true, 1}, Case{"units hidden", false, 0}, Case{"both", true, 0}}) {
    SCOPED_TRACE(c.name);
    NoFogCheatSwitch = c.cheat;
    MapDisplayOptions()[1] = c.units;
    HideAll();
    mi->UpdateFogOfWar();
    EXPECT_EQ(VisibleCount(), ProvinceRowCount);
  }
  NoFogCheatSwitch = false;
  MapDisplayOptions()[1] = 1;
  mi->UpdateFogOfWar();
  EXPECT_FALSE(Visible(751));
  EXPECT_FALSE(Visible(0));
}

TEST_F(MapFog, ARealmBetweenRulersKeepsWhatItSaw) {
  // Any picture at all: the fog left from before, with a far province lit and Paris dark.
  mi->UpdateFogOfWar();
  GetProvince(751)->SetVisible(true);
  GetProvince(101)->SetVisible(false);
  std::vector<bool> before;
  for (int32_t id = 0; id < ProvinceRowCount; ++id) before.push_back(Visible(id));
  CCharacter* ruler = mi->GetRuler();
  mi->SetRulerRecord(nullptr);
  mi->UpdateFogOfWar();
  mi->SetRulerRecord(ruler);
  for (int32_t id = 0; id < ProvinceRowCount; ++id) ASSERT_EQ(Visible(id), before[size_t(id)]) << id;
  // The cheat still lifts it.
  mi->SetRulerRecord(nullptr);
  NoFogCheatSwitch = true;
  mi->UpdateFogOfWar();
  mi->SetRulerRecord(ruler);
  EXPECT_EQ(VisibleCount(), ProvinceRowCount);
}

TEST_F(MapFog, AnAlliedArmySeesAcrossTheRiverAndAnOwnArmyOrSiteFarAwayLightsItsProvince) {
  // 133 lies far from France and touches 131 across the river 932.
  const CProvince& camp = *GetProvince(133);
  bool acrossRiver = false;
  for (int32_t i = 0; i < camp.GetNeighbourCount(); ++i)
    acrossRiver |= camp.GetNeighbourRecord(i).neighbour == 131 && camp.GetNeighbourRecord(i).acrossRiver == 1;
  ASSERT_TRUE(acrossRiver);
  mi->UpdateFogOfWar();
  for (int32_t id : {131, 133, 134}) ASSERT_FALSE(Visible(id)) << id;

  NewArmy(PAPA, 133);
  mi->UpdateFogOfWar();
  for (int32_t id : {131, 133, 134}) EXPECT_TRUE(Visible(id)) << id;
  // Without the alliance the pope's army shows nothing.
  Countries[PAPA]->alliedWith[FRAN] = 0;
  mi->UpdateFogOfWar();
  EXPECT_FALSE(Visible(133));
  EXPECT_FALSE(Visible(131));

  // An own army sees round itself, across the river too.
  NewArmy(FRAN, 133);
  mi->UpdateFogOfWar();
  for (int32_t id : {131, 133, 134}) EXPECT_TRUE(Visible(id)) << id;
}

TEST_F(MapFog, ABuildingSiteOrAnOccupationByTheRealmLightsAForeignProvince) {
  // The sites stand in 751, one of SELJ's and, in the second round, one of France's.
  struct Site : CConstructionSite {
    explicit Site(int32_t builder) : builder(builder) {}
    int32_t builder;
  };
  MapHooks().constructionSiteOwner = [](CDynamicObject* site) {
    auto* own = dynamic_cast<Site*>(site);
    return own ? own->builder : -1;
  };
  GetProvince(751)->AddConstructionSite(std::make_unique<Site>(int32_t(SELJ)));
  mi->UpdateFogOfWar();
  EXPECT_FALSE(Visible(751));
  GetProvince(751)->AddConstructionSite(std::make_unique<Site>(int32_t(FRAN)));
  mi->UpdateFogOfWar();
  EXPECT_TRUE(Visible(751));
  EXPECT_FALSE(Visible(752));

  // Normandy (under France) holding a Seljuk province shows it with its neighbours; SELJ's own
  // control of it shows nothing.
  CProvince& konya = *GetProvince(753);
  CCountry* before = konya.GetController();
  konya.SetControllerRecord(Countries[NORM]);
  mi->UpdateFogOfWar();
  EXPECT_TRUE(Visible(753));
  EXPECT_TRUE(Visible(762));
  konya.SetControllerRecord(before);
  mi->UpdateFogOfWar();
  EXPECT_FALSE(Visible(753));
  EXPECT_FALSE(Visible(762));
}

}  // namespace map_fog_test
}  // namespace
