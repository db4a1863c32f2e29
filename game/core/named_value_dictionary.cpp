/*
 * Stores named 16-bit counters in a string tree and moves them between script blocks and save
 * trees. Set, Increase and AtLeast all go through FindOrAdd, so even a test creates a missing
 * name. Read bypasses it and inserts in bulk, while Write walks the finished tree.
 */
#include "core/named_value_dictionary.h"

#include <memory>

#include "core/keyword_ids.h"
#include "core/lexer.h"
#include "core/parser.h"
#include "core/text_helpers.h"
#include "core/token.h"

namespace {

// Visits the lower branch, the node's own value, the equal branch and then the higher one, which
// fixes the order of the saved pairs. Nodes without a value only lead on to others.
void AddPairs(const CStringTreeNode<CNamedValue>* node, CSaveBlockNode& block) {
  if (!node) return;
  AddPairs(node->lower, block);
  if (const CNamedValue* entry = node->value)
    block.AddChild(new CSavePairNode(new CSaveKeywordNode(entry->name), new CSaveIntNode(entry->value)));
  AddPairs(node->equal, block);
  AddPairs(node->higher, block);
}

}  // namespace

CNamedValue* CNamedValueDictionary::FindOrAdd(const char* name, bool& added) {
  added = false;
  auto entry = std::make_unique<CNamedValue>();
  CopyString(name ? name : "", entry->name);
  if (entry->name[0] == '\0') return nullptr;
  // The lookup uses the cut copy of the name, and the spare entry is freed on return when one is
  // found.
  if (CNamedValue* found = Find(entry->name)) return found;
  added = true;
  // The unique_ptr keeps the entry until Insert has returned, and only then does ownership pass to
  // the tree.
  Insert(entry->name, entry.get());
  return entry.release();
}

void CNamedValueDictionary::Set(const char* name, int16_t value) {
  bool added;
  if (CNamedValue* entry = FindOrAdd(name, added)) entry->value = value;
}

void CNamedValueDictionary::Increase(const char* name, int16_t amount) {
  bool added;
  // The sum is cut back to 16 bits: -1 plus -1 is 65535 + 65535 = 131070, whose low 16 bits are
  // 65534, read as -2.
  if (CNamedValue* entry = FindOrAdd(name, added)) entry->value = int16_t(uint16_t(entry->value) + uint16_t(amount));
}

bool CNamedValueDictionary::AtLeast(const char* name, int16_t threshold) {
  bool added;
  const CNamedValue* entry = FindOrAdd(name, added);
  // Testing an absent name against 0 answers false the first time. That call adds the name with 0,
  // so the same test then answers true.
  return entry && !added && entry->value >= threshold;
}

void CNamedValueDictionary::Read(CParser& parser) {
  BeginBulk();
  for (;;) {
    const int answer = parser.ReadStatement();
    if (answer == STATEMENT_READ) {
      auto entry = std::make_unique<CNamedValue>();
      CopyString(parser.lhs.text, entry->name);
      if (entry->name[0] == '\0') continue;  // a quoted "" as a name: nothing to store it under
      if (parser.rhs.id == KW_YES)
        entry->value = 1;
      else if (parser.rhs.id != KW_NO)
        entry->value = int16_t(StringToInt(parser.rhs.text));
      Insert(entry->name, entry.get());
      entry.release();
      continue;
    }
    if (parser.EndOfBlock(answer) != 1) break;
  }
  // Both the closing brace and the end of input leave the loop through here, so the bulk insertion
  // begun above is always completed.
  Build();
}

CSaveBlockNode* CNamedValueDictionary::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  AddPairs(GetRoot(), *block);
  return block;
}
