#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CCommandList;
class CCountry;
class CParser;
class CGameEvent;

// What the event-keyword engine needs of the screens and of the conversion of its commands, which are
// built above it. Each owner fills its slots where the program starts; an empty slot is the absent
// service noted beside it.
struct CKeywordEngineHooks {
  // --- Event pop-up (CEventPopup): made and laid out for an event that fired for the local player.
  // Empty: nothing opens and the event stays active. ---
  std::function<void(CGameEvent&)> openPopup;
  // --- Command conversion (CCommandList::Execute): the action's commands become game command events,
  // given the event's country and the owner of its province (either may be null). Empty: nothing is
  // converted. ---
  std::function<void(CCommandList&, CCountry* country, CCountry* provinceOwner)> executeCommands;
  // --- Console (CConsole::DebugPrint): one finished line, shown while its debug flag is set. Empty: none. ---
  std::function<void(const char* line)> debugPrint;
  // --- Message log (CMessageLog::AddEntry with no target): one finished line. Empty: none. ---
  std::function<void(const char* line)> addMessage;
  // --- Messages (ExpandMasterCall): the master-call markers of a description filled in. Empty: kept. ---
  std::function<void(std::string& text)> expandMasterCall;
};

CKeywordEngineHooks& KeywordEngineHooks();

// A console line of the engine's own pattern, cut at 1,023 characters, through the debugPrint slot.
void KeywordDebugPrint(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// A number of an event file: the C library's reading of a leading number, kept within the int range.
int32_t KeywordNumber(const char* text);
// A statement whose key the block does not know: reported, its block passed over; answers -2.
int RejectStatement(CParser& parser, const char* message);
// A double kept within the int range (NaN as 0), truncated toward zero.
int32_t ClampToInt(double value);
