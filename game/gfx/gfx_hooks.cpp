/*
 * Keeps the one shared hook table, built on the first call.
 */
#include "gfx/gfx_hooks.h"

CGfxHooks& GfxHooks() {
  static CGfxHooks hooks;
  return hooks;
}
