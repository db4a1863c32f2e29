// The end of a battle told to the crusade, the wars, the countries and the computer players.
#include <span>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "character/character.h"
#include "core/list.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/combat_event.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "map/province.h"
#include "military/battle_result.h"
#include "military/combat.h"
#include "military/combat_hooks.h"
#include "military/combat_side.h"
#include "military/military_hooks.h"
#include "military/war.h"
#include "military/war_list.h"

namespace {

std::vector<uint32_t> Ids(const CList<uint32_t>& list) {
  std::vector<uint32_t> ids;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement());
  return ids;
}

// Every country of the list exists and is ruled by neither a catholic nor an orthodox; an empty list
// counts too. A country that has gone makes the side Christian.
bool IsNonChristian(const CList<uint32_t>& countries) {
  for (auto it = countries.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCountry* country = Countries[it.GetElement()];
    const CCharacter* ruler = country ? country->GetRuler() : nullptr;
    if (!ruler || ruler->GetReligion() <= 1) return false;
  }
  return true;
}

}  // namespace

void RecordCombatResult(CCombat& combat) {
  CCombatSide& attackers = combat.GetAttackers();
  CCombatSide& defenders = combat.GetDefenders();
  const CDate today = EventHooks().Today();
  const auto record = [&](uint8_t aggressorIsAttacker) {
    return CBattleResult(combat.GetProvinceId(), combat.GetStartDate(), today, combat.GetLosses(true),
                         combat.GetLosses(false), aggressorIsAttacker, defenders.HasGivenUp() ? 1 : 0,
                         int32_t(attackers.GetCountries().Count()), int32_t(defenders.GetCountries().Count()));
  };
  const CMilitaryHooks& hooks = MilitaryHooks();

  // 1. The crusade rewards the catholic rulers of the Christian side, so that side is the one filed.
  if (const auto& active = CountryHooks().crusadeActive; active && active()) {
    const bool attackersPagan = IsNonChristian(attackers.GetCountries());
    const bool defendersPagan = IsNonChristian(defenders.GetCountries());
    if (attackersPagan != defendersPagan && hooks.recordCrusadeBattle) {
      const CCombatSide& christian = attackersPagan ? defenders : attackers;
      hooks.recordCrusadeBattle(record(1), christian.IsAttacker() ? 1 : 0, christian.GetCountries());
    }
  }

  // 2. Every valid war whose rulers faced each other here, whichever side the war's attacker was on.
  GetWarList().ForEach([&](CWar& war) {
    if (!war.IsValid()) return;
    if (war.AttackerRulesAny(attackers.GetCountries()) && war.DefenderRulesAny(defenders.GetCountries()))
      war.PostBattleResult(record(1));
    else if (war.AttackerRulesAny(defenders.GetCountries()) && war.DefenderRulesAny(attackers.GetCountries()))
      war.PostBattleResult(record(0));
  });

  // 3. The notices and the computer players, from the deciding machine.
  if (!EventHooks().IsHostOrSinglePlayer()) return;
  const bool attackersWon = !attackers.HasGivenUp() && defenders.HasGivenUp();
  CCombatSide& winner = attackersWon ? attackers : defenders;
  CCombatSide& loser = attackersWon ? defenders : attackers;
  const bool draw = !(!winner.HasGivenUp() && loser.HasGivenUp());
  bool first = true;
  const auto notify = [&](uint32_t country, int32_t result) {
    if (hooks.notifyAgentsCombatResult) hooks.notifyAgentsCombatResult(country, combat, result, first);
    first = false;
  };
  const std::vector<uint32_t> winners = Ids(winner.GetCountries());
  const std::vector<uint32_t> losers = Ids(loser.GetCountries());
  const uint32_t province = combat.GetProvinceId();
  for (uint32_t country : winners) {
    if (draw) {
      notify(country, 2);
      continue;
    }
    ExecuteEventNow(
        std::make_unique<CProvBattleWonEvent>(country, province, std::span<const uint32_t>(losers), combat.GetId()));
    notify(country, 0);
  }
  for (uint32_t country : losers) {
    if (draw) {
      notify(country, 2);
      continue;
    }
    ExecuteEventNow(std::make_unique<CProvBattleLostEvent>(country, province, combat.IsDecisive()));
    notify(country, 1);
  }
}

std::string CCombat::GetLossesText() {
  std::string text;
  for (const bool attacker : {true, false}) {
    const CCharacter* commander = GetSide(attacker).GetLeadingCommander();
    const std::string name = commander ? commander->FormatFullName() : std::string();
    const CMilitaryComposition& losses = GetLosses(attacker);
    const int32_t men = losses.Total();
    if (men == 0) {
      text += FormatPattern(TextDatabase().GetText("COMBAT_NO_LOSS"), {name});
    } else {
      std::string kinds;
      losses.Describe(kinds, true);
      text += FormatPattern(TextDatabase().GetText("COMBAT_LOST"), {name, men, kinds});
    }
    if (attacker) text += "\n";
  }
  return text;
}

void FillBattleResultSlots() {
  CombatHooks().recordResult = RecordCombatResult;
  GameHooks().combat = [](CParser& parser) {
    CCombat* combat = nullptr;
    return ReadCombatBlock(parser, combat);
  };
  // The saved game's combats: provinces 1..1003 in order, each province's in list order.
  GameHooks().combatBlocks = [](const CGameHooks::BlockSink& sink) {
    for (int32_t id = 1; id <= MaxProvinceId; ++id) {
      const CProvince* province = GetProvince(id);
      if (!province || !province->HasCombat()) continue;
      for (const auto* node = province->GetCombats()->GetHeadNode(); node; node = node->next)
        if (!sink(node->element->Write())) return;
    }
  };
}
