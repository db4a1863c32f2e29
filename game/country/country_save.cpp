// The country's block of scenarios and saved games.

#include <cstdlib>
#include <memory>

#include "character/realm_epoch.h"
#include "character/title.h"
#include "core/culture.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"
#include "core/title_tier.h"
#include "core/token.h"
#include "country/country.h"
#include "country/relation_drift.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"

namespace {

// Both bounds are inclusive: 999 is still a county, 1000 and 1262 are duchies, and 1263 is the
// first kingdom.
constexpr uint32_t LastDuchyId = 1262;
constexpr uint32_t LastCountyId = 999;
// The order matches the slots of lawDates. Read finds a slot by subtracting KW_LAW_DATE_1 from the
// key, so the three keyword ids must stay consecutive and ascending.
constexpr uint32_t LawDateKeys[3] = {KW_LAW_DATE_1, KW_LAW_DATE_2, KW_LAW_DATE_3};
// A key's position here is its index in budget, for Write and Read alike. Reordering the table
// would move the values to other slots in memory.
constexpr uint32_t BudgetKeys[CCountry::BudgetCount] = {KW_SCUTAGE, KW_CROWN_DUTY, KW_CENSUS_TAX,
                                                        KW_TOLLS,   KW_UPKEEP,     KW_CHURCH};
// The index is the value held in government, from 0 to 3.
constexpr uint32_t GovernmentKeys[4] = {KW_FEUDAL, KW_REPUBLICAN, KW_ECCLESTICAL, KW_KNIGHT_ORDER};

CSavePairNode* Pair(uint32_t key, CSaveNode* value) { return new CSavePairNode(key, value); }

const CTitleTier* TierOfCountryId(uint32_t id) {
  if (id <= LastCountyId) return GetCountyTier();
  return id <= LastDuchyId ? GetDuchyTier() : GetKingdomTier();
}

// A value block read by its own reader, which may stop at a key it does not know: the rest of that
// block is passed over. Answers 0, or -1 when the input ended inside it.
template <class Record>
int ReadValueBlock(CParser& parser, Record& record) {
  // A plain value where a block is expected is ignored: nothing more is consumed, the record stays
  // as it was and the country's loop goes on.
  if (parser.rhs.id != TOKEN_OPEN_BRACE) return 0;
  const int answer = record.Read(parser);
  if (answer == -2) return parser.SkipBlock() == 0 ? 0 : -1;
  return answer < 0 ? -1 : 0;
}

// The tokens of a block after its "{" up to its "}", nested braces counted. Answers 0, or -1 when the
// input ends first.
int SkipByDepth(CParser& parser) {
  // The opening brace has already been read, so counting starts inside the block. For "{ a { b } c
  // }" the depth runs 1, 2, 1, 0 and the scan stops on the last brace.
  int depth = 1;
  while (parser.Lexer().NextToken()) {
    const uint32_t id = parser.Lexer().Current().id;
    if (id == TOKEN_OPEN_BRACE) ++depth;
    if (id == TOKEN_CLOSE_BRACE && --depth == 0) return 0;
  }
  return -1;
}

}  // namespace

CSaveNode* CCountry::Write() const {
  auto* block = new CSaveBlockNode();
  // Read has no case for this key and would stop at it. The country hook receives the id as an
  // argument, so the tag must be consumed before Read starts.
  block->AddChild(Pair(KW_TAG, MakeObjectIdNode(GetId())));
  block->AddChild(Pair(KW_LASTPEACE, lastPeace.Write()));
  block->AddChild(Pair(KW_LASTWAR, lastWar.Write()));
  block->AddChild(Pair(KW_BADBOY, new CSaveFloatNode(badboy)));
  // The test keeps the index inside the table. Without the key, Read leaves government unchanged.
  if (government < 4) block->AddChild(Pair(KW_FORM_OF_GOVERMENT, new CSaveKeywordNode(GovernmentKeys[government])));
  block->AddChild(Pair(KW_CAPITAL, new CSaveIntNode(int32_t(capital))));
  // A country with no tier set is written with the one its id implies, for example the duchy
  // keyword for id 1100.
  const CTitleTier* tier = tier_ ? tier_ : TierOfCountryId(GetCountryId());
  block->AddChild(Pair(KW_TIER, new CSaveKeywordNode(tier->GetKeyword())));
  if (ruler_) {
    const CTitleHolder holder(ruler_);
    block->AddChild(Pair(KW_RULER, holder.Write()));
  }
  // Year 0 marks a date that was not set. Its key is left out, and Read then does not touch that
  // slot.
  for (int i = 0; i < 3; ++i)
    if (lawDates[i].year != 0) block->AddChild(Pair(LawDateKeys[i], lawDates[i].Write()));
  block->AddChild(Pair(KW_LAWS, laws_.Write()));
  block->AddChild(Pair(KW_WARFARE_DEV_FOCUS, new CSaveIntNode(int32_t(warfareFocus))));
  block->AddChild(Pair(KW_PRODUCTION_DEV_FOCUS, new CSaveIntNode(int32_t(productionFocus))));
  block->AddChild(Pair(KW_CULTURE_DEV_FOCUS, new CSaveIntNode(int32_t(cultureFocus))));
  block->AddChild(Pair(KW_STABILITY, new CSaveFloatNode(stability)));
  for (int i = 0; i < BudgetCount; ++i) block->AddChild(Pair(BudgetKeys[i], new CSaveFloatNode(budget[i])));
  auto* provinces = new CSaveBlockNode();
  for (const auto* node = controlledProvinces.GetHeadNode(); node; node = node->next)
    provinces->AddChild(new CSaveIntNode(int32_t(node->element)));
  block->AddChild(Pair(KW_CONTROLLEDPROVINCES, provinces));
  for (const auto* node = units_.GetHeadNode(); node; node = node->next)
    if (node->element) block->AddChild(Pair(KW_UNIT, node->element->Write()));
  // This must come before relations_ is read below, so that the values written are those left
  // after the flush. It acts on a shared table even though Write is const.
  RulerDriftTable().Flush();
  auto* relations = new CSaveBlockNode();
  // The list is positional: the value at position n belongs to country id n. Every id gets an
  // entry, since leaving one out would shift all that follow.
  for (uint32_t id = 0; id < CountryTagCount; ++id) relations->AddChild(new CSaveFloatNode(relations_[id]));
  block->AddChild(Pair(KW_RELATION, relations));
  return block;
}

// Fills the country statement by statement and answers 0 at the end of the block or -2 on failure.
// For a block value only the opening brace has been read, so its case must consume the rest, or
// the contents would be taken for fields of the country. Keys that are absent keep the members'
// present values, and a failure does not undo what was already read.
int CCountry::Read(CParser& parser) {
  // The tier derived from the id is only a starting value; a recognised tier key in the block
  // replaces it.
  SetTier(TierOfCountryId(GetCountryId()));
  SetAiFileName("default.ai");
  bool scoreRead = false;
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      const int end = parser.EndOfBlock(statement);
      if (end == -1) return -2;
      if (end == 1) continue;
      break;
    }
    const bool block = parser.rhs.id == TOKEN_OPEN_BRACE;
    int answer = 0;
    switch (parser.lhs.id) {
      case KW_BADBOY:
        badboy = StringToFloat(parser.rhs.text);
        break;
      case KW_STABILITY:
        stability = StringToFloat(parser.rhs.text);
        break;
      case KW_SCUTAGE:
      case KW_CROWN_DUTY:
      case KW_CENSUS_TAX:
      case KW_TOLLS:
      case KW_UPKEEP:
      case KW_CHURCH:
        // The key's place in the table gives the slot: KW_TOLLS is found at index 3 and fills
        // budget[3].
        for (int i = 0; i < BudgetCount; ++i)
          if (BudgetKeys[i] == parser.lhs.id) budget[i] = StringToFloat(parser.rhs.text);
        break;
      case KW_FORM_OF_GOVERMENT:
        for (uint32_t form = 0; form < 4; ++form)
          if (GovernmentKeys[form] == parser.rhs.id) government = form;
        break;
      case KW_TIER:
        if (const CTitleTier* tier = TierFromKeyword(parser.rhs.id)) SetTier(tier);
        break;
      case KW_CAPITAL:
        if (parser.rhs.id == TOKEN_NUMBER) {
          int32_t id = StringToInt(parser.rhs.text);
          // The capital indexes the province table; 0 is a country without one, as written.
          if (id < 0 || id > MaxProvinceId) {
            parser.ReportError("Illegal capital province");
            id = 0;
          }
          // The block holds a single capital, so both fields start equal. The
          // restoreActingCapitals hook takes the acting one from the scenario header and has to
          // run after this, or its result would be overwritten.
          capital = actingCapital = uint32_t(id);
          CapitalChanged();
        }
        break;
      case KW_RULER:
        if (block) {
          CTitleHolder holder;
          answer = ReadValueBlock(parser, holder);
          SetRulerRecord(holder.character);
        }
        break;
      case KW_LAWS:
        if (block) {
          // Starting from a fresh set keeps earlier laws from surviving when the block does not
          // mention them.
          laws_ = CLawSet();
          laws_.Read(parser);
        }
        break;
      case KW_LASTWAR:
        answer = ReadValueBlock(parser, lastWar);
        break;
      case KW_LASTPEACE:
        answer = ReadValueBlock(parser, lastPeace);
        break;
      case KW_LAW_DATE_1:
      case KW_LAW_DATE_2:
      case KW_LAW_DATE_3:
        answer = ReadValueBlock(parser, lawDates[parser.lhs.id - KW_LAW_DATE_1]);
        break;
      case KW_WARFARE_DEV_FOCUS:
      case KW_PRODUCTION_DEV_FOCUS:
      case KW_CULTURE_DEV_FOCUS:
        // The setter gets the number but not the key, so the number alone has to say which focus
        // is meant.
        SetResearchFocus(StringToInt(parser.rhs.text));
        break;
      case KW_CONTROLLEDPROVINCES: {
        if (!block) {
          parser.ReportError("country.controlledprovinces");
          break;
        }
        CList<uint32_t> read;
        parser.ReadNumberList(read);
        for (const auto* node = read.GetHeadNode(); node; node = node->next) {
          const uint32_t id = node->element;
          // Unlike the capital, 0 is refused here and a bad id ends the whole read. A negative
          // number held as uint32_t, such as -5, becomes 4294967291 and fails the upper bound; the
          // cast in the message shows it as -5 again.
          if (id < 1 || id > uint32_t(MaxProvinceId)) {
            char message[64];
            std::snprintf(message, sizeof message, "Illegal province ID  %d", int32_t(id));
            parser.ReportError(message);
            return -2;
          }
          // A repeated id is stored once, though the two calls below still run for it.
          if (!controlledProvinces.Contains(id)) controlledProvinces.AddTail(id);
          HoldingsChanged();
          GetProvince(int32_t(id))->LinkController(this);
        }
        break;
      }
      case KW_UNIT: {
        if (!block) {
          parser.ReportError("No Left curly");
          break;
        }
        auto unit = std::make_unique<CUnit>(this);
        unit->SetOwner(this);
        answer = unit->Read(parser) == -1 ? -1 : 0;
        // The plain pointer is taken before the move, because unit is empty afterwards. The steps
        // below rely on the country keeping the object alive.
        CUnit* placed = unit.get();
        AddUnit(std::move(unit));
        if (CProvince* province = placed->GetLocation()) {
          province->AddUnit(placed);
          // Its soldier stands where the file places it, facing its march.
          placed->UpdateSpriteDirection();
          placed->SetDisplayState(placed->IsMoving() ? CUnit::Moving : CUnit::Idle);
        }
        break;
      }
      case KW_RELATION:
        if (block) {
          uint32_t next = 0;
          // Failure is assumed until the closing brace is seen, so input that ends inside the list
          // is reported as -1.
          answer = -1;
          while (parser.Lexer().NextToken()) {
            const CToken& token = parser.Lexer().Current();
            if (token.id == TOKEN_CLOSE_BRACE) {
              answer = 0;
              break;
            }
            // Numbers are matched to ids by position. Those beyond CountryTagCount are dropped,
            // and a shorter list leaves the remaining relations as they were.
            if (token.id == TOKEN_NUMBER && next < CountryTagCount) SetRelation(next++, StringToFloat(token.text));
          }
        }
        break;
      case KW_BASEVP:
        if (!block) {
          parser.ReportError("No Left curly");
          break;
        }
        answer = ReadValueBlock(parser, victoryPoints_);
        break;
      case KW_VP:
        // Only the first of several such keys counts.
        if (!scoreRead) score = StringToFloat(parser.rhs.text);
        scoreRead = true;
        break;
      case KW_EVENT_CHANCE:
        if (block) {
          eventChances.RemoveAll();
          for (;;) {
            const int inner = parser.ReadStatement();
            if (inner == STATEMENT_READ) {
              // The left side is a number too, so it is taken from its text: "12 = 0.5" stores id
              // 12 with chance 0.5.
              eventChances.AddTail({uint32_t(StringToInt(parser.lhs.text)), StringToFloat(parser.rhs.text)});
              if (!parser.SkipValueBlock()) return -2;
              continue;
            }
            const int end = parser.EndOfBlock(inner);
            if (end == -1) return -2;
            if (end == 0) break;
          }
        }
        break;
      case KW_REPLACEMENT:
        if (block) answer = SkipByDepth(parser);
        break;
      case KW_DIVISION:
        if (block) {
          // Read for the files' sake; nothing keeps a division outside a unit.
          CDivision division;
          division.owner = this;
          answer = ReadValueBlock(parser, division);
        }
        break;
      case KW_ARCHIVEDGAMEEVENTS:
        if (!block) {
          parser.ReportError("country.archivedgameevents");
        } else if (parser.ReadDatedIdList(7, archivedGameEvents) != 0) {
          parser.ReportError("country.archivedgameevents");
          // The list reader may stop midway, so the remainder is passed over to let the loop
          // resume with the country's next field.
          answer = parser.SkipBlock();
        }
        break;
      case KW_COMBATLOSSES:
      case KW_ATTRITIONLOSSES:
      case KW_DISBANDLOSSES:
        if (block) answer = parser.SkipBlock();
        break;
      default:
        // Unknown keys are not skipped but end the read, so a key newly added to Write needs a
        // case here as well.
        parser.ReportError("Country : Unexpected field");
        return -2;
    }
    if (answer == -1) return -2;
  }
  // This waits until the loop is done because the capital and the controlled provinces may come in
  // either order.
  ChooseCapital();
  if (aiFileName_[0] != '\0') LoadAiFile(aiFileName_);
  return 0;
}
