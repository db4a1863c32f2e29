#include "core/owning_list.h"

#include <algorithm>

#include "core/named_object.h"

COwningList::~COwningList() {
  for (Node* node = GetHeadNode(); node; node = node->next) delete node->element;
  RemoveAll();
}

int COwningList::Dispatch(CQZEvent& event) {
  if (dispatchDepth_++ == 0) walkerIterating_ = IsIterating();
  SetIterating(true);
  int result = HandlerAnswer::NotHandled;
  for (Node* node = GetTailNode(); node;) {
    // Marked nodes stay linked until the end of the walk, so the previous one is safe to keep.
    Node* previous = node->prev;
    if (node->deleted) {
      node = previous;
      continue;
    }
    CNamedObject* element = node->element;
    const int answer = element->HandleEvent(event);
    if (answer == HandlerAnswer::NotHandled) {
      node = previous;
      continue;
    }
    if (answer == HandlerAnswer::Done) {
      RemoveAndDelete(element);
    } else if (answer == HandlerAnswer::ToFront) {
      RemoveLive(element);
      AddTail(element);
    }
    result = HandlerAnswer::Handled;
    break;
  }
  EndDispatch();
  return result;
}

void COwningList::EndDispatch() {
  if (--dispatchDepth_ != 0) return;
  // Inside somebody else's walk the flag and the purge are the walker's.
  if (!walkerIterating_) {
    SetIterating(false);
    PurgeDeleted();
  }
  std::vector<CNamedObject*> doomed;
  doomed.swap(doomed_);
  for (CNamedObject* element : doomed) delete element;
}

void COwningList::RemoveLive(CNamedObject* element) {
  for (Node* node = GetHeadNode(); node; node = node->next) {
    if (!node->deleted && Equals(node->element, element)) {
      RemoveNode(Iterator(node));
      return;
    }
  }
}

void COwningList::RemoveAndDelete(CNamedObject* element) {
  RemoveLive(element);
  if (!element) return;
  if (IsDispatching())
    DeleteLater(element);
  else
    delete element;
}

void COwningList::DeleteLater(CNamedObject* element) {
  // Removing an element twice during one walk must not delete it twice.
  if (std::find(doomed_.begin(), doomed_.end(), element) == doomed_.end()) doomed_.push_back(element);
}
