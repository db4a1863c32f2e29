/*
 * Holds the program's single hook table, built on first call.
 */
#include "app/game_hooks.h"

CGameHooks& GameHooks() {
  static CGameHooks hooks;
  return hooks;
}
