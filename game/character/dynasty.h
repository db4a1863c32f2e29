#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/list.h"
#include "core/registry.h"
#include "core/saveable.h"

class CParser;
class CSaveNode;

// The handle kind of dynasties.
inline constexpr uint16_t DynastyKind = 12;

// A family line: a name, and the provinces it is rooted in, from a `dynasty` block of db\dynasties.txt
// (pulled into scenarios and saved games by `include`). Registered under the handle of its `id`
// statement; each province it names lists it back (CProvince::GetDynasties). Never written back.
class CDynasty final : public CSaveable, public CIdentifiedObject {
public:
  CDynasty() = default;
  // Leaves the lists of the provinces it names and the registry.
  ~CDynasty() override;

  // Dynasties are static data: no node.
  CSaveNode* Write() const override { return nullptr; }
  // Reads the block after its "{" up to its "}" or the end of input: name, province = { ids } (each
  // statement appends to the list, then the whole list is walked, each id appending this dynasty to that
  // province's list) and id. Answers 0, or -2 after reporting an id outside 1..1003 ("Illegal province
  // ID  %d") or a key it does not know; the rest of the block is then left unread.
  int ReadItem(CParser& parser);

  const char* GetName() const { return name_.c_str(); }
  const CList<uint32_t>& GetProvinces() const { return provinces_; }

private:
  std::string name_;
  CList<uint32_t> provinces_;
};

// The dynasties read in this game, in reading order (beside the list of all characters).
const CList<CDynasty*>& GetDynastyList();
// Reads a `dynasty` block after its "{" into a new dynasty, listed when its reader answered 0; a
// rejected one lives on unlisted (its back-links stay valid) until the game ends. Answers the reader's
// answer.
int ReadDynastyBlock(CParser& parser);
// Game end: deletes every dynasty, listed or not, and empties every province's dynasty list.
void FreeDynastyList();
// A dynasty for a character made in the province: one of its dynasties by one draw (rand() % count),
// or without any the first dynasty of the list (no draw); null when there is none.
CDynasty* RandomDynastyOfProvince(uint32_t provinceId);
