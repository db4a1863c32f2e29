/*
 * Finds routes over the province graph with A* and measures their length in days. FindPath takes
 * the province with the lowest f from the shared heap, writes parent, g and f into the neighbours
 * it improves, and at the goal walks the parents back to fill the list. The variants steer it
 * through AdmitStart, MayStep and StepCost, mostly built from the plain helpers. As the search
 * state lives in the provinces and the heap is shared, every search clears both before it returns,
 * and none may start inside another.
 */
#include "map/path_search.h"

#include <cmath>

#include "map/id_map.h"
#include "map/map_hooks.h"
#include "map/path_heap.h"
#include "map/port.h"
#include "map/province.h"

namespace {

// A province whose f is this small was never reached.
constexpr double NotReached = 0.0001;

// Without the hook the answer is no, so nothing can be entered.
bool MayEnter(CUnit* unit, const CProvince* province) {
  return MapHooks().mayEnter && MapHooks().mayEnter(unit, province);
}

// Without the hook, or for null, the country comes back itself and so counts as its own top liege.
CCountry* TopLiege(CCountry* country) {
  return country && MapHooks().topLiege ? MapHooks().topLiege(country) : country;
}

bool IsOpenWater(const CProvince* p) { return p->GetTerrain() == TERRAIN_OCEAN || p->GetTerrain() == TERRAIN_SEA; }

bool IsSameProvince(const CProvince* a, const CProvince* b) { return a->GetId() == b->GetId(); }

// The harbour of one province opens onto the other.
bool PortOpensOnto(const CProvince* from, const CProvince* onto) {
  return from->GetPort() && from->GetPort()->GetSeaProvince() == onto->GetId();
}

// Days of one step: its base cost truncated, at least 1 (and no overflow for a wild terrain value).
uint32_t StepDays(float cost) {
  // Written as a negated test so that a cost that is not a number also gives 1 day. 4294967040 is
  // the largest float below 2^32, so every cost under it fits.
  if (!(cost >= 1.0f)) return 1;
  return cost < 4294967040.0f ? uint32_t(cost) : UINT32_MAX;
}

}  // namespace

bool CPathSearch::FindPath(CUnit* unit, CProvince* start, CProvince* goal) {
  // The old path goes first, so a refused or failed search leaves an empty list.
  RemoveAll();
  if (!start || !goal || !AdmitStart(unit, start, goal)) return false;
  CPathHeap& heap = PathHeap();
  CPathState& first = start->GetPathState();
  // The missing parent marks the start, and the walk back from the goal stops there.
  first.parent = nullptr;
  RecordVisit(start);
  first.g = 0;
  first.f = EstimateCost(unit, start, goal);
  if (heap.Push(start)) first.inHeap = 1;

  while (!heap.IsEmpty()) {
    CProvince* current = heap.Pop();
    CPathState& at = current->GetPathState();
    at.inHeap = 0;
    if (IsGoal(unit, goal, current)) {
      // Adding at the head turns the backward walk into travel order: for start, A, B, goal it
      // adds goal, B, A and leaves out the start. It must run before the clearing, which wipes the
      // parents.
      for (CProvince* p = current; p->GetPathState().parent; p = p->GetPathState().parent) AddHead(p);
      ClearSearchState(start);
      heap.Clear();
      return true;
    }
    for (int32_t i = 0; i < current->GetMovementNeighbourCount(); ++i) {
      const CAdjacency& record = current->GetNeighbourRecord(i);
      CProvince* neighbour = GetProvince(int32_t(record.neighbour));
      // The start is never opened again: with its f near 0 (a goal on the same siege point) it would
      // take a parent, and the walk back from the goal would never end.
      if (!neighbour || neighbour == start || !MayStep(unit, goal, current, neighbour, record)) continue;
      const float g = at.g + StepCost(unit, current, neighbour, record);
      CPathState& next = neighbour->GetPathState();
      // A province not reached before is taken at any cost, one already reached only at a lower g.
      // With g at 12, a way costing 10 replaces its parent, and the province goes back into the
      // heap if it had left it.
      if (next.f <= NotReached || g < next.g) {
        next.parent = current;
        RecordVisit(neighbour);
        next.g = g;
        next.f = g + EstimateCost(unit, neighbour, goal);
        // One already in the heap keeps its place there; only its numbers change.
        if (!next.inHeap && heap.Push(neighbour)) next.inHeap = 1;
      }
    }
  }
  ClearSearchState(start);
  heap.Clear();
  return false;
}

// Neighbours are answered from their record without a search, leaving the list as it was;
// otherwise the list is replaced by the path found. StepCost shapes the route, but the days come
// from BaseCost, so surcharges for enemies or foreign land add no days. Each step is truncated by
// itself: two steps of 12.5 make 24 days.
uint32_t CPathSearch::TravelDays(CUnit* unit, CProvince* from, CProvince* to) {
  if (!from || !to) return 1;
  // A step between neighbours.
  const auto stepDays = [](CProvince* a, CProvince* b, uint32_t& days) {
    for (int32_t i = 0; i < a->GetMovementNeighbourCount(); ++i) {
      const CAdjacency& record = a->GetNeighbourRecord(i);
      if (record.neighbour != b->GetId()) continue;
      days = StepDays(BaseCost(a, b, record));
      return true;
    }
    return false;
  };
  uint32_t days = 0;
  if (stepDays(from, to, days)) return days;
  if (!FindPath(unit, from, to)) return 1;
  CProvince* previous = from;
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement()) {
    uint32_t step = 1;
    stepDays(previous, it.GetElement(), step);
    days += step;
    previous = it.GetElement();
  }
  return days;
}

// Spreads from the given province over neighbours whose f is above the mark. The first one is
// cleared whatever its f, since a start on the goal's siege point has an f near 0.
void CPathSearch::ClearSearchState(CProvince* province) {
  if (!province) return;
  // Each province is zeroed as it is stacked and stacked only while its f is above the mark, so the
  // stack never holds more than every record once.
  CProvince* stack[ProvinceRecordCount];
  uint32_t count = 0;
  province->GetPathState() = {};
  stack[count++] = province;
  while (count > 0) {
    const CProvince* p = stack[--count];
    for (int32_t i = 0; i < p->GetMovementNeighbourCount(); ++i) {
      CProvince* neighbour = GetProvince(int32_t(p->GetNeighbourRecord(i).neighbour));
      if (!neighbour || neighbour->GetPathState().f <= NotReached) continue;
      neighbour->GetPathState() = {};
      stack[count++] = neighbour;
    }
  }
}

bool CPathSearch::IsGoal(CUnit*, CProvince* goal, CProvince* current) { return IsSameProvince(current, goal); }

float CPathSearch::EstimateCost(CUnit*, CProvince* province, CProvince* goal) {
  const CPoint at = province->GetSiegePosition();
  const CPoint to = goal->GetSiegePosition();
  // The map wraps east to west: measure the shorter way round.
  int64_t x = at.x;
  const int64_t d = int64_t(to.x) - x;
  // With the province at x = 10 and the goal at MapWidth - 10, x becomes MapWidth + 10 and the
  // distance 20.
  if (d > MapWidth / 2) x += MapWidth;
  if (d < -MapWidth / 2) x -= MapWidth;
  const double dx = double(x - to.x);
  const double dy = double(int64_t(at.y) - to.y);
  const double distance = std::sqrt(dx * dx + dy * dy);
  // The province's own terrain picks the scale: a distance of 500 counts as 1 from water and 6
  // from land.
  return float(distance * (IsWaterTerrain(province->GetTerrain()) ? 0.002 : 0.012));
}

// Does nothing here. An override is called once the new parent is set but before g and f are, so
// it still sees the old numbers.
void CPathSearch::RecordVisit(CProvince*) {}

bool CPathSearch::PathCrossesWeakProvince() const { return false; }

bool CPathSearch::PlainAdmission(CProvince* start, CProvince* goal) {
  return !IsSameProvince(start, goal) && start->GetId() != 0 && goal->GetId() != 0;
}

// Only the direct way back is barred here; longer loops fail the cost test in FindPath.
bool CPathSearch::PlainStep(CProvince* current, CProvince* neighbour) {
  return neighbour != current->GetPathState().parent && neighbour->GetId() != 0;
}

// A terrain value of 1.2 gives 12, across a river 15, and from land to water as well 22.5.
float CPathSearch::BaseCost(CProvince* current, CProvince* neighbour, const CAdjacency& record) {
  double cost = GetTerrainValue(neighbour->GetTerrain()) * 10.0;
  if (record.acrossRiver == 1) cost *= 1.25;
  if (IsWaterTerrain(current->GetTerrain()) != IsWaterTerrain(neighbour->GetTerrain())) cost *= 1.5;
  return float(cost);
}

bool CLandPathSearch::AdmitStart(CUnit* unit, CProvince* start, CProvince* goal) {
  if (!PlainAdmission(start, goal)) return false;
  // Asked before the water test, or a coastal sea goal would be refused with the other water. Such
  // a goal is admitted without asking MayEnter.
  if (goal->IsShore()) return true;
  if (IsWaterTerrain(goal->GetTerrain())) return false;
  return MayEnter(unit, goal);
}

bool CLandPathSearch::MayStep(CUnit* unit, CProvince* goal, CProvince* current, CProvince* neighbour,
                              const CAdjacency&) {
  if (!PlainStep(current, neighbour)) return false;
  // The goal was judged by AdmitStart, so neither the river rule nor MayEnter is asked again.
  if (IsSameProvince(neighbour, goal)) return true;
  if (neighbour->GetTerrain() == TERRAIN_RIVER) return false;
  return MayEnter(unit, neighbour);
}

// The 3 for hostile units is added before the realm factor and grows with it: a base cost of 10
// becomes 13, then 19.5 in land held by an enemy or 65 in other foreign land. Land under the same
// top liege has no factor.
float CLandPathSearch::StepCost(CUnit* unit, CProvince* current, CProvince* neighbour, const CAdjacency& record) {
  float cost = BaseCost(current, neighbour, record);
  CCountry* owner = HookUnitOwner(unit);
  if (neighbour->HasHostileUnits(owner)) cost += 3.0f;
  CCountry* landlord = HookProvinceOwner(neighbour);
  if (landlord && TopLiege(landlord) != TopLiege(owner)) {
    // An owned province without a controller is held by its owner.
    CCountry* controller = neighbour->GetController() ? neighbour->GetController() : landlord;
    cost *= HookIsHostile(controller, owner) ? 1.5f : 5.0f;
  }
  return cost;
}

// Reads the list FindPath filled: the goal is tested, the start is not, and an empty list answers
// false.
bool CLandPathSearch::PathCrossesWeakProvince() const {
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()->GetWeightFactor() < 0.33f) return true;
  return false;
}

bool CWaryPathSearch::MayStep(CUnit* unit, CProvince* goal, CProvince* current, CProvince* neighbour,
                              const CAdjacency&) {
  if (!PlainStep(current, neighbour)) return false;
  const bool isGoal = IsSameProvince(neighbour, goal);
  if (!isGoal && (neighbour->GetTerrain() == TERRAIN_RIVER || !MayEnter(unit, neighbour))) return false;
  // The goal may hold hostile units. Without the hook no unit counts as walking into enemies.
  if (isGoal || (MapHooks().walksIntoEnemies && MapHooks().walksIntoEnemies(unit))) return true;
  return !neighbour->HasHostileUnits(HookUnitOwner(unit));
}

bool CSeaPathSearch::AdmitStart(CUnit* unit, CProvince* start, CProvince* goal) {
  return PlainAdmission(start, goal) && MayEnter(unit, goal);
}

bool CSeaPathSearch::MayStep(CUnit* unit, CProvince*, CProvince* current, CProvince* neighbour, const CAdjacency&) {
  if (!PlainStep(current, neighbour)) return false;
  // Two provinces with harbours never join directly; the way between them leads over the sea.
  if (current->GetPort() && neighbour->GetPort()) return false;
  if (!MayEnter(unit, neighbour)) return false;
  if (IsOpenWater(current) && IsOpenWater(neighbour)) return true;
  // Tested both ways round, so the same rule covers leaving a harbour and entering one.
  return PortOpensOnto(current, neighbour) || PortOpensOnto(neighbour, current);
}

float CSeaPathSearch::StepCost(CUnit*, CProvince* current, CProvince* neighbour, const CAdjacency& record) {
  return BaseCost(current, neighbour, record);
}

// This variant never looks at the unit, neither here nor in its steps and costs.
bool CPlainPathSearch::AdmitStart(CUnit*, CProvince* start, CProvince* goal) { return PlainAdmission(start, goal); }

bool CPlainPathSearch::MayStep(CUnit*, CProvince*, CProvince* current, CProvince* neighbour, const CAdjacency&) {
  return PlainStep(current, neighbour);
}

float CPlainPathSearch::StepCost(CUnit*, CProvince* current, CProvince* neighbour, const CAdjacency& record) {
  return BaseCost(current, neighbour, record);
}
