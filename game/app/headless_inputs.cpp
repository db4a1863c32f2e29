/*
 * Plays a list of timed inputs into the headless game. ParseRunInputs turns the text into steps,
 * InstallRunInputs puts them into the one shared run, and StepRunInputs takes at most one step per
 * call. A step that is not due, or whose action still waits, holds back those behind it.
 */
#include "app/headless_inputs.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include <unistd.h>

#include "app/headless_net_run.h"
#include "events/game_clock.h"
#include "gfx/text_button.h"
#include "ui/player_drop_dialog.h"
#include "ui/session_windows.h"

namespace {

constexpr uint32_t VkTab = 9, VkReturn = 13, VkPause = 19;

// next is the first step not yet taken; lastTick is the counter when the previous one was taken, 0
// before the first.
struct CInputRun {
  std::vector<CRunInput> steps;
  size_t next = 0;
  uint32_t lastTick = 0;
  CNetRunInput input;
};

CInputRun& Run() {
  static CInputRun run;
  return run;
}

uint32_t Ticks() {
  const CGameClock* clock = GetGameClock();
  return clock ? clock->GetTickCounter() : 0;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// True once the step's action is done; "drop" waits for its button.
bool Take(const CRunInput& step) {
  const CNetRunInput& in = Run().input;
  if (step.action == "pause") {
    if (in.key) in.key(VkPause, 0);
  } else if (step.action == "say") {
    if (in.key) in.key(VkTab, 0);
    if (in.type) in.type(step.text);
    // Enter also sends its character, while Tab and Pause pass 0 and send key down and up only.
    if (in.key) in.key(VkReturn, VkReturn);
  } else if (step.action == "drop") {
    CPlayerDropDialog* dialog = GetPlayerDropDialog();
    CTextButton* drop = dialog ? dialog->GetDropButton() : nullptr;
    // False keeps this step current, so the next call tries it again.
    if (!drop || drop->disabled) return false;
    if (in.click)
      in.click(dialog->GetX() + drop->GetX() + drop->GetWidth() / 2,
               dialog->GetY() + drop->GetY() + drop->GetHeight() / 2);
  } else if (step.action == "stalled") {
    return GetPlayerDropDialog() != nullptr;
  } else if (step.action == "stop") {
    // The temporary stream closes at the end of this statement, so the file is written before the
    // process stops.
    std::ofstream("run.pid") << getpid() << '\n';
    std::fflush(stderr);
    std::raise(SIGSTOP);
  }
  return true;
}

}  // namespace

bool ParseRunInputs(const std::string& list, std::vector<CRunInput>& steps) {
  size_t start = 0;
  while (start <= list.size()) {
    // The last item has no ';', so its end is clipped to the list's size; start then passes the
    // size and the loop ends.
    const size_t end = std::min(list.find(';', start), list.size());
    const std::string item = Trim(list.substr(start, end - start));
    start = end + 1;
    if (item.empty()) continue;
    CRunInput step;
    const size_t space = item.find(' ');
    const std::string when = item.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : Trim(item.substr(space + 1));
    char* stop = nullptr;
    const long at = when.size() > 1 ? std::strtol(when.c_str() + 1, &stop, 10) : -1;
    // The number must fill the rest of the word: "@12" passes, "@12x" and a bare "@" do not.
    const bool timed = (when[0] == '@' || when[0] == '+') && stop && *stop == '\0' && at >= 0 && at < 1000000;
    const size_t textAt = rest.find(' ');
    step.action = rest.substr(0, textAt);
    if (textAt != std::string::npos) step.text = rest.substr(textAt + 1);
    const bool known = step.action == "pause" || step.action == "drop" || step.action == "mark" ||
                       step.action == "stalled" || step.action == "stop" ||
                       (step.action == "say" && !step.text.empty());
    if (!timed || !known) {
      std::fprintf(stderr, "headless run: VORDANE_RUN_INPUTS cannot use \"%s\"\n", item.c_str());
      return false;
    }
    step.when = when[0] == '@' ? CRunInput::When::Day : CRunInput::When::Ticks;
    step.at = int32_t(at);
    steps.push_back(std::move(step));
  }
  return true;
}

void InstallRunInputs(std::vector<CRunInput> steps) {
  Run() = CInputRun();
  Run().steps = std::move(steps);
  Run().input = NullWindowInput();
}

void StepRunInputs(int32_t daysDone) {
  CInputRun& run = Run();
  if (run.next >= run.steps.size()) return;
  const CRunInput& step = run.steps[run.next];
  // The subtraction is unsigned and then read as signed, so it survives a wrap of the counter.
  // With lastTick 500, "+100" is due from 600.
  const bool due = step.when == CRunInput::When::Day ? daysDone >= step.at : int32_t(Ticks() - run.lastTick) >= step.at;
  if (!due) return;
  // "stop" says it first: it does not come back until the program is continued.
  const bool stop = step.action == "stop";
  if (stop) std::fprintf(stderr, "headless input: %s on day %d\n", step.action.c_str(), int(daysDone));
  if (!Take(step)) return;
  if (step.action == "stalled")
    std::fprintf(stderr, "headless input: stalled on day %d after %u ticks\n", int(daysDone), Ticks() - run.lastTick);
  else if (!stop)
    std::fprintf(stderr, "headless input: %s on day %d\n", step.action.c_str(), int(daysDone));
  // Set after the "stalled" line, which still measures from the old value.
  run.lastTick = Ticks();
  ++run.next;
}
