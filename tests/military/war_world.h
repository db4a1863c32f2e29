#pragma once

// The realm tests' mini world at war: FRAN's king, his duke of NORM and the duke's count, and the duke
// of FLAN, with the war list's slots filled. Wars made here are on the war list, which the fixture
// empties before the world goes.

#include <memory>

#include "app/game_hooks.h"
#include "country/realm_world.h"
#include "military/battle_result.h"
#include "military/military_hooks.h"
#include "military/war.h"
#include "military/war_list.h"

class WarWorld : public RealmWorld {
protected:
  WarWorld() {
    Populate();
    FillWarSlots();
  }
  ~WarWorld() override {
    GetWarList().DestroyAll();
    MilitaryHooks() = CMilitaryHooks();
    GameHooks() = CGameHooks();
  }

  // A registered war on the war list, begun today.
  CWar* War(const CCharacter* attacker, const CCharacter* defender) {
    auto war = std::make_unique<CWar>(attacker->GetId(), defender->GetId());
    war->RegisterNew();
    CWar* made = war.get();
    GetWarList().Add(std::move(war));
    return made;
  }

  // A battle of the war in which the aggressor won or lost with the loser's men lost, ended on the day.
  static CBattleResult* Battle(bool aggressorWon, float loserMen, const CDate& end = {}) {
    CMilitaryComposition lost;
    lost.AddToType(TroopMilitia, loserMen);
    // The aggressor attacks: he won when the attacker did.
    return new CBattleResult(105, end, end, aggressorWon ? CMilitaryComposition() : lost,
                             aggressorWon ? lost : CMilitaryComposition(), 1, aggressorWon ? 1 : 0, 1, 1);
  }

  static CDate DaysAfter(CDate date, int32_t days) {
    date.AddDays(days);
    return date;
  }
};
