/*
 * Turns three floats into a save block, reads them back and formats them for display, besides the
 * plain part-by-part arithmetic. Parts equal to zero are left out of both the block and the text.
 * Read stores only the keys it meets, so a block restores the omitted zeros only when it is read
 * into a triple that starts at zero.
 */
#include "core/score_triple.h"

#include <cstdio>

#include "core/keyword_ids.h"
#include "core/lexer.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/token.h"

CSaveBlockNode* CScoreTriple::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  // The comparison is exact: 0.0001 still gets its pair, although three decimals show it as 0.000.
  if (gold_ != 0) block->AddChild(new CSavePairNode(KW_GOLD, new CSaveFloatNode(gold_)));
  if (prestige_ != 0) block->AddChild(new CSavePairNode(KW_PRESTIGE, new CSaveFloatNode(prestige_)));
  if (piety_ != 0) block->AddChild(new CSavePairNode(KW_PIETY, new CSaveFloatNode(piety_)));
  return block;
}

int CScoreTriple::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    switch (statement) {
      case STATEMENT_READ: {
        float* part = parser.lhs.id == KW_GOLD       ? &gold_
                      : parser.lhs.id == KW_PRESTIGE ? &prestige_
                      : parser.lhs.id == KW_PIETY    ? &piety_
                                                     : nullptr;
        // Stops before anything is stored; parts read from earlier statements keep their new
        // values.
        if (!part) {
          parser.ReportError("unknown lhs in scenario file (score)");
          return -2;
        }
        // "%f" leaves the part alone when the text holds no number.
        std::sscanf(parser.rhs.text, "%f", part);
        break;
      }
      default:  // the "}", or a key without "=" that is passed over
        if (const int end = parser.EndOfBlock(statement); end != 1) return end;
    }
  }
}

void CScoreTriple::Add(const CScoreTriple& other) {
  gold_ += other.gold_;
  prestige_ += other.prestige_;
  piety_ += other.piety_;
}

void CScoreTriple::MultiplyBy(const CScoreBase& other) {
  // Reduces either kind of score to three plain numbers; an income answers its getters with its
  // total.
  const CScoreTriple factors(other);
  gold_ *= factors.gold_;
  prestige_ *= factors.prestige_;
  piety_ *= factors.piety_;
}

void CScoreTriple::ScaleBy(float factor) {
  gold_ *= factor;
  prestige_ *= factor;
  piety_ *= factor;
}

void CScoreTriple::FormatText(std::string& out) const {
  out.clear();
  const struct {
    float part;
    const char* key;
  } parts[] = {{gold_, "SCOREGOLD"}, {prestige_, "PRESTIGE"}, {piety_, "PIETY"}};
  for (const auto& p : parts) {
    if (p.part == 0) continue;
    const char* name = TextDatabase().GetText(p.key);
    // With no buffer and size 0, snprintf only measures, and the length it answers excludes the
    // NUL.
    const int length = std::snprintf(nullptr, 0, "%.2f %s ", double(p.part), name);
    if (length <= 0) continue;
    const size_t at = out.size();
    // One more than the text, since the second snprintf also writes a NUL, which the last resize
    // drops. "12.50 gold " is 11 characters: the string grows to 12, then shrinks to 11, where the
    // next part starts.
    out.resize(at + size_t(length) + 1);
    std::snprintf(out.data() + at, size_t(length) + 1, "%.2f %s ", double(p.part), name);
    out.resize(at + size_t(length));
  }
}
