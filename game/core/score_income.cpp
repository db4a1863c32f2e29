/*
 * Keeps an income as separate triples and does its arithmetic entry by entry, summing them only
 * when a total is asked for. Write and Read share one key table in which a key's position is also
 * the index of its entry, so both sides of a save agree. Read hands the block of a known key to
 * that triple's own Read, and a failure inside it ends the outer block too.
 */
#include "core/score_income.h"

#include <iterator>

#include "core/keyword_ids.h"
#include "core/lexer.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/token.h"

namespace {

// The keys of the saved entries, 0 to 5.
constexpr uint32_t kEntryKeys[] = {KW_INCOME_TAX_PEASANTS, KW_INCOME_TAX_BURGERS,  KW_INCOME_TAX_CLERGY,
                                   KW_INCOME_TAX_NOBLES,   KW_INCOME_NEGOTIATIONS, KW_INCOME_BUILDINGS};

}  // namespace

// The index goes straight into the array, so it must be below EntryCount.
CScoreIncome::CScoreIncome(int32_t entry, const CScoreTriple& value) { entries_[entry].Add(value); }

CSaveBlockNode* CScoreIncome::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  // Bounded by the key table, not by the array: entries 6 to 8 have no key.
  for (size_t i = 0; i < std::size(kEntryKeys); ++i)
    if (!entries_[i].IsZero()) block->AddChild(new CSavePairNode(kEntryKeys[i], entries_[i].Write()));
  return block;
}

CScoreTriple CScoreIncome::GetTotal() const {
  CScoreTriple total;
  for (const CScoreTriple& entry : entries_) total.Add(entry);
  return total;
}

int CScoreIncome::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    switch (statement) {
      case STATEMENT_READ: {
        size_t i = 0;
        while (i < std::size(kEntryKeys) && kEntryKeys[i] != parser.lhs.id) ++i;
        if (i == std::size(kEntryKeys)) {
          parser.ReportError("unknown lhs in scenario file (score)");
          return -2;
        }
        // A repeated key overwrites the parts it names, because the triple's Read stores and does
        // not add.
        if (const int answer = entries_[i].Read(parser); answer != 0) return answer;
        break;
      }
      default:  // the "}", or a key without "=" that is passed over
        // Only the answer 1 continues the loop; any other becomes the result.
        if (const int end = parser.EndOfBlock(statement); end != 1) return end;
    }
  }
}

CScoreIncome CScoreIncome::Negated() const {
  CScoreIncome negated;
  for (size_t i = 0; i < entries_.size(); ++i) negated.entries_[i] = entries_[i].Negated();
  return negated;
}

void CScoreIncome::Add(const CScoreIncome& other) {
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].Add(other.entries_[i]);
}

void CScoreIncome::MultiplyBy(const CScoreBase& other) {
  // Taken once: the other may be this income, whose total changes as the entries do.
  const CScoreTriple factors(other);
  // Multiplied by itself, an income with entries of 10 and 20 gold uses the factor 30 for both,
  // giving 300 and 600.
  for (CScoreTriple& entry : entries_) entry.MultiplyBy(factors);
}
