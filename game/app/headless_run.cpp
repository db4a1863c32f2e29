#include "app/headless_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/headless_inputs.h"
#include "app/headless_net_run.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/file.h"
#include "core/object_id.h"
#include "core/script_errors.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "ui/in_game_menu.h"

namespace {

constexpr const char* SaveFolder = "scenarios\\save games\\";
constexpr uint32_t RunSpeed = 7;
// A network run gives up when no game began by then, or when no day has passed for as long: a loaded
// machine may play slowly, a hung game not at all. The host waits this long for the clients to leave
// after its save.
constexpr std::chrono::seconds NetRunLimit{100};
constexpr std::chrono::seconds HostWaitAfterSave{60};
// A network run saves its last day once that day is this old here, nothing from the others has come
// for as long and its own day's events have run: what the other machines did that day, answers to the
// day's events included, is then here too. After the longest wait it saves as it stands.
constexpr std::chrono::seconds QuietBeforeLastSave{2};
constexpr std::chrono::seconds LongestWaitForQuiet{30};
// A network run's files before the last are written the same way, each on its day: the host holds its
// clock there until it has saved and then this long more, so that every client has settled and saved
// that day before the next one comes.
constexpr std::chrono::seconds HoldAfterSave{5};

using Clock = std::chrono::steady_clock;

struct CRunState {
  CHeadlessRunOptions options;
  std::string chosen;  // the run's file without ".qzg", as the front end hands names over
  bool gameMade = false;
  int32_t startDay = 0;
  int32_t daysDone = 0;
  bool finalRequested = false;
  bool finished = false;
  bool failed = false;
  int32_t files = 0;
  int32_t frames = 0;
  int32_t boxesAtStart = 0;
  uint32_t errorsAtStart = 0;
  std::string pendingSave;  // the save requested this frame
  int lastWriteAnswer = 0;
  CGameHooks::Step originalServe;
  Clock::time_point started;
  Clock::time_point progressed;  // the game began or a day passed
  Clock::time_point saved;  // the network host's last save
  bool waitingForClients = false;
  Clock::time_point lastArrival;  // a network message other than a keep-alive last came
  Clock::time_point lastDayReached;
  bool lastDaySeen = false;
  // A network run's next save day (days from the start) before the last, 0 for none, and when the host
  // saved it.
  int32_t stop = 0;
  bool stopSaved = false;
  Clock::time_point stopSavedAt;
};

CRunState& HeadlessState() {
  static CRunState state;
  return state;
}

bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

int32_t TodayNumber() {
  const CDate* today = GetCurrentDate();
  return today ? today->ToDayNumber() : 0;
}

// Events in the scheduler, the keep-alives left out.
uint32_t PendingEventCount() {
  uint32_t count = 0;
  GetScheduler().ForEach([&count](CQZEvent& event) { count += event.GetType() != _CQZEVT_PING_ ? 1 : 0; });
  return count;
}

// The last day's events have run here and the others have sent nothing for a while (or the wait is
// over): the network run may write its last file.
bool SettledForTheLastSave() {
  CRunState& state = HeadlessState();
  const Clock::time_point now = Clock::now();
  if (!state.lastDaySeen) {
    state.lastDaySeen = true;
    state.lastDayReached = now;
  }
  if (now - state.lastDayReached > LongestWaitForQuiet) return true;
  const CScheduler& scheduler = GetScheduler();
  const CQZEvent* front = scheduler.GetFront();
  const CDate* today = GetCurrentDate();
  const bool dueLeft = front && today && !CDate(front->GetHeader().dueDate).IsAfter(*today);
  return scheduler.IsQueueEmpty() && !dueLeft && now - state.lastDayReached >= QuietBeforeLastSave &&
         now - state.lastArrival >= QuietBeforeLastSave;
}

// Writes under the game's file name through the request the frame serves last.
void RequestSave(const std::string& name) {
  CGame* game = GetGame();
  if (!game) return;
  HeadlessState().pendingSave = std::string(SaveFolder) + name;
  game->SetFileName(HeadlessState().pendingSave.c_str());
  game->saveRequested = 1;
}

void CheckSaved() {
  CRunState& state = HeadlessState();
  if (state.pendingSave.empty()) return;
  if (state.lastWriteAnswer != 0 || !FileExists(state.pendingSave.c_str())) {
    std::fprintf(stderr, "headless run: %s could not be written\n", state.pendingSave.c_str());
    state.failed = true;
  } else {
    ++state.files;
  }
  state.pendingSave.clear();
}

// The run's scenario export, after its last day, where the player's menu would make it.
void ExportAtEnd() {
  CRunState& state = HeadlessState();
  if (state.options.exportName.empty()) return;
  const auto& exportScenario = InGameMenuHooks().exportScenario;
  const std::string path = std::string("scenarios\\qz2\\") + state.options.exportName + ".qzg";
  if (exportScenario) exportScenario(path.c_str());
  if (exportScenario && FileExists(path.c_str())) {
    ++state.files;
  } else {
    std::fprintf(stderr, "headless run: %s could not be exported\n", path.c_str());
    state.failed = true;
  }
}

// The first save day after the given one that comes before the last day; 0 for none.
int32_t StopAfter(int32_t day) {
  const CRunState& state = HeadlessState();
  const int32_t every = state.options.saveEvery;
  if (every <= 0 || state.options.save.empty()) return 0;
  const int32_t next = (day / every + 1) * every;
  return next < state.options.days ? next : 0;
}

// The host makes no day past the next save day, or past the run's last.
void HoldClockAtNextStop() {
  CRunState& state = HeadlessState();
  CGameClock* clock = GetGameClock();
  if (!clock || !GetCurrentDate()) return;
  CDate last = *GetCurrentDate();
  last.AddDays((state.stop > 0 ? state.stop : state.options.days) - state.daysDone);
  clock->SetLastDay(last);
}

std::string SaveNameOfDay(int32_t day) {
  return WithoutGameFileExtension(HeadlessState().options.save) + "_" + std::to_string(day) + ".qzg";
}

// A network run's save day before the last: once the day has settled here, written; the host then holds
// the day a while longer and goes on to the next. A client whose day passed before it could save goes on
// without that file and says so. Answers true while the day holds the run.
bool AtStop() {
  CRunState& state = HeadlessState();
  if (state.stop == 0 || state.daysDone < state.stop) return false;
  const bool host = state.options.net == "host" || state.options.net == "lobby-host";
  if (state.daysDone > state.stop) {
    std::fprintf(stderr, "headless run: day %d passed before its file was written\n", int(state.stop));
    state.stop = StopAfter(state.daysDone);
    state.lastDaySeen = false;
    return false;
  }
  if (!state.stopSaved) {
    if (!SettledForTheLastSave()) return true;
    RequestSave(SaveNameOfDay(state.stop));
    state.stopSaved = true;
    state.stopSavedAt = Clock::now();
    return true;
  }
  if (host && Clock::now() - state.stopSavedAt < HoldAfterSave) return true;
  state.stop = StopAfter(state.stop);
  state.stopSaved = false;
  state.lastDaySeen = false;
  state.progressed = Clock::now();
  if (host) HoldClockAtNextStop();
  return false;
}

void Finish() {
  CRunState& state = HeadlessState();
  state.finished = true;
  if (auto* window = dynamic_cast<NullWindow*>(MainWindow())) window->RequestClose();
}

// Once a frame, last: the day's files, the end, and the next day's ticks.
void AfterFrame() {
  CRunState& state = HeadlessState();
  if (state.finished) return;
  ++state.frames;
  const bool net = state.options.IsNet();
  if (net) StepNetRunInGame();
  StepRunInputs(state.daysDone);
  CallHook(ShellHooks().closeMessageBoxes);
  if (state.waitingForClients) {
    if (NetRunAlone() || Clock::now() - state.saved > HostWaitAfterSave) Finish();
    return;
  }
  if (state.finalRequested) {
    if (state.originalServe) state.originalServe();
    CheckSaved();
    if (net && state.options.net == "host") {
      state.saved = Clock::now();
      state.waitingForClients = true;
      return;
    }
    Finish();
    return;
  }
  const int32_t passed = TodayNumber() - state.startDay;
  if (passed > state.daysDone) {
    state.daysDone = passed;
    state.progressed = Clock::now();
    if (!net && !state.options.save.empty() && state.options.saveEvery > 0 && passed % state.options.saveEvery == 0)
      RequestSave(SaveNameOfDay(passed));
  }
  if (net && AtStop()) {
    if (state.originalServe) state.originalServe();
    CheckSaved();
    return;
  }
  if (state.originalServe) state.originalServe();
  CheckSaved();
  if (state.daysDone >= state.options.days) {
    if (net && !SettledForTheLastSave()) return;
    ExportAtEnd();
    // The last file in a frame of its own, so that it does not depend on the files before it.
    if (state.options.save.empty()) {
      Finish();
    } else {
      RequestSave(state.options.save);
      state.finalRequested = true;
    }
    return;
  }
  // Far more frames than days: the clock does not run. A network game waits for the others: there the
  // time counts.
  if (net ? Clock::now() - state.progressed > NetRunLimit : state.frames > 50 * (state.options.days + 10)) {
    std::fprintf(stderr, "headless run: the days did not pass\n");
    state.failed = true;
    Finish();
    return;
  }
  // A network run's timer ticks by itself.
  if (CGameClock* clock = GetGameClock())
    if (auto* timer = dynamic_cast<NullTimer*>(clock->GetTimer()))
      timer->Advance(int(CGameClock::TicksPerDayBySpeed[RunSpeed]));
}

void AfterGameMade() {
  CRunState& state = HeadlessState();
  state.gameMade = true;
  state.errorsAtStart = ScriptErrorCount();
  state.startDay = TodayNumber();
  state.progressed = Clock::now();
  CEventHooks& events = EventHooks();
  // The main interface's part for the clock: not paused, top speed, nobody plays here.
  events.mainInterfacePause.Set(0);
  events.gameSpeed = [] { return RunSpeed; };
  // A network run's clock ticks in real time, so a slow frame may run two days: the host makes none past
  // the next save day or the run's last, and every program saves that day.
  if (state.options.IsNet()) {
    state.stop = StopAfter(0);
    HoldClockAtNextStop();
  }
  if (state.options.days == 0) {
    ExportAtEnd();
    if (!state.options.save.empty()) {
      CGame* game = GetGame();
      const std::string name = std::string(SaveFolder) + state.options.save;
      if (game && game->SaveGame(name.c_str())) {
        ++state.files;
      } else {
        std::fprintf(stderr, "headless run: %s could not be written\n", name.c_str());
        state.failed = true;
      }
    }
    Finish();
  }
}

}  // namespace

bool ReadHeadlessRunOptions(CHeadlessRunOptions& options) {
  const char* run = std::getenv("VORDANE_RUN");
  const char* net = std::getenv("VORDANE_RUN_NET");
  const bool asked = (run && *run) || (net && *net);
  if (!asked || CurrentPlatformKind() != PlatformKind::Null) return false;
  if (run) options.run = run;
  if (net && *net) {
    options.net = net;
    if (const char* play = std::getenv("VORDANE_PLAY")) options.play = play;
    if (const char* players = std::getenv("VORDANE_RUN_PLAYERS"); players && *players)
      options.players = std::atoi(players);
    if (const char* name = std::getenv("VORDANE_RUN_NAME")) options.name = name;
  }
  if (const char* days = std::getenv("VORDANE_RUN_DAYS"); days && *days) options.days = std::atoi(days);
  if (const char* save = std::getenv("VORDANE_RUN_SAVE")) options.save = save;
  if (const char* every = std::getenv("VORDANE_RUN_SAVE_EVERY"); every && *every) options.saveEvery = std::atoi(every);
  if (const char* name = std::getenv("VORDANE_RUN_EXPORT")) options.exportName = name;
  if (const char* inputs = std::getenv("VORDANE_RUN_INPUTS")) options.inputs = inputs;
  return true;
}

namespace {

// The network run's own checks and its driver, in place of the front end's overrides.
bool InstallNetRun(const CHeadlessRunOptions& options) {
  CNetRunOptions net;
  net.host = options.net == "host" || options.net == "lobby-host";
  net.lobby = options.net == "lobby-host" || options.net == "lobby-join";
  constexpr const char* JoinPrefix = "join:";
  if (!net.host && !net.lobby) {
    if (options.net.rfind(JoinPrefix, 0) != 0 || options.net.size() == std::strlen(JoinPrefix)) {
      std::fprintf(stderr, "headless run: VORDANE_RUN_NET is host, join:<address>, lobby-host or lobby-join, not %s\n", options.net.c_str());
      return false;
    }
    net.address = options.net.substr(std::strlen(JoinPrefix));
  }
  if (net.host && (!IsSafeRelativePath(options.run) || !FileExists(options.run.c_str()))) {
    std::fprintf(stderr, "headless run: %s cannot be read\n", options.run.c_str());
    return false;
  }
  LoadCountryTags();
  net.country = CountryIdOfTag(options.play.c_str());
  if (options.play.empty() || net.country == 0) {
    std::fprintf(stderr, "headless run: no country has the tag %s\n", options.play.c_str());
    return false;
  }
  net.run = options.run;
  net.players = options.players < 2 ? 2 : options.players;
  net.name = options.name.empty() ? (net.host ? "Host" : "Client") : options.name;
  net.realmNotOffered = [tag = options.play](const std::string& offered) {
    CRunState& run = HeadlessState();
    if (run.finished) return;
    std::fprintf(stderr, "headless run: the game offers no realm %s, only: %s\n", tag.c_str(), offered.c_str());
    run.failed = true;
    Finish();
  };
  InstallNetRunDriver(net);
  return true;
}

}  // namespace

bool InstallHeadlessRun(const CHeadlessRunOptions& options) {
  CRunState& state = HeadlessState();
  state = CRunState();
  state.started = Clock::now();
  // The boxes count from here, the program's start: one shown while the game is set up counts too.
  state.boxesAtStart = NullPlatformMessageBox().ShownCount();
  state.options = options;
  if (state.options.days < 0) state.options.days = 0;
  if (!options.IsNet() && (!IsSafeRelativePath(options.run) || !FileExists(options.run.c_str()))) {
    std::fprintf(stderr, "headless run: %s cannot be read\n", options.run.c_str());
    return false;
  }
  if (!options.save.empty() && !IsPlainName(options.save)) {
    std::fprintf(stderr, "headless run: %s is no plain file name\n", options.save.c_str());
    return false;
  }
  if (!options.exportName.empty() && !IsPlainName(options.exportName)) {
    std::fprintf(stderr, "headless run: %s is no plain file name\n", options.exportName.c_str());
    return false;
  }
  if (!options.save.empty()) {
    if (!HasGameFileExtension(state.options.save)) state.options.save += ".qzg";
    std::error_code error;
    std::filesystem::create_directories(MapGamePath("scenarios\\save games"), error);
  }
  state.chosen = WithoutGameFileExtension(options.run);
  std::vector<CRunInput> inputs;
  if (!ParseRunInputs(options.inputs, inputs)) return false;
  InstallRunInputs(std::move(inputs));

  CShellHooks& shell = ShellHooks();
  // Programs that play one game count one time: a network run's clock ticks in real time, as a player's
  // does. A run of its own moves its clock one day's ticks a frame, so that its outcome never depends on
  // the machine's speed.
  SetNullTimerInRealTime(options.IsNet());
  if (options.IsNet()) {
    // The real front end, the host's seed and the real introduction box: the driver plays them.
    if (!InstallNetRun(options)) return false;
    // Arrivals, told by what the session's poll adds to the scheduler.
    const auto poll = shell.pollSession;
    shell.pollSession = [poll] {
      const uint32_t before = PendingEventCount();
      if (poll) poll();
      if (PendingEventCount() > before) HeadlessState().lastArrival = Clock::now();
    };
    // A game that never comes (nobody to join, nobody joining) ends the run too.
    const auto draw = shell.drawFrontEnd;
    shell.drawFrontEnd = [draw] {
      if (draw) draw();
      CRunState& run = HeadlessState();
      // The front end is back once the game has run: it ended here (the realm played here lost, the
      // session gone), and no day will come.
      if (!run.finished && run.gameMade && run.frames > 0) {
        std::fprintf(stderr, "headless run: the game ended on day %d\n", int(run.daysDone));
        run.failed = true;
        Finish();
        return;
      }
      if (!run.finished && !run.gameMade && Clock::now() - run.started > NetRunLimit) {
        std::fprintf(stderr, "headless run: no game began\n");
        run.failed = true;
        Finish();
      }
    };
  } else {
    shell.frontEndShown = [] { return false; };
    // Days as fast as they can be played. A network run keeps the pause: its days pass in step with
    // the other programs.
    shell.unwatchedRun = [] { return true; };
    shell.frontEndChosenName = [] { return HeadlessState().chosen.c_str(); };
    // The run's generator keeps the seed start-up gave it.
    shell.frontEndSeed = nullptr;
    // The introduction box, closed at once.
    GameHooks().openIntroBox = [](const char*) {
      QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_START_GAME_TIMER_, BroadcastObjectId));
    };
  }
  const auto createGame = shell.createGame;
  shell.createGame = [createGame](const char* name) {
    if (createGame) createGame(name);
    AfterGameMade();
  };
  HeadlessState().originalServe = shell.serviceRequests;
  shell.serviceRequests = AfterFrame;
  // What the writer answered, for the run's verdict.
  const auto writer = GameHooks().writeSavedGame;
  GameHooks().writeSavedGame = [writer](CParser& parser) {
    HeadlessState().lastWriteAnswer = writer ? writer(parser) : -2;
    return HeadlessState().lastWriteAnswer;
  };
  return true;
}

int FinishHeadlessRun(int programExitCode) {
  CRunState& state = HeadlessState();
  const int32_t boxes = NullPlatformMessageBox().ShownCount() - state.boxesAtStart;
  const uint32_t errors = ScriptErrorCount() - state.errorsAtStart;
  std::printf("headless run: %d days, %d files, %d boxes, %u script errors\n", int(state.daysDone), int(state.files),
              int(boxes), errors);
  std::fflush(stdout);
  if (boxes > 0) std::fprintf(stderr, "headless run: %d critical-error boxes were shown\n", int(boxes));
  if (!state.gameMade || state.failed || state.daysDone < state.options.days || boxes > 0)
    return programExitCode ? programExitCode : 2;
  return programExitCode;
}
