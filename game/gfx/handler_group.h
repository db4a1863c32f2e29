#pragma once

#include <cstdint>

#include "core/owning_list.h"
#include "gfx/drawable.h"

// A drawable that owns child drawables and passes events and drawing to them in stacking order: the tail
// is the newest child, front-most, offered events first and drawn last. Windows, the screen root and the
// main interface keep their children in groups. The events go through the owning list's Dispatch, so a
// group answers its owner only 3 or 0.
class CHandlerGroup : public COwningList, public CDrawable {
public:
  CHandlerGroup() = default;

  // Appends the child at the tail; the group owns it from now on.
  void Add(CDrawable* child) { AddTail(child); }

  // Newest first: 1 deletes the child, 2 moves it to the tail; any non-zero answer gives 3.
  int HandleEvent(CQZEvent& event) override { return Dispatch(event); }
  // Oldest first, so the newest ends on top. Answers 0.
  int32_t Draw(int32_t layer) override;
  // Newest first, for groups whose front-most children paint into the still uncovered screen first.
  virtual int32_t DrawNewestFirst(int32_t layer);
  // Removes the child and deletes it.
  void RemoveAndDelete(CDrawable* child) { COwningList::RemoveAndDelete(child); }
};
