#pragma once

#include <cstdint>

#include "core/list.h"

class CDrawable;
class CQZEvent;

// One registration of the handler chain; the handler is not owned.
struct CHandlerEntry {
  CDrawable* handler = nullptr;
  uint32_t dataWord = 0;  // the layer passed to Draw; entries with 0 also receive input
  int32_t priority = 0;

  friend bool operator==(const CHandlerEntry&, const CHandlerEntry&) = default;
};

// Everything that draws into the frame image each frame, by priority, lowest at the head. The drawing
// pass runs from the head, so higher priorities paint over lower ones; input (the animation tick) is
// offered from the tail. A handler may remove its own or another entry while it is called: during a pass
// removals only mark their entries, which the pass then passes over.
class CHandlerChain : public CList<CHandlerEntry> {
public:
  CHandlerChain() = default;
  CHandlerChain(const CHandlerChain&) = delete;
  CHandlerChain& operator=(const CHandlerChain&) = delete;

  // Before the first entry from the head whose priority is >= the new one: among equal priorities the
  // newest is drawn first and offered input last.
  void Insert(CDrawable* handler, int32_t priority, uint32_t dataWord);
  // Every entry of the handler; the handler itself stays.
  void Remove(CDrawable* handler);
  // The first entry from the head with that handler and data word; false when there is none.
  bool RemoveEntry(CDrawable* handler, uint32_t dataWord);
  // As RemoveEntry; when the entry was there, the handler's other entries go too and the handler is
  // deleted, so that no entry names a deleted object.
  bool RemoveAndDelete(CDrawable* handler, uint32_t dataWord);

  // From the tail, to the entries with data word 0: an answer of 1 removes and deletes the handler and
  // ends the pass with 3; every other answer goes on. 0 at the end.
  virtual int32_t OfferInput(CQZEvent& event);
  // From the head, Draw (data word) of every handler. Answers 0.
  virtual int32_t DrawAll();

  bool HasEntry(const CDrawable* handler) const;

private:
  // The list's own removal by entry stays out of reach: it knows nothing of the passes.
  using CList<CHandlerEntry>::Remove;

  void BeginPass();
  void EndPass();

  uint32_t passDepth_ = 0;
};

// The one chain, made by start-up and deleted at shut-down; null outside that time.
extern CHandlerChain* g_handlerChain;
