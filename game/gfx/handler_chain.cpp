/*
 * Keeps drawables in priority order, draws them from the head and offers them input from the tail.
 * Both walks run between BeginPass and EndPass, so a handler called on the way may remove entries
 * or start another pass: a removal then only marks its node, and marked nodes are purged when the
 * outermost pass ends. Lookups by handler and both walks therefore skip marked nodes.
 */
#include "gfx/handler_chain.h"

#include "core/named_object.h"
#include "gfx/drawable.h"

CHandlerChain* g_handlerChain = nullptr;

// A new 20 put into 10, 20, 30 stops at the old 20 and goes in front of it; with no entry of 20 or
// more it goes to the tail.
void CHandlerChain::Insert(CDrawable* handler, int32_t priority, uint32_t dataWord) {
  const CHandlerEntry entry{handler, dataWord, priority};
  for (Node* node = GetHeadNode(); node; node = node->next) {
    if (node->element.priority >= priority) {
      InsertBefore(entry, Iterator(node));
      return;
    }
  }
  AddTail(entry);
}

void CHandlerChain::Remove(CDrawable* handler) {
  for (Node* node = GetHeadNode(); node;) {
    // Read first, because the node may be gone once RemoveNode has run outside a pass.
    Node* next = node->next;
    if (!node->deleted && node->element.handler == handler) RemoveNode(Iterator(node));
    node = next;
  }
}

bool CHandlerChain::RemoveEntry(CDrawable* handler, uint32_t dataWord) {
  for (Node* node = GetHeadNode(); node; node = node->next) {
    if (!node->deleted && node->element.handler == handler && node->element.dataWord == dataWord)
      return RemoveNode(Iterator(node));
  }
  return false;
}

bool CHandlerChain::RemoveAndDelete(CDrawable* handler, uint32_t dataWord) {
  if (!RemoveEntry(handler, dataWord)) return false;
  Remove(handler);
  delete handler;
  return true;
}

bool CHandlerChain::HasEntry(const CDrawable* handler) const {
  for (Node* node = GetHeadNode(); node; node = node->next)
    if (!node->deleted && node->element.handler == handler) return true;
  return false;
}

void CHandlerChain::BeginPass() {
  if (passDepth_++ == 0) SetIterating(true);
}

void CHandlerChain::EndPass() {
  if (--passDepth_ != 0) return;
  SetIterating(false);
  PurgeDeleted();
}

int32_t CHandlerChain::OfferInput(CQZEvent& event) {
  BeginPass();
  int32_t result = HandlerAnswer::NotHandled;
  // Marked nodes stay linked until the pass ends, so the noted neighbour is always safe to go on with.
  for (Node* node = GetTailNode(); node;) {
    Node* next = node->prev;
    const CHandlerEntry entry = node->element;
    if (!node->deleted && entry.handler && entry.dataWord == 0 &&
        entry.handler->HandleEvent(event) == HandlerAnswer::Done) {
      // RemoveEntry looks the entry up again, so a handler that took out its only entry with data
      // word 0 during the call is not deleted here; the answer is still Handled.
      RemoveAndDelete(entry.handler, entry.dataWord);
      result = HandlerAnswer::Handled;
      break;
    }
    node = next;
  }
  EndPass();
  return result;
}

int32_t CHandlerChain::DrawAll() {
  BeginPass();
  for (Node* node = GetHeadNode(); node;) {
    Node* next = node->next;
    const CHandlerEntry entry = node->element;
    if (!node->deleted && entry.handler) entry.handler->Draw(int32_t(entry.dataWord));
    node = next;
  }
  EndPass();
  return 0;
}
