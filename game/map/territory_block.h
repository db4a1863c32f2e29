#pragma once

#include <cstdint>
#include <vector>

class CCountry;
class CProvince;

// A connected group of provinces: a land block holds land provinces controlled by one country and
// joined through movement neighbours; a water block holds ocean and sea provinces. Each block knows its
// neighbouring blocks and how many province borders it shares with each, which gives the computer
// players their fronts and coasts. Every province points to its block; every country lists its land
// blocks (TrackObject, UntrackObject); the water blocks are held in one list of their own.
class CTerritoryBlock {
public:
  enum Kind : int32_t { Land = 0, Water = 2 };

  // One neighbouring block and the number of (member, neighbour) pairs that lie in it, counted from
  // this block's side; kept only while the count is at least 1.
  struct CNeighbour {
    CTerritoryBlock* block = nullptr;
    int32_t count = 0;
  };

  explicit CTerritoryBlock(Kind kind) : kind_(kind) {}
  virtual ~CTerritoryBlock() = default;
  CTerritoryBlock(const CTerritoryBlock&) = delete;
  CTerritoryBlock& operator=(const CTerritoryBlock&) = delete;

  CTerritoryBlock* AsLandBlock() { return kind_ == Land ? this : nullptr; }
  CTerritoryBlock* AsWaterBlock() { return kind_ == Water ? this : nullptr; }
  // Appends the province unless it is a member already.
  void AddProvince(CProvince* province);
  // Removes it and recomputes the representative.
  void RemoveProvince(CProvince* province);

  // The controller of the first member; null for an empty block.
  CCountry* GetController() const;
  // The block of its controller's capital.
  bool IsCapitalBlock() const;
  // Adds the province and, depth first in neighbour order, every neighbour without block that has the
  // same controller and is land (a land block) or ocean of the same region (a water block).
  void Grow(CProvince* province);
  void RebuildNeighbours();
  // The pair count towards the block changes by delta; the computer players hear of an entry that
  // appears or goes.
  void AdjustNeighbour(CTerritoryBlock* block, int32_t delta);
  // After a member left: members no longer reachable from the first form new blocks of the country.
  void Split(CCountry* country);
  // Takes over the other block's members and neighbour counts; the other is left empty.
  void Absorb(CTerritoryBlock* other);
  void UpdateRepresentative();
  void UpdateMean();
  // Every member's block pointer reset, the members and the neighbour entries dropped.
  void Clear();
  bool HasLandNeighbourControlledBy(const CCountry* country) const;
  // Clears this block's mark and, through the neighbours, every mark set next to a cleared one.
  void ClearMarks();
  // The first member with a harbour (every province has one), or null.
  CProvince* GetFirstPortProvince() const;

  Kind GetKind() const { return kind_; }
  const std::vector<CProvince*>& GetMembers() const { return members_; }
  int32_t GetMemberCount() const { return int32_t(members_.size()); }
  const std::vector<CNeighbour>& GetNeighbours() const { return neighbours_; }
  // The pair count towards the block; 0 when it is no neighbour.
  int32_t GetNeighbourCount(const CTerritoryBlock* block) const;
  int32_t GetRepresentative() const { return representative_; }
  float GetMeanValue() const { return meanValue_; }
  // Kept beside the mean; nothing adds to it, so it holds 0.
  float GetSecondMean() const { return secondMean_; }
  uint8_t mark = 0;

  // Drops the entry naming the block, without telling anybody.
  void DropNeighbourEntry(const CTerritoryBlock* block);

private:
  std::vector<CProvince*> members_;
  std::vector<CNeighbour> neighbours_;
  Kind kind_;
  float meanValue_ = 0.0f;
  float secondMean_ = 0.0f;
  int32_t representative_ = 0;
};

// Builds every block when a game starts.
void BuildTerritoryBlocks();
// Destroys every block when a game ends.
void DestroyTerritoryBlocks();
// Between those two: keeps the blocks right after the province's controller field changed from the
// old controller to the new one (null: none). Nothing happens while no blocks are built.
void UpdateTerritoryBlocks(CProvince* province, CCountry* newController, CCountry* oldController);
// The water blocks.
const std::vector<CTerritoryBlock*>& WaterBlocks();
// The block of the province's first neighbour controlled by the country that has a block, or null.
CTerritoryBlock* FindNeighbourBlockOf(const CProvince* province, const CCountry* country);
// The province's own block when the country controls it, else the country's land block whose first
// member lies nearest to it (squared map distance of the siege points; the first on ties).
CTerritoryBlock* FindNearestBlock(const CCountry* country, const CProvince* province);
