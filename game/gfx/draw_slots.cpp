/*
 * Gives the application shell the functions that make, draw and delete the placeholder element and
 * the handler chain, and that empty the picture cache. Input reaches the chain through the event
 * hook, which is set once the chain exists and cleared before it is deleted.
 */
#include "gfx/draw_slots.h"

#include <memory>

#include "app/shell_hooks.h"
#include "events/event_hooks.h"
#include "gfx/cached_image.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"

namespace {

std::unique_ptr<CGraphicElement>& Placeholder() {
  static std::unique_ptr<CGraphicElement> element;
  return element;
}

}  // namespace

CGraphicElement* GetPlaceholderElement() { return Placeholder().get(); }

void FillDrawSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.createPlaceholderElement = [] { Placeholder() = std::make_unique<CGraphicElement>(); };
  hooks.deletePlaceholderElement = [] { Placeholder().reset(); };
  hooks.emptyPictureCache = [] { CPictureCache::DeleteAll(); };
  hooks.createHandlerChain = [] {
    // An earlier chain is deleted first, so a repeated call leaves one chain.
    delete g_handlerChain;
    g_handlerChain = new CHandlerChain;
    EventHooks().offerInput = [](CQZEvent& event) { return g_handlerChain ? g_handlerChain->OfferInput(event) : 0; };
  };
  hooks.deleteHandlerChain = [] {
    EventHooks().offerInput = nullptr;
    delete g_handlerChain;
    g_handlerChain = nullptr;
  };
  hooks.drawHandlerChain = [] {
    if (g_handlerChain) g_handlerChain->DrawAll();
  };
}
