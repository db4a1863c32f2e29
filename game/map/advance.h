#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/modifier.h"
#include "map/province_sets.h"

class CAdvanceArmor;
class CAdvanceCombatMultiplier;
class CAdvanceWeapon;
class CParser;

// The 150 advances, each with a fixed index and script keyword, grouped five to a group in
// db\advances.txt and groups into categories.

// The advance a keyword names, or AdvanceCount for a token that names none.
int32_t AdvanceIndexFromToken(uint32_t tokenId);
// The keyword token of an advance; 0 outside 0..149.
uint32_t AdvanceToken(int32_t index);

class CAdvance {
public:
  explicit CAdvance(int32_t index = 0);
  ~CAdvance();
  CAdvance(const CAdvance&) = delete;
  CAdvance& operator=(const CAdvance&) = delete;

  int32_t GetIndex() const { return index_; }
  int32_t GetGroup() const { return group_; }
  int32_t GetCategory() const { return category_; }
  // Null when the advance has no such block.
  const CAdvanceWeapon* GetWeapon() const { return weapon_.get(); }
  const CAdvanceArmor* GetArmor() const { return armor_.get(); }
  const CAdvanceCombatMultiplier* GetCombatMultiplier() const { return combatMultiplier_.get(); }
  float GetSiege() const { return siege_; }
  // What the advance adds to the modifier of every province that knows it.
  const CModifier& GetLastingEffects() const { return lastingEffects_; }

  // The texts of <KEYWORD>_NAME and <KEYWORD>_DESC.
  const char* GetName() const;
  const char* GetDescription() const;
  // The tooltip: combat lines, the lasting effects, the improvements it opens, the siege bonus.
  std::string GetInfoText() const;

  // Back to what an advance the file never names holds: group 0, category 0, no effects.
  void Reset();
  // The statements of the advance's block after its "{" up to its "}". Answers 0, or -1 at the end of
  // input.
  int Read(CParser& parser);

private:
  friend class CAdvanceLoader;

  int32_t index_;
  int32_t group_ = 0;
  int32_t category_ = 0;
  CModifier lastingEffects_;
  std::unique_ptr<CAdvanceWeapon> weapon_;
  std::unique_ptr<CAdvanceArmor> armor_;
  float siege_ = 0;
  std::unique_ptr<CAdvanceCombatMultiplier> combatMultiplier_;
};

// The record of an advance 0..149, which lives for the whole run; null outside.
CAdvance* GetAdvance(int32_t index);
// Calls fn(const CAdvance&) for each advance of the set whose record there is, in index order.
template <typename Fn>
void ForEachKnownAdvance(const CAdvanceSet& advances, Fn fn) {
  for (int32_t index = 0; index < AdvanceCount; ++index)
    if (advances.Has(index))
      if (const CAdvance* advance = GetAdvance(index)) fn(*advance);
}
// The text key of an advance's name or description ("%s_NAME", "%s_DESC" of its keyword in capitals);
// "NO_SUCH_ADVANCE" outside 0..149.
std::string AdvanceTextKey(int32_t index, const char* suffix);

// Five advances of one category, researched in order.
class CAdvanceGroup {
public:
  static constexpr int32_t MemberCount = 5;

  explicit CAdvanceGroup(int32_t category) : category_(category) {}

  int32_t GetId() const { return id_; }
  int32_t GetCategory() const { return category_; }
  // The text of ADV_GROUP_NAME_<id>.
  const char* GetName() const;
  const char* GetPicturePath() const { return "gfx\\interface\\tech_missile_bows.bmp"; }
  // The advance at a position 0..4; AdvanceCount where the group lists none.
  int32_t GetMemberIndex(int32_t position) const;
  // Its record; null where the group lists none.
  CAdvance* GetAdvance(int32_t position) const;
  int32_t GetMemberCount() const { return count_; }

private:
  friend class CAdvanceLoader;

  int32_t id_ = -1;  // until its id statement is read
  int32_t category_;
  int32_t members_[MemberCount] = {AdvanceCount, AdvanceCount, AdvanceCount, AdvanceCount, AdvanceCount};
  int32_t count_ = 0;
};

// Reads db\advances.txt into the records (each reset first) and the group list (emptied first). A word
// that is not `category` at the top is reported ("unknown lhs in advance file") and ends the reading.
void LoadAdvances();
// Deletes every group; the advance records stay.
void FreeAdvanceGroups();
// The groups in file order.
const std::vector<std::unique_ptr<CAdvanceGroup>>& GetAdvanceGroups();
// The first group with that id, or null.
CAdvanceGroup* FindAdvanceGroup(int32_t id);
