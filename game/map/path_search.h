#pragma once

#include <cstdint>

#include "core/list.h"

struct CAdjacency;
class CProvince;
class CUnit;

// A route over the province graph found by A*, and the list of its provinces: those after the start,
// in travel order, ending with the goal. The variants decide which searches may begin, which steps
// are allowed and what a step costs; one routine serves armies, fleets, distances and wary computer
// moves. The unit is the one the search runs for (its owner, retreat and may-enter questions go through
// MapHooks()). One search at a time: the working fields live in the provinces and the heap is shared.
class CPathSearch : public CList<CProvince*> {
public:
  // Empties the list and searches; on success the list holds the path.
  bool FindPath(CUnit* unit, CProvince* start, CProvince* goal);
  // Days to travel: the cost of the step between neighbours (at least 1), else the sum over the path
  // this searcher finds; 1 when there is none.
  uint32_t TravelDays(CUnit* unit, CProvince* from, CProvince* to);
  // Zeroes the working fields of the province and of every province reached from it through
  // neighbours the search came to.
  static void ClearSearchState(CProvince* province);

  virtual bool AdmitStart(CUnit* unit, CProvince* start, CProvince* goal) = 0;
  virtual bool MayStep(CUnit* unit, CProvince* goal, CProvince* current, CProvince* neighbour,
                       const CAdjacency& record) = 0;
  virtual bool IsGoal(CUnit* unit, CProvince* goal, CProvince* current);
  virtual float StepCost(CUnit* unit, CProvince* current, CProvince* neighbour, const CAdjacency& record) = 0;
  // Straight-line distance to the goal's siege point across the x wrap, scaled by land or water.
  virtual float EstimateCost(CUnit* unit, CProvince* province, CProvince* goal);
  // Called whenever a province gets a better cost.
  virtual void RecordVisit(CProvince* province);
  // Some province of the path weighs under 0.33; sea and plain searches do not ask.
  virtual bool PathCrossesWeakProvince() const;

  // The building blocks of the variants.
  // Start and goal differ and neither is province 0.
  static bool PlainAdmission(CProvince* start, CProvince* goal);
  // Not back to the current province's parent, never into province 0.
  static bool PlainStep(CProvince* current, CProvince* neighbour);
  // Terrain value of the neighbour x 10; x 1.25 across a river; x 1.5 between land and water.
  static float BaseCost(CProvince* current, CProvince* neighbour, const CAdjacency& record);
};

// The route of every unit.
class CLandPathSearch : public CPathSearch {
public:
  // A sea goal on a coast is admitted (the army embarks); other water is refused.
  bool AdmitStart(CUnit* unit, CProvince* start, CProvince* goal) override;
  bool MayStep(CUnit* unit, CProvince* goal, CProvince* current, CProvince* neighbour,
               const CAdjacency& record) override;
  // The base cost, 3 more through hostile units, and more again into another realm's land.
  float StepCost(CUnit* unit, CProvince* current, CProvince* neighbour, const CAdjacency& record) override;
  bool PathCrossesWeakProvince() const override;
};

// A land route of the computer players that keeps out of hostile units unless the unit may walk into
// them.
class CWaryPathSearch : public CLandPathSearch {
public:
  bool MayStep(CUnit* unit, CProvince* goal, CProvince* current, CProvince* neighbour,
               const CAdjacency& record) override;
};

// Fleets: open water, and in or out of a harbour through the sea it opens onto.
class CSeaPathSearch : public CPathSearch {
public:
  bool AdmitStart(CUnit* unit, CProvince* start, CProvince* goal) override;
  bool MayStep(CUnit* unit, CProvince* goal, CProvince* current, CProvince* neighbour,
               const CAdjacency& record) override;
  float StepCost(CUnit* unit, CProvince* current, CProvince* neighbour, const CAdjacency& record) override;
};

// Distances: any neighbour, at the base cost.
class CPlainPathSearch : public CPathSearch {
public:
  bool AdmitStart(CUnit* unit, CProvince* start, CProvince* goal) override;
  bool MayStep(CUnit* unit, CProvince* goal, CProvince* current, CProvince* neighbour,
               const CAdjacency& record) override;
  float StepCost(CUnit* unit, CProvince* current, CProvince* neighbour, const CAdjacency& record) override;
};
