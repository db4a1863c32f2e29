/*
 * Points three callbacks of the shared keyword-engine hooks at the console, the message log and
 * the master-call expander, so that the engine reaches them through function slots alone.
 */
#include "ui/keyword_engine_screen_slots.h"

#include <memory>
#include <string>

#include "scriptevents/keyword/keyword_engine_hooks.h"
#include "ui/console.h"
#include "ui/message_log.h"
#include "ui/message_system.h"

void FillKeywordEngineScreenSlots() {
  CKeywordEngineHooks& hooks = KeywordEngineHooks();
  hooks.debugPrint = [](const char* line) {
    // The line is passed as an argument to "%s", so a percent sign inside it prints as it stands.
    if (CConsole* console = GetConsole()) console->DebugPrint("%s", line);
  };
  hooks.addMessage = [](const char* line) {
    if (CMessageLog* log = GetMessageLog()) log->AddEntry(std::make_unique<CMessageLogEntry>(line), -1);
  };
  hooks.expandMasterCall = [](std::string& text) { ExpandMasterCall(text); };
}
