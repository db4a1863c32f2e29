// The combat block of saved games: a running battle kept with its phase, losses and units.
#include <vector>

#include "character/block_reading.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"
#include "events/combat_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/combat_side.h"
#include "military/unit.h"
#include "military/unit_list.h"

namespace {

// The keywords of phases 0..6; the phase that ends a battle is written as the first.
constexpr uint32_t kPhaseKeywords[] = {KW_MANEUVER, KW_ADVANCE, KW_SKIRMISH, KW_FRONT, KW_FLANK, KW_RETREAT, KW_PURSUE};

CSaveBlockNode* UnitHandles(const CCombatSide& side) {
  auto* block = new CSaveBlockNode();
  if (const CUnitList* units = side.GetUnits())
    for (const auto* node = units->GetHeadNode(); node; node = node->next)
      if (!node->deleted && node->element) block->AddChild(MakeObjectIdNode(node->element->GetId()));
  return block;
}

// The handle blocks of an attackers or defenders list after its "{", up to its "}": each unit that the
// registry knows is appended. False at any other token, a handle that does not read, or the end of input.
bool ReadUnitList(CParser& parser, std::vector<CUnit*>& units) {
  CLexer& lexer = parser.Lexer();
  for (;;) {
    if (!lexer.NextToken()) return false;
    const uint32_t token = lexer.Current().id;
    if (token == TOKEN_CLOSE_BRACE) return true;
    if (token != TOKEN_OPEN_BRACE) return false;
    CObjectId id;
    if (id.Read(parser) != 0) return false;
    if (auto* unit = dynamic_cast<CUnit*>(FindDynamicObject(id))) units.push_back(unit);
  }
}

}  // namespace

uint32_t KeywordToPhase(uint32_t keyword) {
  for (uint32_t phase = 0; phase < sizeof kPhaseKeywords / sizeof kPhaseKeywords[0]; ++phase)
    if (kPhaseKeywords[phase] == keyword) return phase;
  return PhaseOver;
}

CSaveNode* CCombat::Write() const {
  auto* block = new CSaveBlockNode();
  auto add = [&](uint32_t key, CSaveNode* value) { block->AddChild(new CSavePairNode(key, value)); };
  add(KW_ID, MakeObjectIdNode(GetId()));
  add(KW_PROVINCE, new CSaveIntNode(int32_t(provinceId_)));
  add(KW_DATE, startDate_.Write());
  add(KW_PHASE, new CSaveKeywordNode(phase_ < PhaseOver ? kPhaseKeywords[phase_] : KW_MANEUVER));
  add(KW_PHASE_COUNTER, new CSaveIntNode(phaseCounter_));
  add(KW_ATTACKER_LOSSES, attackerLosses_.Write());
  add(KW_DEFENDER_LOSSES, defenderLosses_.Write());
  add(KW_ATTACKERS, UnitHandles(*attackers_));
  add(KW_DEFENDERS, UnitHandles(*defenders_));
  return block;
}

int ReadCombatBlock(CParser& parser, CCombat*& combat) {
  combat = nullptr;
  CDate date;
  CObjectId id;
  int32_t provinceId = 0;
  uint32_t phase = PhaseManeuver;
  int32_t counter = 0;
  CMilitaryComposition attackerLosses, defenderLosses;
  std::vector<CUnit*> attackers, defenders;

  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_BLOCK_END) {
      parser.Lexer().NextToken();  // its "}"
      break;
    }
    if (statement != STATEMENT_READ) return -2;
    const bool block = OpensBlock(parser);
    switch (parser.lhs.id) {
      case KW_ATTACKERS:
      case KW_DEFENDERS:
        if (!block || !ReadUnitList(parser, parser.lhs.id == KW_ATTACKERS ? attackers : defenders)) return -2;
        break;
      case KW_DATE:
        if (!block || date.Read(parser) != 0) return -2;
        break;
      case KW_ID:
        if (!block || id.Read(parser) != 0) return -2;
        break;
      case KW_PROVINCE:
      case KW_PHASE_COUNTER:
        if (block) {
          if (SkipValue(parser) != 0) return -2;
          break;
        }
        (parser.lhs.id == KW_PROVINCE ? provinceId : counter) = StringToInt(parser.rhs.text);
        break;
      case KW_PHASE:
        if (block && SkipValue(parser) != 0) return -2;
        phase = block ? uint32_t(PhaseOver) : KeywordToPhase(parser.rhs.id);
        break;
      case KW_ATTACKER_LOSSES:
      case KW_DEFENDER_LOSSES: {
        CMilitaryComposition& losses = parser.lhs.id == KW_ATTACKER_LOSSES ? attackerLosses : defenderLosses;
        if (block && FinishBlock(parser, losses.Read(parser)) != 0) return -2;
        break;
      }
      default:
        return -2;
    }
  }

  // The province is the block's own, and only one of the map's; a counter past a phase's days reads 0.
  CProvince* province = provinceId >= 1 && provinceId <= MaxProvinceId ? GetProvince(provinceId) : nullptr;
  if (!province) return 0;
  combat = province->StartCombat(date, id);
  if (!combat) return 0;
  if (counter < 0 || counter >= CCombat::DaysPerPhase) counter = 0;
  combat->SetPhase(phase, counter);
  combat->GetLosses(true) = attackerLosses;
  combat->GetLosses(false) = defenderLosses;

  if (!EventHooks().IsHostOrSinglePlayer()) return 0;
  for (CUnit* unit : attackers) combat->AddAttacker(unit);
  for (CUnit* unit : defenders) combat->AddDefender(unit);
  if (combat->GetAttackers().CountUnits() > 0 && combat->GetDefenders().CountUnits() > 0) {
    ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_STARTED_, combat->GetId(), 0, combat->GetId(), date));
  } else {
    // The units that did join leave it first: none may keep a link to a deleted combat.
    combat->End();
    province->EndCombat(combat->GetId());
    combat = nullptr;
  }
  return 0;
}
