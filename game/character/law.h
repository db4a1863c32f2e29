#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/object_id.h"
#include "core/saveable.h"

class CCharacter;
class CCountry;
class CParser;
class CSaveNode;

// The fifteen laws: 0..6 how titles pass on death, 7..10 the crown's hold on its vassals, 11..14 the
// realm's standing with the church. LawCount stands for "no law".
namespace Law {
inline constexpr uint32_t SalicPrimogeniture = 0;
inline constexpr uint32_t SemisalicPrimogeniture = 1;
inline constexpr uint32_t SalicConsanguinity = 2;
inline constexpr uint32_t SemisalicConsanguinity = 3;
inline constexpr uint32_t SalicGavelkind = 4;
inline constexpr uint32_t SemisalicGavelkind = 5;
inline constexpr uint32_t Elective = 6;
inline constexpr uint32_t RoyalPreorgatory = 7;
inline constexpr uint32_t FeudalContract = 8;
inline constexpr uint32_t TraditionalCustom = 9;
inline constexpr uint32_t Popular = 10;
inline constexpr uint32_t RegalSupremacy = 11;
inline constexpr uint32_t MonasticSupremacy = 12;
inline constexpr uint32_t EcclesiasticalBalance = 13;
inline constexpr uint32_t ChurchSupremacy = 14;
}  // namespace Law
inline constexpr uint32_t LawCount = 15;

// The law of a keyword token (salic_primogeniture_law .. church_supremacy), LawCount for any other token.
uint32_t LawFromKeyword(uint32_t tokenId);
// The keyword token of a law; the token of yes for an id outside 0..14.
uint32_t LawToKeyword(uint32_t lawId);

// One law's definition from db\laws.txt. A law the file does not name keeps its id and a group of its
// own, so it excludes no other law.
class CLaw final : public CSaveable {
public:
  CLaw() = default;
  ~CLaw() = default;

  // Definitions are never saved: null.
  CSaveNode* Write() const override { return nullptr; }
  // The statements of the block after its "{" up to its "}" or the end of input: group = N. Another key
  // is reported ("unknown lhs in law file") and passed over.
  void Read(CParser& parser);

  uint32_t GetId() const { return id; }
  int32_t GetGroup() const { return group; }
  // The key of the name (SALIC_PRIMOGENITURE_LAW ...), not looked up.
  const char* GetKey() const;
  const char* GetNameText() const;
  const char* GetDescText() const;
  // Every realm may institute every law.
  bool CanInstitute(const CCountry&) const { return true; }

  uint32_t id = 0;
  int32_t group = 0;
};

// Makes the fifteen records, each in a group of its own, and reads db\laws.txt into them; FreeLaws
// deletes them. Filled into the start-up and shut-down slots.
void LoadLaws();
void FreeLaws();
// Reads the open law file into the table: each top-level statement a law keyword and its block. Any
// other keyword is reported ("unknown lhs in law file") and ends the file.
void ReadLawFile(CParser& parser);
// The record of a law id 0..14 while the table is loaded; null otherwise (a damaged file or a peer's
// command may carry any id).
const CLaw* GetLaw(uint32_t lawId);

// The laws in force in one realm: one flag a law. A value: realms own one and hand out copies. Ids
// outside 0..14 are refused by every operation.
class CLawSet final : public CSaveable {
public:
  CLawSet() = default;
  CLawSet(const CLawSet&) = default;
  CLawSet& operator=(const CLawSet&) = default;
  ~CLawSet() = default;

  // { semisalic_primogeniture_law = yes ... }: one pair a law in force, in id order.
  CSaveNode* Write() const override;
  // The statements of a laws block after its "{" up to its "}" or the end of input: a law keyword sets
  // its flag to 1 for the value yes, to 0 for any other value. Another key is reported ("Unknown ") and
  // passed over. Laws the block leaves out keep their flags.
  void Read(CParser& parser);

  bool HasLaw(uint32_t lawId) const { return lawId < LawCount && flags_[lawId] != 0; }
  // Puts the law in force and takes every other law of its group out. Without a loaded table the
  // groups are those the game ships: 0..6, 7..10 and 11..14.
  void EnactLaw(uint32_t lawId);
  // One flag; the group is not touched.
  void SetLaw(uint32_t lawId);
  void ClearLaw(uint32_t lawId);

  // --- Succession ---
  // The heirs of the holder in order of succession, the primary heir first. Under the elective law the
  // eligible courtiers of his country and his vassals of the same form of government, highest rank value
  // first (equal values keep their order), at most maxHeirs of them; otherwise the search along his
  // family, which tests the limit only where it starts on a character, so a family of children may pass
  // it. The holder is never his own heir under the lineage laws.
  CList<CObjectId> GetHeirs(CObjectId holder, int32_t maxHeirs) const;
  // The same into `heirs`, emptied first.
  void GetHeirs(CObjectId holder, int32_t maxHeirs, CList<CObjectId>& heirs) const;
  void GetHeirs(CObjectId holder, int32_t maxHeirs, std::vector<CObjectId>& heirs) const;
  // In order: a bastard only under the elective law; no woman under any succession law; nobody
  // excommunicated; not the pope; alive.
  bool IsEligibleHeir(CCharacter& character) const;
  // Tests 1 and 2 alone, women barred only under the salic laws 0, 2 and 4.
  bool IsEligibleUnderSalic(const CCharacter& character) const;
  // Any of laws 2..6: children are searched family by family.
  bool IsGenerationOrder() const;
  // Law 2, 3 or 6: children and candidates by rank value.
  bool IsRankOrder() const;
  // Appends the character's handle when he is an eligible heir not yet listed.
  void AddIfEligible(CCharacter& character, CList<CObjectId>& heirs) const;

  friend bool operator==(const CLawSet& a, const CLawSet& b) {
    for (uint32_t id = 0; id < LawCount; ++id)
      if (a.flags_[id] != b.flags_[id]) return false;
    return true;
  }

private:
  struct Search;
  bool IsEligibleHeir(CCharacter& character, const CCharacter* pope) const;
  bool IsSalicInForce() const;
  void VisitLine(Search& search, CCharacter& character, const CCharacter* from, bool root) const;
  // True when the search is full.
  bool CollectDescendants(Search& search, CCharacter& character, const CCharacter* from) const;

  uint8_t flags_[LawCount] = {};
};

// How far the family search goes: full once more than maximum heirs are listed.
class CHeirLimit {
public:
  explicit CHeirLimit(int32_t maximum) : maximum_(maximum) {}
  virtual ~CHeirLimit() = default;
  virtual bool IsFull(uint32_t count, const CCharacter* character) const;

private:
  int32_t maximum_;
};

// Sort predicate: the higher rank value first.
bool CompareByRankValue(const CCharacter& a, const CCharacter& b);
