#include "ai/ai_object.h"

CAIObject::~CAIObject() = default;

int CAIObject::HandleEvent(CQZEvent&) { return 0; }

void CAIObject::Schedule(int32_t, uint32_t) {}

int32_t CAIObject::AIDelay(int32_t, int32_t) { return 1; }

void CAIObject::RegisterInList(int32_t, bool) {}

void CAIObject::UnregisterFromList(int32_t) {}

CList<CAIObject*>& AIAgentList(int32_t list) {
  static CList<CAIObject*> lists[AIAgentListCount];
  return lists[list];
}

void ClearAgentLists() {}

void FillAIObjectSlots() {}
