#include "gfx/handler_group.h"

namespace {

// Children are drawables by way of Add; anything else in the list is not drawn.
void DrawChild(CNamedObject* child, int32_t layer) {
  if (auto* drawable = dynamic_cast<CDrawable*>(child)) drawable->Draw(layer);
}

}  // namespace

int32_t CHandlerGroup::Draw(int32_t layer) {
  for (Node* node = GetHeadNode(); node;) {
    Node* next = node->next;
    if (!node->deleted) DrawChild(node->element, layer);
    node = next;
  }
  return 0;
}

int32_t CHandlerGroup::DrawNewestFirst(int32_t layer) {
  for (Node* node = GetTailNode(); node;) {
    Node* previous = node->prev;
    if (!node->deleted) DrawChild(node->element, layer);
    node = previous;
  }
  return 0;
}
