/*
 * Puts ExportScenario into the in-game menu's hook, dropping its bool result.
 */
#include "report/scenario_export.h"
#include "ui/in_game_menu.h"

void FillScenarioExportSlot() {
  InGameMenuHooks().exportScenario = [](const char* path) { ExportScenario(path); };
}
