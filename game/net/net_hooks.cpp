/*
 * Keeps the one shared hook table, built on first call.
 */
#include "net/net_hooks.h"

CNetHooks& NetHooks() {
  static CNetHooks hooks;
  return hooks;
}
