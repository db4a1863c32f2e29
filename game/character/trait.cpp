/*
 * Reads trait definitions into one shared table, and keeps sets of traits whose opinions,
 * attributes and scores are summed from it. A keyword's row in Rows gives the trait id, and that
 * id indexes the table, the flags and the opinion rows alike. LoadTraits must run before the sums
 * mean anything; without a table they come out as zero or default values. A set holds its traits
 * twice, as flags for quick tests and as a sorted id list for the sums, and Add and Remove keep
 * the two in step.
 */
#include "character/trait.h"

#include <cmath>
#include <memory>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "core/token.h"

namespace {

// A row's position is its trait id, so inserting or moving a row renumbers traits and must be
// matched by the ids used elsewhere.
struct TraitRow {
  uint32_t keyword;
  const char* name;  // the text-key name: TRAIT_NAME_ and TRAIT_DESC_ go before it
};

// In id order.
constexpr TraitRow Rows[TraitCount] = {
    {KW_CHASTE, "CHASTE"},
    {KW_LUSTFUL, "LUSTFUL"},
    {KW_ENERGETIC, "ENERGETIC"},
    {KW_LAZY, "LAZY"},
    {KW_FORGIVING, "FORGIVING"},
    {KW_VENGEFUL, "VENGEFUL"},
    {KW_GENEROUS, "GENEROUS"},
    {KW_SELFISH, "SELFISH"},
    {KW_HONEST, "HONEST"},
    {KW_DECEITFUL, "DECEITFUL"},
    {KW_JUST, "JUST"},
    {KW_ARBITRARY, "ARBITRARY"},
    {KW_MERCIFUL, "MERCIFUL"},
    {KW_CRUEL, "CRUEL"},
    {KW_MODEST, "MODEST"},
    {KW_PROUD, "PROUD"},
    {KW_ZEALOUS, "ZEALOUS"},
    {KW_SCEPTICAL, "SCEPTICAL"},
    {KW_WISE, "WISE"},
    {KW_RECKLESS, "RECKLESS"},
    {KW_TEMPERATE, "TEMPERATE"},
    {KW_INDULGENT, "INDULGENT"},
    {KW_TRUSTING, "TRUSTING"},
    {KW_SUSPICIOUS, "SUSPICIOUS"},
    {KW_VALOROUS, "VALOROUS"},
    {KW_COWARD, "COWARD"},
    {KW_KINSLAYER, "KINSLAYER"},
    {KW_HERETIC, "HERETIC"},
    {KW_ILLNESS, "ILLNESS"},
    {KW_PLAGUEINFESTED, "PLAGUE_INFESTED"},
    {KW_LEPER, "LEPER"},
    {KW_PNEUMONIA, "PNEUMONIA"},
    {KW_STRESS_SYMPTOM, "STRESS_SYMPTOM"},
    {KW_DEPRESSION, "DEPRESSION"},
    {KW_SCHIZOFRENIA, "SCHIZOFRENIA"},
    {KW_MANIAC, "MANIAC"},
    {KW_HUNCHBACK, "HUNCHBACK"},
    {KW_CLUBFOOTED, "CLUB_FOOTED"},
    {KW_INTESTINAL_WORM, "INTESTINAL_WORM"},
    {KW_LISP, "LISP"},
    {KW_STUTTER, "STUTTER"},
    {KW_INBRED, "INBRED"},
    {KW_HARELIP, "HARELIP"},
    {KW_CANONIZED, "CANONIZED"},
    {KW_SAINT, "SAINT"},
    {KW_BASTARD, "BASTARD"},
    {KW_ECCLESIASTICAL_EDUCATION, "ECCLESIASTICAL_EDUCATION"},
    {KW_COURT_EDUCATION, "COURT_EDUCATION"},
    {KW_MARTIAL_EDUCATION, "MARTIAL_EDUCATION"},
    {KW_DETACHED_PRIEST, "DETACHED_PRIEST"},
    {KW_MARTIAL_CLERIC, "MARTIAL_CLERIC"},
    {KW_SCHOLARLY_THEOLOGIAN, "SCHOLARLY_THEOLOGIAN"},
    {KW_MASTERMIND_THEOLOGIAN, "MASTERMIND_THEOLOGIAN"},
    {KW_NAIVE_WIREPULLER, "NAIVE_WIREPULLER"},
    {KW_FLAMBOYANT_SCHEMER, "FLAMBOYANT_SCHEMER"},
    {KW_INTRICATE_WEBWEAVER, "INTRICATE_WEBWEAVER"},
    {KW_ILLUSIVE_SHADOW, "ILLUSIVE_SHADOW"},
    {KW_MISGUIDED_WARRIOR, "MISGUIDED_WARRIOR"},
    {KW_TOUGH_SOLDIER, "TOUGH_SOLDIER"},
    {KW_KNOWLEDGED_TACTICIAN, "KNOWLEDGED_TACTICIAN"},
    {KW_BRILLIANT_STRATEGIST, "BRILLIANT_STRATEGIST"},
    {KW_AMATEURISH_PETTIFOGGER, "AMATEURISH_PETTIFOGGER"},
    {KW_PROVEN_DEALBREAKER, "PROVEN_DEALBREAKER"},
    {KW_CHARISMATIC_NEGOTIATOR, "CHARISMATIC_NEGOTIATOR"},
    {KW_GREY_EMINENCE, "GREY_EMINENCE"},
    {KW_HOLE_IN_THE_POCKET, "HOLE_IN_THE_POCKET"},
    {KW_PROVEN_ACCOUNTANT, "PROVEN_ACCOUNTANT"},
    {KW_FORTUNE_BUILDER, "FORTUNE_BUILDER"},
    {KW_MIDAS_TOUCHED, "MIDAS_TOUCHED"},
    {KW_WAR_INVALID, "WAR_INVALID"},
    {KW_EXCOMMUNICATED, "EXCOMMUNICATED"},
    {KW_CRUSADER, "CRUSADER"},
    {KW_FOSTERLING, "FOSTERLING"},
    {KW_REALM_DURESS, "REALM_DURESS"},
    {KW_REBELLIOUS, "REBELLIOUS"},
    {KW_PARENTAL_UPBRINGING, "PARENTAL_UPBRINGING"},
    {KW_CELIBATE, "CELIBATE"},
    {KW_EMPEROR, "EMPEROR"},
    {KW_BLIND, "BLIND"},
    {KW_LOYALIST, "LOYALIST"},
    {KW_PRODIGY, "PRODIGY"},
    {KW_STUBBORN, "STUBBORN"},
    {KW_WEAK_WILLED, "WEAK_WILLED"},
    {KW_ROMANTIC, "ROMANTIC"},
    {KW_PRAGMATIC, "PRAGMATIC"},
    {KW_SUNNI, "SUNNI"},
    {KW_SHIITE, "SHIITE"},
    {KW_SHY, "SHY"},
    {KW_GREGARIOUS, "GREGARIOUS"},
    {KW_AMIABLE, "AMIABLE"},
    {KW_HOSTILE, "HOSTILE"},
    {KW_USER_DEFINED_A, "USER_DEFINED_A"},
    {KW_USER_DEFINED_B, "USER_DEFINED_B"},
    {KW_USER_DEFINED_C, "USER_DEFINED_C"},
};

// Null before LoadTraits and after FreeTraits, so each reader tests it before indexing.
std::unique_ptr<CTrait[]> TraitTable;

// The statements of an opinion block, after its "{": trait = number.
void ReadOpinionRow(CParser& parser, float (&row)[TraitCount]) {
  // Fills only the entries the block names; the others keep their value. A trait named twice keeps
  // the later number.
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      // An answer of 1 means the block goes on; anything else means its end or the end of input.
      if (parser.EndOfBlock(statement) != 1) return;
      continue;
    }
    const uint32_t trait = TraitFromKeyword(parser.lhs.id);
    if (trait == TraitCount) {
      parser.ReportError("Unknown trait type");
      // The unknown word's value may itself be a block, which has to be passed over or its
      // contents would be read as opinions.
      if (!parser.SkipValueBlock()) return;
      continue;
    }
    row[trait] = float(StringToDouble(parser.rhs.text));
  }
}

}  // namespace

uint32_t TraitFromKeyword(uint32_t tokenId) {
  // Walks the rows in order and answers the index of the first match. TraitCount is one past the
  // last id, so callers must test for it before indexing.
  for (uint32_t id = 0; id < TraitCount; ++id)
    if (Rows[id].keyword == tokenId) return id;
  return TraitCount;
}

uint32_t TraitToKeyword(uint32_t traitId) { return traitId < TraitCount ? Rows[traitId].keyword : 0; }

CSaveNode* CTraitSet::Write() const {
  // Only set traits are written, each as yes, so a missing keyword means the trait is absent when
  // ReadItem takes the block in again. The caller receives the new block.
  CSaveBlockNode* block = new CSaveBlockNode();
  for (uint32_t id = 0; id < TraitCount; ++id)
    if (Has(id)) block->AddChild(new CSavePairNode(Rows[id].keyword, new CSaveBoolNode(true)));
  return block;
}

// Adds to what the set already holds and clears nothing, so reading into a filled set gives the
// union of both.
int CTraitSet::ReadItem(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (parser.EndOfBlock(statement) != 1) return 0;
      continue;
    }
    const uint32_t trait = TraitFromKeyword(parser.lhs.id);
    if (trait == TraitCount) {
      parser.ReportError("Unknown trait type");
      if (!parser.SkipValueBlock()) return 0;
      continue;
    }
    if (parser.rhs.id == KW_YES)
      Add(trait);
    else if (!parser.SkipValueBlock())
      return 0;
  }
}

void CTraitSet::Add(uint32_t traitId) {
  // Leaving early on a trait already present keeps the id list free of duplicates, which would be
  // counted twice in the sums and could push the list past its TraitCount slots.
  if (traitId >= TraitCount || Has(traitId)) return;
  // Id 70 lands in word 1, bit 6. The 1 must be 64 bits wide, since the shift goes up to 63.
  bits_[traitId / 64] |= uint64_t(1) << (traitId % 64);
  // Shifts larger ids one slot up from the end until the new one fits: adding 4 to {2, 5, 9} moves
  // 9 and 5 and gives {2, 4, 5, 9}.
  uint32_t at = count_;
  while (at > 0 && ids_[at - 1] > traitId) {
    ids_[at] = ids_[at - 1];
    --at;
  }
  ids_[at] = uint8_t(traitId);
  ++count_;
}

void CTraitSet::Remove(uint32_t traitId) {
  if (traitId >= TraitCount || !Has(traitId)) return;
  bits_[traitId / 64] &= ~(uint64_t(1) << (traitId % 64));
  // The search needs no bound, because Has has just confirmed the id and every flagged id is in
  // the list.
  uint32_t at = 0;
  while (ids_[at] != traitId) ++at;
  // The count drops before the ids close up, so the last copy reads the old final slot and goes no
  // further. Removing 4 from {2, 4, 5, 9} leaves {2, 5, 9}; the stale 9 behind them lies past the
  // count.
  for (--count_; at < count_; ++at) ids_[at] = ids_[at + 1];
}

bool CTraitSet::IsEmpty() const { return count_ == 0; }

float CTraitSet::GetBaseOpinionSum() const {
  float sum = 0;
  if (!TraitTable) return sum;
  for (uint32_t i = 0; i < count_; ++i) sum += TraitTable[ids_[i]].opinionOf;
  return sum;
}

float CTraitSet::GetOpinionSum(const CTraitSet& other) const {
  return GetOpinionSum(ids_, count_, other.ids_, other.count_);
}

// The sum has a direction: it takes the first list's opinions of the second, and swapping the
// lists asks the opposite question. Three traits against four add 12 entries. The ids index the
// table unchecked, so each must be below TraitCount.
float CTraitSet::GetOpinionSum(const uint8_t* ids, uint32_t count, const uint8_t* otherIds, uint32_t otherCount) {
  float sum = 0;
  if (!TraitTable) return sum;
  for (uint32_t a = 0; a < count; ++a) {
    const float(&row)[TraitCount] = TraitTable[ids[a]].opinion;
    for (uint32_t b = 0; b < otherCount; ++b) sum += row[otherIds[b]];
  }
  return sum;
}

bool CTraitSet::OpinionSumsAreWhole() {
  // Without a table every opinion sum is 0, which is whole.
  if (!TraitTable) return true;
  // The range test is written as a negation so that NaN fails it too. The largest possible sum is
  // 94 * 94 * 1024 = 9,048,064, below the 16,777,216 up to which a float holds every whole number.
  for (uint32_t a = 0; a < TraitCount; ++a)
    for (const float v : TraitTable[a].opinion)
      if (!(v >= -1024.0f && v <= 1024.0f) || v != std::trunc(v)) return false;
  return true;
}

// Adds onto what sums already holds, so the caller must zero it first. Summing the finished
// entries over another set's ids then gives what GetOpinionSum would, exactly so when
// OpinionSumsAreWhole holds.
void CTraitSet::AddOpinionRows(float (&sums)[TraitCount]) const {
  if (!TraitTable) return;
  for (uint32_t a = 0; a < count_; ++a) {
    const float(&row)[TraitCount] = TraitTable[ids_[a]].opinion;
    for (uint32_t b = 0; b < TraitCount; ++b) sums[b] += row[b];
  }
}

CAttributes CTraitSet::GetAttributeModifiers() const {
  CAttributes sum;
  if (!TraitTable) return sum;
  for (uint32_t i = 0; i < count_; ++i) sum.AddAll(TraitTable[ids_[i]].attributes);
  return sum;
}

CScoreTriple CTraitSet::GetPeriodicScore() const {
  CScoreTriple sum;
  if (!TraitTable) return sum;
  for (uint32_t i = 0; i < count_; ++i) sum.Add(TraitTable[ids_[i]].periodicScore);
  return sum;
}

int CTrait::ReadItem(CParser& parser) {
  // The keys that expect a block ignore a plain value; there is nothing further to skip.
  const bool block = parser.rhs.id == TOKEN_OPEN_BRACE;
  switch (parser.lhs.id) {
    case KW_ANTITHESIS:
      // The set's reader answers 0 even when the input ends, so its answer is not looked at;
      // ReadBlock meets the end at its next statement.
      if (block) antithesis.ReadItem(parser);
      return 0;
    case KW_TERMINATES:
      if (block) terminates.ReadItem(parser);
      return 0;
    case KW_OPINION:
      if (block) ReadOpinionRow(parser, opinion);
      return 0;
    case KW_OPINION_OF:
      opinionOf = float(StringToDouble(parser.rhs.text));
      return 0;
    case KW_ATTRIBUTES:
      // An attribute block stops at a key it does not know; the rest of it goes.
      if (block && attributes.Read(parser) == -2 && parser.SkipBlock() != 0) return -1;
      return 0;
    case KW_PERIODIC_SCORE:
      if (block) {
        // -1 is passed on as the end of input. -2 means a key was not known, and the rest of the
        // block must be skipped before the next trait statement can be read.
        const int answer = periodicScore.Read(parser);
        if (answer == -1 || (answer == -2 && parser.SkipBlock() != 0)) return -1;
      }
      return 0;
    default:
      parser.ReportError("unknown lhs in trait file");
      return parser.SkipValueBlock() ? 0 : -1;
  }
}

void CTrait::ReadBlock(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_READ) {
      // A nonzero answer means the input ended inside the item, so there is no closing brace left
      // to look for.
      if (ReadItem(parser) != 0) return;
      continue;
    }
    if (parser.EndOfBlock(statement) != 1) return;
  }
}

const char* CTrait::GetNameText() const {
  // An id out of range borrows row 0, so the index stays within Rows.
  const std::string key = std::string("TRAIT_NAME_") + Rows[id < TraitCount ? id : 0].name;
  return TextDatabase().GetText(key.c_str());
}

std::string CTrait::GetDescText() const {
  const std::string key = std::string("TRAIT_DESC_") + Rows[id < TraitCount ? id : 0].name;
  // The text is copied into the returned string, whereas GetNameText hands out the database's own
  // pointer.
  return TextDatabase().GetText(key.c_str());
}

void LoadTraits() {
  // The old table is destroyed here, so pointers from an earlier GetTrait must not be used after a
  // reload.
  TraitTable = std::make_unique<CTrait[]>(TraitCount);
  CParser parser("db\\traits.txt", "r");
  while (parser.ReadTopLevelStatement()) {
    const uint32_t trait = TraitFromKeyword(parser.lhs.id);
    if (trait == TraitCount) {
      parser.ReportError("unknown lhs in trait file");
      // Traits not reached by now keep their default values, and the table stays loaded.
      return;
    }
    // A trait that comes twice is read into the same record: later opinions overwrite earlier
    // ones, while the antithesis and terminates sets grow.
    CTrait& record = TraitTable[trait];
    record.id = trait;
    if (parser.rhs.id == TOKEN_OPEN_BRACE) record.ReadBlock(parser);
  }
}

void FreeTraits() { TraitTable.reset(); }

// The table keeps ownership; the pointer lasts until FreeTraits or the next LoadTraits.
CTrait* GetTrait(uint32_t traitId) { return TraitTable && traitId < TraitCount ? &TraitTable[traitId] : nullptr; }
