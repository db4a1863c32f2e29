#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "events/animation_tick_event.h"
#include "gfx/handler_chain.h"

// The live elements of that kind in the handler chain, each with its priority x 10 + data word.
template <class T>
std::vector<std::pair<T*, int32_t>> ChainElementsOf() {
  std::vector<std::pair<T*, int32_t>> found;
  for (auto* node = g_handlerChain->GetHeadNode(); node; node = node->next)
    if (auto* element = dynamic_cast<T*>(node->element.handler); element && !node->deleted)
      found.push_back({element, node->element.priority * 10 + int32_t(node->element.dataWord)});
  return found;
}

// What the element answers an animation tick of that many ticks.
template <class T>
int AnimationTick(T& element, uint32_t amount) {
  CAnimationTickEvent tick(BroadcastObjectId, amount);
  return element.HandleEvent(tick);
}
