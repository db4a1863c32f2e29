/*
 * Holds the program's one hook table, built at first use.
 */
#include "ui/ui_hooks.h"

CUiHooks& UiHooks() {
  static CUiHooks hooks;
  return hooks;
}
