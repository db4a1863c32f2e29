#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "character/people_world.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "map/map_world.h"
#include "map/province.h"
#include "map/province_table.h"
#include "platform/random.h"
#include "scriptevents/condition.h"
#include "scriptevents/effect_list.h"
#include "scriptevents/evaluation_context.h"
#include "support/temp_dir.h"

// The makers of conditions and effects, the program's own tables: the catalogues register theirs for
// good, so a test that fills them would hand them on to the tests after it. Taken and put back whole.
class MakerTables {
public:
  MakerTables() {
    ForEachKey([this](uint32_t scope, uint32_t keyword) {
      if (const ConditionMaker maker = RegisterConditionMaker(scope, keyword, nullptr)) {
        conditions_.emplace_back(scope, keyword, maker);
        RegisterConditionMaker(scope, keyword, maker);
      }
      if (const EffectMaker maker = RegisterEffectMaker(scope, keyword, nullptr)) {
        effects_.emplace_back(scope, keyword, maker);
        RegisterEffectMaker(scope, keyword, maker);
      }
    });
  }
  ~MakerTables() {
    ForEachKey([](uint32_t scope, uint32_t keyword) {
      RegisterConditionMaker(scope, keyword, nullptr);
      RegisterEffectMaker(scope, keyword, nullptr);
    });
    for (const auto& [scope, keyword, maker] : conditions_) RegisterConditionMaker(scope, keyword, maker);
    for (const auto& [scope, keyword, maker] : effects_) RegisterEffectMaker(scope, keyword, maker);
  }
  MakerTables(const MakerTables&) = delete;
  MakerTables& operator=(const MakerTables&) = delete;

private:
  // Makers are keyed by a scope (or every scope) and a keyword's token id.
  template <class F>
  static void ForEachKey(F visit) {
    for (const uint32_t scope : {uint32_t(SCOPE_CHARACTER), uint32_t(SCOPE_PROVINCE), uint32_t(SCOPE_CHARACTER_PAIR),
                                 uint32_t(SCOPE_PROVINCE_PAIR), uint32_t(SCOPE_NONE), AnyScope})
      for (uint32_t keyword = 0; keyword <= KW_ID; ++keyword) visit(scope, keyword);
  }

  std::vector<std::tuple<uint32_t, uint32_t, ConditionMaker>> conditions_;
  std::vector<std::tuple<uint32_t, uint32_t, EffectMaker>> effects_;
};

// People and countries as in the people tests, and provinces 1..6 read from a small province table in a
// temporary game folder.
class ScriptWorld : public PeopleWorld {
protected:
  ScriptWorld() {
    // The logs open again in this test's folder, not in one an earlier test has removed.
    CloseLogs();
    CreateProvinceArray();
    std::string rows;
    for (int id = 0; id <= 6; ++id) rows += ProvinceRow(id, "france", "seine", "plains");
    dir.Write("db/province.csv", "id;name;label;region;area;port;terrain;climate;culture;value\r\n" + rows);
    OpenProvinceTable();
    ReadProvinceRows();
    GameRandom().Seed(1);
  }
  ~ScriptWorld() override {
    CloseLogs();  // they lie in the folder, which goes with the test
    CloseProvinceTable();
    ResetGeographyLists();
    FreeProvinceArray();
  }

  MakerTables makers_;
  TempDir dir;
};
