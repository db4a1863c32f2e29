#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/list.h"

class CWar;

// The wars of a game, held by the global state: live wars in the order they began, walked with
// removals deferred to the walk's end, and the wars that peace took off the list, which stay
// registered (pending peace terms still name them) until the game ends and are never saved.
class CWarList {
public:
  CWarList() = default;
  ~CWarList();
  CWarList(const CWarList&) = delete;
  CWarList& operator=(const CWarList&) = delete;

  // Takes the war over and appends it.
  void Add(std::unique_ptr<CWar> war);
  // Off the list and destroyed; during a walk the war lives on until the walk ends. A war this list
  // does not hold is left alone.
  void Destroy(CWar* war);
  // Off the list without being destroyed: kept apart until DestroyAll.
  void TakeOff(CWar* war);
  // Every war, live or taken off, destroyed: the end of a game.
  void DestroyAll();

  // The live wars in order, without those removed during a walk under way.
  std::vector<CWar*> Wars() const;
  uint32_t Count() const { return uint32_t(Wars().size()); }
  bool Holds(const CWar* war) const;
  uint32_t TakenOffCount() const { return takenOff_.Count(); }
  // Calls fn for each live war in order; fn may remove or destroy any war.
  void ForEach(const std::function<void(CWar&)>& fn);

private:
  // Unlinks the war's node, or marks it during a walk; false when it is not live here.
  bool Unlink(CWar* war);
  void EndWalk();

  CList<CWar*> wars_;
  CList<CWar*> takenOff_;
  std::vector<CWar*> doomed_;  // destroyed when the outermost walk ends
  int32_t walking_ = 0;
};

// The war list of the game (the global state's `wars`).
CWarList& GetWarList();

// The realm's war slots (the list, each war's parties, ending a war) and the game's end, which destroys
// the wars.
void FillWarSlots();
// The war score's value of total victory (MilitaryHooks) from the computer's peace terms.
void FillWarOfferSlots();
