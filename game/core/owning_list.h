#pragma once

#include <cstdint>
#include <vector>

#include "core/list.h"

class CNamedObject;
class CQZEvent;

// A list of event receivers that owns them: the live countries, and the global state's own lists.
// The elements are deleted by the destructor, by RemoveAndDelete and on the answer 1 of Dispatch, never
// by the operations of CList.
//
// A receiver may take other receivers out of the list while Dispatch offers it an event (a country
// dissolving another): during a Dispatch, removals only mark their nodes and deletions wait, so the
// walk never stands on a freed node; the outermost Dispatch purges and deletes at its end.
class COwningList : public CList<CNamedObject*> {
public:
  COwningList() = default;
  ~COwningList() override;
  COwningList(const COwningList&) = delete;
  COwningList& operator=(const COwningList&) = delete;

  // Offers the event from the tail to the head until one element takes it. Answers 0 when none did,
  // else 3; an element answering 1 is removed and deleted, one answering 2 moved to the tail.
  virtual int Dispatch(CQZEvent& event);

  // Removes the element and deletes it, whether or not it was in the list; null is only removed.
  void RemoveAndDelete(CNamedObject* element);

  bool IsDispatching() const { return dispatchDepth_ != 0; }

private:
  // Removes the first node of the element that is not already marked: a node marked earlier in the
  // walk still holds the element until the purge.
  void RemoveLive(CNamedObject* element);
  void DeleteLater(CNamedObject* element);
  void EndDispatch();

  uint32_t dispatchDepth_ = 0;    // a receiver may run an event at once that reaches the list again
  bool walkerIterating_ = false;  // a walker of its own had set the flag when the Dispatch began
  std::vector<CNamedObject*> doomed_;
};
