/*
 * Owns the wars of a game and lets them be removed while the list is being walked. Outside a walk
 * a removed war's node goes at once; during ForEach it is only marked, and the outermost EndWalk
 * purges the marked nodes and deletes the wars that were doomed meanwhile. A war is owned through
 * its live node, takenOff_ or doomed_, which is what lets DestroyAll free each one once.
 */
#include "military/war_list.h"

#include <algorithm>

#include "app/game_hooks.h"
#include "character/character.h"
#include "character/character_hooks.h"
#include "country/country_hooks.h"
#include "military/war.h"

CWarList::~CWarList() { DestroyAll(); }

void CWarList::Add(std::unique_ptr<CWar> war) {
  if (war) wars_.AddTail(war.release());
}

bool CWarList::Unlink(CWar* war) {
  for (auto it = wars_.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CListNode<CWar*>* node = it.GetNode();
    // A marked node no longer counts as live, so a second removal during the same walk fails here.
    if (node->element != war || node->deleted) continue;
    if (walking_ > 0)
      node->deleted = 1;
    else
      wars_.RemoveNode(it);
    return true;
  }
  return false;
}

void CWarList::Destroy(CWar* war) {
  if (!war) return;
  if (!Unlink(war)) {
    // A war that peace took off may still be destroyed by its owner's rules.
    if (!takenOff_.Remove(war)) return;
  }
  if (walking_ > 0)
    doomed_.push_back(war);
  else
    delete war;
}

void CWarList::TakeOff(CWar* war) {
  // A war that is not live is not added, so none enters takenOff_ twice.
  if (war && Unlink(war)) takenOff_.AddTail(war);
}

void CWarList::DestroyAll() {
  // Walks in progress have ended by the end of a game; whatever they left is freed here too.
  for (auto it = wars_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted) delete it.GetElement();
  // Marked nodes were skipped above because their wars sit in takenOff_ or doomed_, which are
  // freed next.
  wars_.RemoveAll();
  DeleteAll(takenOff_);
  for (CWar* war : doomed_) delete war;
  doomed_.clear();
}

std::vector<CWar*> CWarList::Wars() const {
  std::vector<CWar*> live;
  for (auto it = wars_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted) live.push_back(it.GetElement());
  return live;
}

bool CWarList::Holds(const CWar* war) const {
  const std::vector<CWar*> live = Wars();
  return std::find(live.begin(), live.end(), war) != live.end();
}

void CWarList::ForEach(const std::function<void(CWar&)>& fn) {
  // The counter allows nested walks; marked nodes stay linked, so node->next holds even after fn
  // removes the current war.
  ++walking_;
  for (CListNode<CWar*>* node = wars_.GetHeadNode(); node; node = node->next)
    if (!node->deleted) fn(*node->element);
  EndWalk();
}

void CWarList::EndWalk() {
  if (--walking_ > 0) return;
  wars_.PurgeDeleted();
  std::vector<CWar*> doomed;
  // Emptying the member first keeps the loop independent of whatever the deletions do to doomed_.
  doomed.swap(doomed_);
  for (CWar* war : doomed) delete war;
}

CWarList& GetWarList() {
  static CWarList list;
  return list;
}

void FillWarSlots() {
  CCountryHooks& hooks = CountryHooks();
  hooks.wars = [] { return GetWarList().Wars(); };
  hooks.warAttacker = [](const CWar* war) { return war ? war->GetAttacker() : nullptr; };
  hooks.warDefender = [](const CWar* war) { return war ? war->GetDefender() : nullptr; };
  hooks.endWar = [](CWar* war) { GetWarList().Destroy(war); };
  CharacterHooks().findWar = CWar::FromId;
  GameHooks().emptyGlobalLists = [] { GetWarList().DestroyAll(); };
}
