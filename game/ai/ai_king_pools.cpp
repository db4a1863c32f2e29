// The King's resource pools: the requests of its plans, the ticks that serve them and the plans that
// hold what they were given.
#include <cstring>
#include <memory>

#include "ai/ai_king.h"
#include "ai/ai_plan.h"
#include "ai/ai_request.h"
#include "ai/ai_walks.h"
#include "core/date.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/value_event.h"

namespace {

// Queues what the King's plans ask for, one list per resource kind, and serves each queue on a
// delayed tick. A request call creates or enlarges the plan's pending request, InsertRequest ranks
// it, and PostResourceTick schedules the TickResource run that serves the list. That run draws on
// the King first and then on plans of clearly lower priority that hold the same resource. A
// request is known both to its plan and to its list, so whoever deletes it must undo both links.
bool ValidKind(int32_t kind) { return kind >= 0 && kind < CAIKing::ResourceKinds; }

// A sub-plan ranks with the priority of the plan that holds its units, not with its own.
float HolderPriority(const CAIPlan* plan) { return plan->GetUnitHolder()->GetPriority(); }

}  // namespace

void CAIKing::RequestPool(int32_t kind, CAIPlan* plan, float amount) {
  if (!plan || kind < 0 || kind > 3) return;
  CAIRequest* request = plan->GetPendingRequest(kind);
  if (!request) {
    // A tick is posted only if the pool covers the amount or, for kind 0, some plan already holds
    // a share that could be given up. With 40 in the pool of kind 1 and 50 asked, the request just
    // waits until something else posts the tick.
    const bool post = GetPool(PoolOfKind(kind)) >= amount || (kind == 0 && !holders_[0].IsEmpty());
    request = CreateRequest(plan, kind);
    plan->SetPendingRequest(kind, request);
    InsertRequest(kind, request, post);
  }
  // Repeated calls add up in one request: 50 pending and 30 more make 80.
  request->SetAmount(request->GetAmount() + amount);
}

void CAIKing::RequestUnits(CAIPlan* plan, float divisions, CProvince* target) {
  if (!plan) return;
  // A repeat only raises the number of divisions; the target of the first call stays.
  if (CAIRequest* request = plan->GetPendingRequest(4)) {
    request->SetAmount(request->GetAmount() + divisions);
    return;
  }
  CAIRequest* request = CreateRequest(plan, 4);
  request->SetAmount(divisions);
  request->SetTarget(target);
  plan->SetPendingRequest(4, request);
  InsertRequest(4, request, true);
}

void CAIKing::RequestProvince(int32_t kind, CAIPlan* plan, CProvince* target) {
  if (!plan || (kind != 5 && kind != 6)) return;
  CAIRequest* request = plan->GetPendingRequest(kind);
  if (!request) {
    request = CreateRequest(plan, kind);
    plan->SetPendingRequest(kind, request);
    InsertRequest(kind, request, true);
  }
  // Counts one more per call, while the target is that of the latest call.
  request->SetAmount(request->GetAmount() + 1.0f);
  request->SetTarget(target);
}

// Keeps the list in descending priority, equals in order of arrival: into 5, 3, 1 a new 3 goes
// just before the 1. Blank and ownerless entries are passed over in the comparison.
void CAIKing::InsertRequest(int32_t kind, CAIRequest* request, bool post) {
  if (!ValidKind(kind) || !request) return;
  CList<CAIRequest*>& list = requests_[kind];
  const float priority = request->GetPriority();
  auto it = list.Begin();
  for (; !it.IsEnd(); it.PostIncrement()) {
    const CAIRequest* other = it.GetElement();
    if (other && other->GetOwner() && other->GetPriority() < priority) break;
  }
  if (it.IsEnd())
    list.AddTail(request);
  else
    list.InsertBefore(request, it);
  if (post) PostResourceTick(kind);
}

void CAIKing::PostResourceTick(int32_t kind) {
  // At most one tick per kind is outstanding; TickResource clears the flag.
  if (!ValidKind(kind) || tickPending_[kind]) return;
  tickPending_[kind] = 1;
  auto tick = std::make_unique<CValueEvent>(_CQZEVT_TICK_RESOURCE_, GetId());
  tick->GetData().value = uint32_t(kind);
  CDate due = EventHooks().Today();
  due.AddDays(1);
  ScheduleLocalEvent(std::move(tick), due);
}

void CAIKing::PostTickIfRequested(int32_t kind) {
  if (ValidKind(kind) && !requests_[kind].IsEmpty()) PostResourceTick(kind);
}

void CAIKing::TickResource(int32_t kind) {
  if (!ValidKind(kind)) return;
  // Cleared before serving, so that a request made during this run can post the next tick.
  tickPending_[kind] = 0;
  CList<CAIRequest*>& list = requests_[kind];
  // New requests (a holder that gave something up asks again) join the list during the walk; nothing
  // leaves it before the walk's end.
  for (auto it = list.Begin(); !it.IsEnd();) {
    CAIRequest* request = it.PostIncrement().GetElement();
    if (!request || request->IsDone() || !request->GetOwner()) continue;
    if (request->ServesItself()) {
      request->FulfilSelf(this);
      continue;
    }
    request->Fulfil(this);
    if (request->IsDone() || !request->GetOwner()) continue;
    // While this is set, ForgetPlan blanks a holder's node instead of unlinking it: h already
    // stands on the next node, which may be the very one that goes.
    inResourceTick_ = 1;
    CList<CAIPlan*>& holders = holders_[kind];
    for (auto h = holders.Begin(); !h.IsEnd();) {
      if (request->IsDone() || !request->GetOwner()) break;
      CAIPlan* holder = h.PostIncrement().GetElement();
      if (!holder) continue;
      // The margin of 0.1 keeps plans of nearly equal rank from taking from each other: a holder
      // at 2.0 yields to a request at 2.5 but not to one at 2.05. The holders ascend in priority,
      // so the first refusal ends the search.
      if (HolderPriority(holder) + 0.1f < request->GetPriority())
        request->Fulfil(holder);
      else
        break;
    }
    for (auto h = holders.Begin(); !h.IsEnd();) {
      const auto at = h.PostIncrement();
      if (!at.GetElement()) holders.RemoveNode(at);
    }
    inResourceTick_ = 0;
  }
  for (auto it = list.Begin(); !it.IsEnd();) {
    const auto at = it.PostIncrement();
    CAIRequest* request = at.GetElement();
    if (request && request->GetOwner() && !request->IsDone()) continue;
    list.RemoveNode(at);
    if (!request) continue;
    // The owner's slot may already name a newer request, which must stay.
    if (CAIPlan* owner = request->GetOwner(); owner && owner->GetPendingRequest(kind) == request)
      owner->SetPendingRequest(kind, nullptr);
    delete request;
  }
  if (kind == 4)
    for (CUnit* unit : LiveItems(units_))
      if (unit->GetAgent() == this) AssignUnitToGeneral(unit);
}

// Ascending, the reverse of the request list, so that TickResource meets the least important
// holder first. A plan is listed once per kind.
void CAIKing::AddHolder(int32_t kind, CAIPlan* plan) {
  if (!ValidKind(kind) || !plan) return;
  CList<CAIPlan*>& holders = holders_[kind];
  if (holders.Contains(plan)) return;
  const float priority = HolderPriority(plan);
  for (auto it = holders.Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CAIPlan* other = it.GetElement(); other && HolderPriority(other) > priority) {
      holders.InsertBefore(plan, it);
      return;
    }
  holders.AddTail(plan);
}

void CAIKing::ForgetPlan(CAIPlan* plan) {
  // Also once the King stopped: its plans are killed after it, and nothing may keep pointing at them.
  if (!plan) return;
  for (int32_t kind = 0; kind < ResourceKinds; ++kind) {
    CList<CAIPlan*>& holders = holders_[kind];
    if (auto it = holders.FindNode(plan); !it.IsEnd()) {
      if (inResourceTick_)
        it.GetNode()->element = nullptr;
      else
        holders.RemoveNode(it);
    }
    // The request is emptied and cut loose but not deleted, since TickResource may be working on
    // it; its list entry stays until a later sweep.
    if (CAIRequest* request = plan->GetPendingRequest(kind)) {
      request->Clear();
      plan->SetPendingRequest(kind, nullptr);
      request->Orphan();
    }
  }
}

// Deletes the requests but only unlists the holders, as the plans are not owned here.
void CAIKing::FreeRequests() {
  for (int32_t kind = 0; kind < ResourceKinds; ++kind) {
    for (CAIRequest* request : LiveItems(requests_[kind])) {
      if (CAIPlan* owner = request->GetOwner(); owner && owner->GetPendingRequest(kind) == request)
        owner->SetPendingRequest(kind, nullptr);
      delete request;
    }
    requests_[kind].RemoveAll();
    holders_[kind].RemoveAll();
  }
}

void FillPoolSlots() {
  CAIKingHooks& hooks = AIKingHooks();
  hooks.postResourceTick = [](CAIKing& king, int32_t kind) { king.PostResourceTick(kind); };
  hooks.tickResource = [](CAIKing& king, int32_t kind) { king.TickResource(kind); };
  hooks.postTickIfRequested = [](CAIKing& king, int32_t kind) { king.PostTickIfRequested(kind); };
  hooks.addHolder = [](CAIAgent& king, int32_t kind, CAIAgent* plan) {
    if (auto* k = dynamic_cast<CAIKing*>(&king); k && plan && plan->AsPlan()) k->AddHolder(kind, plan->AsPlan());
  };
  hooks.freeKing = [](CAIKing& king) { king.FreeRequests(); };
  hooks.forgetPlan = [](CAIAgent& king, CAIPlan& plan) {
    if (auto* k = dynamic_cast<CAIKing*>(&king)) k->ForgetPlan(&plan);
  };
}
