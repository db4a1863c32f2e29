/*
 * Keeps the one shared hook table, built with empty slots on first call.
 */
#include "app/shell_hooks.h"

CShellHooks& ShellHooks() {
  static CShellHooks hooks;
  return hooks;
}
