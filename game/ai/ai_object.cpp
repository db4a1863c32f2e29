#include "ai/ai_object.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "ai/ai_agent.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/date.h"
#include "core/settings.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/value_event.h"
#include "military/unit_hooks.h"
#include "platform/random.h"

namespace {

bool ValidList(int32_t list) { return list >= 0 && list < AIAgentListCount; }

// Counts the clearings of the agent lists: the nodes an object remembers from an earlier one are gone.
uint32_t listGeneration = 0;

bool GameEnded() {
  const CShellHooks& shell = ShellHooks();
  if (!shell.gameExists || !shell.gameExists()) return true;
  return shell.gameOverCode && shell.gameOverCode() != 0;
}

}  // namespace

CAIObject::~CAIObject() {
  // A notifier must never find this object again: every entry it still holds is blanked. Blank entries
  // are only unlinked by the walks, so a remembered node of this generation still lives.
  for (const ListEntry& entry : entries_)
    if (entry.generation == listGeneration && entry.node->element == this) entry.node->element = nullptr;
}

int CAIObject::HandleEvent(CQZEvent& event) {
  if (event.GetType() != _CQZEVT_AI_TICK_) return 0;
  if (!IsActive() || GameEnded()) return 3;
  uint32_t value = 0;
  if (event.GetSize() >= sizeof(CValuePayload))
    std::memcpy(&value, event.GetPayload() + offsetof(CValuePayload, value), sizeof value);
  Think(value);
  return 3;
}

void CAIObject::Schedule(int32_t delayDays, uint32_t param) {
  auto tick = std::make_unique<CValueEvent>(_CQZEVT_AI_TICK_, GetId());
  tick->GetData().value = param;
  CDate due = EventHooks().Today();
  due.AddDays(delayDays);
  ScheduleLocalEvent(std::move(tick), due);
}

int32_t CAIObject::AIDelay(int32_t min, int32_t range) {
  const CSettings* settings = GetSettings();
  // The option comes from config.qz: anything past 10 counts as 10.
  const int64_t a = settings ? std::min<int64_t>(settings->record.aiAggressiveness, 10) : 0;
  int64_t fixed = int64_t(min) - (a * min) / 10;
  int64_t spread = int64_t(range) - (a * range) / 10;
  if (fixed < 1) fixed = 1;
  if (spread < 1) spread = 1;
  const int64_t delay = fixed + GameRandom().Next() % spread;
  return int32_t(std::min<int64_t>(delay, INT32_MAX));
}

void CAIObject::RegisterInList(int32_t list, bool atFront) {
  if (!ValidList(list)) return;
  CList<CAIObject*>& agents = AIAgentList(list);
  if (atFront)
    agents.AddHead(this);
  else
    agents.AddTail(this);
  CListNode<CAIObject*>* node = atFront ? agents.Begin().GetNode() : agents.GetTailNode();
  // Entries of earlier generations are forgotten on the way.
  std::erase_if(entries_, [](const ListEntry& entry) { return entry.generation != listGeneration; });
  entries_.push_back({list, node, listGeneration});
}

void CAIObject::UnregisterFromList(int32_t list) {
  if (!ValidList(list)) return;
  // The remembered nodes of this generation are this object's nodes in the lists, all of them (a node
  // is blanked only here and by the object's end, and only blank nodes are unlinked). Listed once, the
  // node is known; listed more often, the first one in the list's order goes.
  CListNode<CAIObject*>* node = nullptr;
  int listed = 0;
  for (const ListEntry& entry : entries_)
    if (entry.list == list && entry.generation == listGeneration && entry.node->element == this) {
      node = entry.node;
      ++listed;
    }
  if (listed > 1) node = AIAgentList(list).FindNode(this).GetNode();
  if (!node) return;
  node->element = nullptr;
  std::erase_if(entries_, [node](const ListEntry& entry) { return entry.node == node; });
}

CList<CAIObject*>& AIAgentList(int32_t list) {
  static CList<CAIObject*> lists[AIAgentListCount];
  return lists[ValidList(list) ? list : 0];
}

void ClearAgentLists() {
  ++listGeneration;
  for (int32_t list = 0; list < AIAgentListCount; ++list) AIAgentList(list).RemoveAll();
}

void FillAIObjectSlots() {
  // A destroyed unit leaves the watch lists of its agents.
  UnitHooks().agentUnitGone = [](CAIAgent* agent, CUnit* unit) {
    if (agent) agent->RemoveAttachedUnit(unit);
  };
}
