#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The player's inputs of a headless run (VORDANE_RUN_INPUTS), injected into the null window in order,
// each once its time has come. Steps are separated by ';', each "<when> <action>":
//   when:   "@D"  on or after day D of the run (days since the run's first day)
//           "+T"  T ticks of the clock's tick counter after the step before it was taken (in a
//                 network run the clock ticks in real time, every 15 ms)
//   action: "pause"       the Pause key (pauses every machine, or asks to lift the pause)
//           "say <text>"  Tab, the text typed, Enter: a chat line to every other player
//           "drop"        waits for the drop dialog's drop-and-continue to be enabled and clicks it
//           "stalled"     waits for the drop dialog that a silent player opens; its line adds
//                         "after T ticks", the ticks since the step before it was taken
//           "mark"        nothing: only its line below
//           "stop"        the program writes its process id to run.pid and stops itself (SIGSTOP)
// Each step taken writes "headless input: <action> on day D" on stderr. A step that cannot be read
// ends the list there, with a line on stderr.
struct CRunInput {
  enum class When { Day, Ticks };
  When when = When::Day;
  int32_t at = 0;
  std::string action;
  std::string text;  // of "say"
};

// False, with a line on stderr, for a list that cannot be read; the steps read so far are kept.
bool ParseRunInputs(const std::string& list, std::vector<CRunInput>& steps);
void InstallRunInputs(std::vector<CRunInput> steps);
// Once a frame of the game, with the days the run has played.
void StepRunInputs(int32_t daysDone);
