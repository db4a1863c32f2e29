// A province's combined modifier: the default record, then its improvements', its effects' and each
// known advance's, rebuilt at each change, month and game start.

#include <gtest/gtest.h>

#include <vector>

#include "events/event_catalogue.h"
#include "map/advance.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/province_effect.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/raw_event.h"
#include "support/script_files.h"

namespace {
namespace province_modifier_test {

namespace {

class ProvinceModifier : public testing::Test {
protected:
  ProvinceModifier() {
    EnsureKeywordDictionary();
    dir.Write("db/ProvinceEffects.txt",
              "looted = { effects = { percentage_score = { gold = 0.5 } supportable = 1 } }\n"
              "rich = { effects = { percentage_score = { gold = 1.5 } } }\n");
    dir.Write("db/advances.txt",
              "category = { id = 0 group = { id = 0\n"
              "  shortbow = { lasting_effects = { supportable = 2 tolls = 2 } }\n"
              "  longbow = { lasting_effects = { supportable = 4 demesne = 0.1 } }\n"
              "} }\n");
    LoadProvinceEffects();
    LoadAdvances();
    CreateProvinceArray();
    NullPlatformMessageBox().ResetRecord();
  }
  ~ProvinceModifier() override {
    MapHooks() = CMapHooks();
    FreeProvinceArray();
    FreeAdvanceGroups();
    dir.Write("db/advances.txt", "");
    LoadAdvances();  // the records back to their defaults for the next test
    UnloadProvinceEffects();
  }

  TempDir dir;
};

}  // namespace

TEST_F(ProvinceModifier, TheRebuildCombinesImprovementsEffectsAndKnownAdvances) {
  CProvince* p = GetProvince(5);
  p->RebuildModifier();
  EXPECT_EQ(p->GetModifier().GetTooltipText(), "");

  std::vector<const CImprovementSet*> asked;
  MapHooks().combineImprovementEffects = [&](const CImprovementSet& set, CModifier& into) {
    asked.push_back(&set);
    into.speed *= 3;
    into.supportable += 10;
  };
  p->GetEffectSet().Add(0);
  p->GetEffectSet().Add(13);
  p->GetAdvances().Add(0);
  p->GetAdvances().Add(1);
  p->GetAdvances().Add(2);  // known, with no lasting effects
  p->RebuildModifier();
  const CModifier& m = p->GetModifier();
  EXPECT_EQ(asked, std::vector<const CImprovementSet*>{&p->GetImprovementSet()});
  EXPECT_FLOAT_EQ(m.speed, 3);
  EXPECT_FLOAT_EQ(m.percentageScore.GetGold(), 0.75f);
  EXPECT_FLOAT_EQ(m.supportable, 10 + 1 + 2 + 4);
  EXPECT_FLOAT_EQ(m.tolls, 2);
  EXPECT_FLOAT_EQ(m.demesne, 0.1f);

  // Rebuilt from the default each time: nothing adds up twice, and a removed advance is gone.
  p->GetAdvances().Remove(0);
  p->RebuildModifier();
  EXPECT_FLOAT_EQ(p->GetModifier().supportable, 10 + 1 + 4);
  EXPECT_FLOAT_EQ(p->GetModifier().tolls, 1);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(ProvinceModifier, TheMonthAndTheGameStartRebuildIt) {
  for (uint32_t type : {_CQZEVT_TIMER_MONTH_, _CQZEVT_GAME_STARTED_}) {
    SCOPED_TRACE(type);
    CProvince* p = GetProvince(type == _CQZEVT_TIMER_MONTH_ ? 6 : 7);
    p->GetAdvances().Add(1);
    EXPECT_FLOAT_EQ(p->GetModifier().supportable, 0);
    RawEvent event(type, 24);
    p->HandleEvent(event);
    EXPECT_FLOAT_EQ(p->GetModifier().supportable, 4);
  }
}

}  // namespace province_modifier_test
}  // namespace
