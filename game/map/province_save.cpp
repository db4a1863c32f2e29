// The province's block of scenarios and saved games.

#include <cstdlib>

#include "core/culture.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "map/province.h"
#include "map/province_flags.h"

namespace {

CSavePairNode* Pair(uint32_t key, CSaveNode* value) { return new CSavePairNode(key, value); }

// A value block read by its own reader, which stops at a key it does not know: the rest of that block
// is passed over so the braces stay balanced. Answers 0, or -1 when the input ended inside it.
template <class Record>
int ReadValueBlock(CParser& parser, Record& record) {
  // A plain value where a block is expected is no error: the record keeps what it had.
  if (parser.rhs.id != TOKEN_OPEN_BRACE) return 0;
  const int answer = record.Read(parser);
  if (answer == -2) return parser.SkipBlock() == 0 ? 0 : -1;
  return answer < 0 ? -1 : 0;
}

}  // namespace

// Values that say nothing, such as a null division, an empty levy or no siege, are left out. Read
// does not reset what it finds no key for, so a province has to hold its defaults before a saved
// block is read into it.
CSaveBlockNode* CProvince::Write() const {
  auto* block = new CSaveBlockNode();
  block->AddChild(Pair(KW_ID, new CSaveIntNode(int32_t(provinceId_))));
  // Water provinces save none of these, while the fields after this block are written for any
  // terrain that has them.
  if (!IsWaterTerrain(terrain_)) {
    block->AddChild(Pair(KW_RELIGION, new CSaveKeywordNode(ReligionToKeyword(religion_))));
    block->AddChild(Pair(KW_CULTURE, new CSaveStringNode(CultureName(culture_))));
    block->AddChild(Pair(KW_LOYALTY, loyalty_.Write()));
    block->AddChild(Pair(KW_PRIVILEGES, privileges_.Write()));
    block->AddChild(Pair(KW_IMPROVEMENTS, improvements_->Write()));
    block->AddChild(Pair(KW_EFFECTS, effects_->Write()));
    block->AddChild(Pair(KW_ADVANCES, advances_.Write()));
  }
  if (!division_.IsNull()) block->AddChild(Pair(KW_DIVISION, MakeObjectIdNode(division_)));
  // The key says occupied, but the value is the progress of the siege as a fraction, and Read puts
  // it back into the same field.
  if (siegeProgress_ != 0.0f) block->AddChild(Pair(KW_OCCUPIED, new CSaveFloatNode(siegeProgress_)));
  if (currentLevy_.Total() != 0) block->AddChild(Pair(KW_CURRENT_REGIMENT_SIZE, currentLevy_.Write()));
  if (maximumLevy_.Total() != 0) block->AddChild(Pair(KW_MAXIMUM_REGIMENT_SIZE, maximumLevy_.Write()));
  if (IsConstructing()) {
    block->AddChild(Pair(KW_CONSTRUCTION_COST, constructionCost_.Write()));
    block->AddChild(Pair(KW_START_CONSTRUCTION_DATE, constructionStart_.Write()));
    block->AddChild(Pair(KW_UNDER_CONSTRUCTION, new CSaveKeywordNode(ImprovementToToken(underConstruction_))));
    block->AddChild(Pair(KW_COMPLETION_DATE, completionDate_.Write()));
  }
  return block;
}

// Keys may come in any order, and a plain value given twice keeps the last one. The answer is 0 at
// the end of the block and -2 for every failure, whether the input ended or a key was unknown.
// Improvements, effects and advances read here do not reach the combined modifier until
// RebuildModifier runs.
int CProvince::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      // When no statement was read, 0 means the block is complete and -1 that reading has failed;
      // after any other answer the loop goes on to the next statement.
      const int end = parser.EndOfBlock(statement);
      if (end == 0) return 0;
      if (end == -1) return -2;
      continue;
    }
    // Set afresh for each statement, so keys with plain values pass the check after the switch.
    int answer = 0;
    switch (parser.lhs.id) {
      case KW_LOYALTY:
        answer = ReadValueBlock(parser, loyalty_);
        break;
      case KW_DIVISION:
        answer = ReadValueBlock(parser, division_);
        break;
      case KW_RELIGION:
        religion_ = ReligionFromKeyword(parser.rhs.id);
        // The religion is written directly here and not through SetReligion, so the change has to
        // be counted by hand or answers kept from the old religions would stay in use.
        ProvinceFaithChanged();
        break;
      case KW_CULTURE:
        culture_ = CultureIndexByName(parser.rhs.text);
        break;
      case KW_PRIVILEGES:
        answer = ReadValueBlock(parser, privileges_);
        // Runs whatever the reader answered, since a failed read is only acted on after the
        // switch.
        privileges_.Normalise();
        break;
      case KW_IMPROVEMENTS:
        answer = ReadValueBlock(parser, *improvements_);
        break;
      case KW_UNDER_CONSTRUCTION:
        underConstruction_ = ImprovementFromToken(parser.rhs.id);
        break;
      case KW_COMPLETION_DATE:
        answer = ReadValueBlock(parser, completionDate_);
        break;
      case KW_CONSTRUCTION_COST:
        answer = ReadValueBlock(parser, constructionCost_);
        break;
      case KW_START_CONSTRUCTION_DATE:
        answer = ReadValueBlock(parser, constructionStart_);
        break;
      case KW_ADVANCES:
        answer = ReadValueBlock(parser, advances_);
        break;
      case KW_CURRENT_REGIMENT_SIZE:
        answer = ReadValueBlock(parser, currentLevy_);
        break;
      case KW_MAXIMUM_REGIMENT_SIZE:
        answer = ReadValueBlock(parser, maximumLevy_);
        break;
      case KW_EFFECTS:
        // Effects named in the block are added to or removed from those the province already has;
        // the others stay.
        answer = ReadValueBlock(parser, *effects_);
        break;
      case KW_OCCUPIED:
        siegeProgress_ = StringToFloat(parser.rhs.text);
        break;
      default:
        parser.ReportError("Province : Unexpected field");
        // Stricter than ReadValueBlock, which passes over the rest of a block with an unknown key:
        // here one unknown key ends the whole province, and the fields read before it keep their
        // new values.
        return -2;
    }
    // Only -1 can mean failure here, because ReadValueBlock has already dealt with a record's own
    // -2.
    if (answer == -1) return -2;
  }
}
