/*
 * Holds the one shared hook table, built at the first call.
 */
#include "gfx/screen_root_hooks.h"

CScreenRootHooks& ScreenRootHooks() {
  static CScreenRootHooks hooks;
  return hooks;
}
