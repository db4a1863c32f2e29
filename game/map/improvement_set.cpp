/*
 * Ties improvement types to their keywords and reads and writes sets of types by them. A type is
 * simply its position in the Keywords table, which both lookups, Write and Read share. Moving a
 * row therefore changes the number of a type, on which IsCriminalImprovement's 36..38 also rests.
 */
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "map/province_sets.h"

namespace {

// In type order.
constexpr uint32_t Keywords[ImprovementTypeCount] = {
    KW_FISHING_WHARF,
    KW_CIVILIAN_HARBOUR,
    KW_NAVAL_HARBOUR,
    KW_GRAND_SHIPYARD,
    KW_SAWMILL,
    KW_FORESTRY,
    KW_SMITHY,
    KW_ARMORY,
    KW_MINE,
    KW_IMPROVED_MINE,
    KW_WATERMILLS,
    KW_WINDMILLS,
    KW_CHEESE_DAIRY,
    KW_BREWERY,
    KW_DYEWORKS,
    KW_GLASSWORKS,
    KW_SPINNINGMILL,
    KW_TILEFACTORY,
    KW_LIBRARY,
    KW_SCHOOL,
    KW_TRAININGGROUNDS,
    KW_TEMPLAR_HOUSE,
    KW_UNIVERSITY,
    KW_WARACADEMY,
    KW_MONEYLENDERS,
    KW_MONASTERY,
    KW_CHURCH,
    KW_LARGE_CHURCH,
    KW_DOMED_CHURCH,
    KW_CATHEDRAL,
    KW_THEATER,
    KW_GRAND_PALACE,
    KW_ROADNET,
    KW_EXTENSIVE_ROADNET,
    KW_ROYAL_POST,
    KW_COURT_OF_JUSTICE,
    KW_THIEVES_GUILD,
    KW_SMUGGLERS_RING,
    KW_HIGHWAY_ROBBER_BAND,
    KW_HILL_FORT,
    KW_SMALL_CASTLE,
    KW_MEDIUM_CASTLE,
    KW_LARGE_CASTLE,
    KW_HUGE_CASTLE,
};

}  // namespace

// An unknown token answers ImprovementTypeCount, one past the last type, so callers must test for
// it before indexing.
int32_t ImprovementFromToken(uint32_t tokenId) {
  for (int32_t type = 0; type < ImprovementTypeCount; ++type)
    if (Keywords[type] == tokenId) return type;
  return ImprovementTypeCount;
}

uint32_t ImprovementToToken(int32_t type) { return type >= 0 && type < ImprovementTypeCount ? Keywords[type] : 0; }

CSaveBlockNode* CImprovementSet::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  for (int32_t type = 0; type < ImprovementTypeCount; ++type)
    if (Has(type)) block->AddChild(new CSavePairNode(Keywords[type], new CSaveBoolNode(true)));
  return block;
}

// Does not clear the set first: yes adds a type, any other value removes it, and types not named
// stay as they were.
int CImprovementSet::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      // An answer of 1 means the block goes on; anything else is the result.
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    const int32_t type = ImprovementFromToken(parser.lhs.id);
    if (type == ImprovementTypeCount) {
      parser.ReportError("Unknown ");
    } else if (parser.rhs.id == KW_YES) {
      Add(type);
    } else {
      Remove(type);
    }
    if (!parser.SkipValueBlock()) return -1;
  }
}
