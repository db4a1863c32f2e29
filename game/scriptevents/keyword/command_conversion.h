#pragma once

#include <memory>

class CCountry;
class CEventCommand;
class CQZEvent;

// How the conversion posts what it builds; the game's posting operations unless a test records them.
struct CCommandPosting {
  void (*broadcast)(std::unique_ptr<CQZEvent>);
  int32_t (*executeNow)(std::unique_ptr<CQZEvent>);
  int32_t (*submitNow)(std::unique_ptr<CQZEvent>);
};
CCommandPosting& CommandPosting();
// Back to the game's posting operations.
void ResetCommandPosting();

// The unit-value commands: UPDATE_EXTRA_VALUE when the command's extra flag is set, else
// UPDATE_DIVISION_VALUE, executed at once.
void IssueUnitValueCommand(CCountry& country, const CEventCommand& command, uint32_t index);

// Fills the engine's executeCommands slot with CCommandList::Execute.
void FillCommandConversionSlot();
