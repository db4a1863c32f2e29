// Two copies of the real program over 127.0.0.1, each in its own copy of the sample world on the null
// platform: the host takes sample_1066 and FRAN, the client joins and takes GERM, both play 40 days and
// save. Their saved games must be equal but for the header's "saved" line, which names the realm played
// on the machine that wrote it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "app/headless_run_fixture.h"
#include "net_ports.h"
#include "support/lobby_server_process.h"
#include "support/temp_dir.h"

namespace {
namespace two_programs_test {

namespace {

namespace fs = std::filesystem;

// The header's saved line taken out.
std::string WithoutSavedLine(const std::string& text) {
  const size_t at = text.find("\n    saved = ");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + text.substr(text.find('\n', at + 1));
}

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A program in its folder, the environment given. The time limit only ends a hung program: a loaded machine
// may take minutes.
ProgramRun Start(const fs::path& folder, const std::string& environment) {
  const std::string command = "cd '" + folder.string() + "' && timeout 900 env VORDANE_PLATFORM=null " + environment +
                              " " + VORDANE_PROGRAM + " > run.out 2> run.err";
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(folder / "run.out");
  run.err = ReadFile(folder / "run.err").substr(0, 2000);
  return run;
}

// Each program ended well, its line saying it played 40 days and saved once.
void ExpectFortyDays(const ProgramRun& hosted, const ProgramRun& client) {
  for (const ProgramRun* run : {&hosted, &client}) {
    const char* who = run == &hosted ? "host" : "client";
    EXPECT_EQ(run->exitCode, 0) << who << ": " << run->out << run->err;
    EXPECT_EQ(run->out, "headless run: 40 days, 1 files, 0 boxes, 0 script errors\n") << who << ": " << run->err;
  }
}

class TwoPrograms : public testing::Test {
protected:
  TwoPrograms() {
    for (const fs::path& folder : {Host(), Client()}) {
      fs::create_directories(folder);
      fs::copy(VORDANE_SAMPLE_WORLD, folder, fs::copy_options::recursive);
    }
  }

  fs::path Host() const { return dir.Path() / "host"; }
  fs::path Client() const { return dir.Path() / "client"; }
  fs::path Scenario(const fs::path& folder) const { return folder / "scenarios" / "sample_1066.qzg"; }
  std::string Saved(const fs::path& folder) const { return ReadFile(folder / "scenarios" / "save games" / "net.qzg"); }

  // Both programs, the client a moment after the host; each one's line and exit code are checked.
  void PlayFortyDays() {
    const uint16_t port = FreePortPair();
    ASSERT_NE(port, 0);
    const std::string common =
        "VORDANE_NET_PORT=" + std::to_string(port) + " VORDANE_RUN_DAYS=40 VORDANE_RUN_SAVE=net.qzg";
    auto host = std::async(std::launch::async, Start, Host(),
                           common + " VORDANE_SEED=1066 VORDANE_RUN_NET=host 'VORDANE_RUN=scenarios\\sample_1066.qzg'"
                                    " VORDANE_PLAY=FRAN VORDANE_RUN_NAME=Harald");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const ProgramRun client =
        Start(Client(), common + " VORDANE_RUN_NET=join:127.0.0.1 VORDANE_PLAY=GERM VORDANE_RUN_NAME=Heinrich");
    const ProgramRun hosted = host.get();
    ExpectFortyDays(hosted, client);
    const std::string hostSave = Saved(Host()), clientSave = Saved(Client());
    ASSERT_FALSE(hostSave.empty());
    EXPECT_NE(hostSave.find("\n    saved = FRAN"), std::string::npos);
    EXPECT_NE(clientSave.find("\n    saved = GERM"), std::string::npos);
    const std::string a = WithoutSavedLine(hostSave), b = WithoutSavedLine(clientSave);
    EXPECT_TRUE(a == b) << "the games parted at " << FirstDifference(a, b);
    // Each machine sent only what was its own to send. An answer that comes after the host let its request
    // lapse is dropped there as lapsed, not refused.
    for (const fs::path& folder : {Host(), Client()}) {
      const std::string log = ReadFile(folder / "savedebug.txt");
      const size_t at = log.find("refused");
      if (at == std::string::npos) continue;
      const size_t begin = log.rfind('\n', at) + 1;  // 0 on the first line
      ADD_FAILURE() << folder << ": " << log.substr(begin, log.find('\n', at) - begin);
    }
  }

  TempDir dir;
};

TEST_F(TwoPrograms, HostAndClientPlayFortyDaysInStepAndSaveTheSameGame) {
  PlayFortyDays();
}

// The client's copy of the game file is missing, or one byte of it differs: the host sends its own, which
// the client then plays.
TEST_F(TwoPrograms, AClientWithoutTheHostsFileGetsItSentAndPlaysInStep) {
  const std::string original = ReadFile(Scenario(Host()));
  const std::function<void()> damages[] = {
      [&] { fs::remove(Scenario(Client())); },
      [&] {
        std::string changed = original;
        changed[changed.size() / 2] ^= 0x20;
        std::ofstream(Scenario(Client()), std::ios::binary) << changed;
      }};
  for (size_t i = 0; i < std::size(damages); ++i) {
    SCOPED_TRACE(i == 0 ? "missing" : "one byte changed");
    fs::remove_all(Client() / "scenarios" / "save games");
    fs::remove_all(Host() / "scenarios" / "save games");
    damages[i]();
    ASSERT_NE(ReadFile(Scenario(Client())), original);
    PlayFortyDays();
    EXPECT_TRUE(ReadFile(Scenario(Client())) == original);
    EXPECT_FALSE(fs::exists(Client() / "scenarios" / "sample_1066.bz2"));
  }
}

// The two meet in channel Alpha of the project's own lobby server: the host hosts there, the client joins
// the host's game from the lobby's list; then both go on as above.
TEST_F(TwoPrograms, HostAndClientMeetInTheLobbyAndPlayFortyDaysInStep) {
  LobbyServerProcess lobby(VORDANE_LOBBY_SERVER, "Vordane", "Alpha");
  ASSERT_GT(lobby.namePort, 0);
  const uint16_t port = FreePortPair();
  ASSERT_NE(port, 0);
  const std::string common = "VORDANE_NET_PORT=" + std::to_string(port) +
                             " VORDANE_RUN_DAYS=40 VORDANE_RUN_SAVE=net.qzg VORDANE_LOBBY_HOST=127.0.0.1"
                             " VORDANE_LOBBY_PORT=" + std::to_string(lobby.namePort);
  auto host = std::async(std::launch::async, Start, Host(),
                         common + " VORDANE_SEED=1066 VORDANE_RUN_NET=lobby-host 'VORDANE_RUN=scenarios\\sample_1066.qzg'"
                                  " VORDANE_PLAY=FRAN VORDANE_RUN_NAME=Harald");
  const ProgramRun client =
      Start(Client(), common + " VORDANE_RUN_NET=lobby-join VORDANE_PLAY=GERM VORDANE_RUN_NAME=Heinrich");
  const ProgramRun hosted = host.get();
  ExpectFortyDays(hosted, client);
  const std::string a = WithoutSavedLine(Saved(Host())), b = WithoutSavedLine(Saved(Client()));
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the games parted at " << FirstDifference(a, b);
}

// The lines a run wrote for its inputs (VORDANE_RUN_INPUTS), without their prefix.
std::vector<std::string> InputLines(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  const std::string prefix = "headless input: ";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  return lines;
}

// A game of 40 days on a free port: the host (FRAN, Harald) and a moment later the client (GERM, Heinrich),
// each with its inputs (VORDANE_RUN_INPUTS), both running.
struct InputRuns {
  std::future<ProgramRun> host, client;
};
InputRuns StartWithInputs(const fs::path& hostFolder, const fs::path& clientFolder, const std::string& hostInputs,
                          const std::string& clientInputs) {
  const uint16_t port = FreePortPair();
  EXPECT_NE(port, 0);
  const std::string common =
      "VORDANE_NET_PORT=" + std::to_string(port) + " VORDANE_RUN_DAYS=40 VORDANE_RUN_SAVE=net.qzg";
  InputRuns runs;
  runs.host = std::async(std::launch::async, Start, hostFolder,
                         common + " VORDANE_SEED=1066 VORDANE_RUN_NET=host 'VORDANE_RUN=scenarios\\sample_1066.qzg'"
                                  " VORDANE_PLAY=FRAN VORDANE_RUN_NAME=Harald 'VORDANE_RUN_INPUTS=" + hostInputs + "'");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  runs.client = std::async(std::launch::async, Start, clientFolder,
                           common + " VORDANE_RUN_NET=join:127.0.0.1 VORDANE_PLAY=GERM VORDANE_RUN_NAME=Heinrich"
                                    " 'VORDANE_RUN_INPUTS=" + clientInputs + "'");
  return runs;
}

// The players' inputs: the host pauses on day 10 and the pause holds from the day it takes (its two marks,
// 2,100 ticks apart, show that day). The client's pause 600 ticks later falls in the ticks reserved for
// the host and changes nothing; its pause 2,400 ticks after that lifts it: the client's date did not move
// between them, and it is the host's. On day 12 the client says a line, which reaches the host's history.
// Both play on to day 40 and save the same game.
TEST_F(TwoPrograms, APauseHoldsBothMachinesAndAChatLineReachesTheHost) {
  InputRuns runs = StartWithInputs(Host(), Client(), "@10 pause;+60 mark;+2100 mark",
                                   "@10 mark;+600 pause;+2400 pause;@12 say Guten Tag");
  const ProgramRun client = runs.client.get();
  const ProgramRun hosted = runs.host.get();
  ExpectFortyDays(hosted, client);
  const std::vector<std::string> hostInputs = InputLines(ReadFile(Host() / "run.err"));
  const std::vector<std::string> clientInputs = InputLines(ReadFile(Client() / "run.err"));
  ASSERT_EQ(hostInputs.size(), 3u) << hosted.err;
  ASSERT_EQ(clientInputs.size(), 4u) << client.err;
  // The clock ticks in real time: a slow frame may run day 10 and the next together.
  EXPECT_EQ(hostInputs[0].rfind("pause on day 1", 0), 0u) << hostInputs[0];
  const std::string held = hostInputs[1].substr(std::string("mark ").size());
  EXPECT_EQ(hostInputs[2], "mark " + held) << "the host's date moved while paused";
  EXPECT_EQ(clientInputs[1], "pause " + held) << "the client's date is the host's";
  EXPECT_EQ(clientInputs[2], "pause " + held) << "the client's first pause lifted it";
  const std::string history = ReadFile(Host() / "history.txt");
  EXPECT_NE(history.find("Heinrich ("), std::string::npos) << history.substr(0, 2000);
  EXPECT_NE(history.find(") :Guten Tag"), std::string::npos);
  const std::string a = WithoutSavedLine(Saved(Host())), b = WithoutSavedLine(Saved(Client()));
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the games parted at " << FirstDifference(a, b);
}

// The client stops answering on day 20: the host's drop dialog opens once the client has been silent for
// 1,000 ticks, its drop-and-continue is clicked once enabled, and the host plays alone to day 40, saves and
// ends well. A network run's clock ticks in real time, a day in 6 ticks, so the host would reach day 40
// long before the stall: it pauses on day 21 and waits there, and lifts its pause once the client is
// dropped.
TEST_F(TwoPrograms, TheHostDropsAClientThatStoppedAndPlaysOn) {
  InputRuns runs = StartWithInputs(Host(), Client(), "@21 pause;+0 stalled;+0 drop;+10 pause", "@20 stop");
  const ProgramRun hosted = runs.host.get();
  // The stopped client goes once the host is done.
  const std::string pid = ReadFile(Client() / "run.pid");
  if (!pid.empty()) kill(pid_t(std::stoi(pid)), SIGKILL);
  const ProgramRun stopped = runs.client.get();
  EXPECT_FALSE(pid.empty()) << stopped.err;
  EXPECT_EQ(hosted.exitCode, 0) << hosted.out << hosted.err;
  EXPECT_EQ(hosted.out, "headless run: 40 days, 1 files, 0 boxes, 0 script errors\n") << hosted.err;
  const std::string hostErr = ReadFile(Host() / "run.err");
  const std::vector<std::string> inputs = InputLines(hostErr);
  ASSERT_EQ(inputs.size(), 4u) << hostErr.substr(0, 2000);
  EXPECT_EQ(inputs[0].rfind("pause on day 2", 0), 0u) << inputs[0];
  // The dialog opens once the client's last keep-alive is 1,000 ticks old: it may have come up to a
  // keep-alive interval before the stop, and the stop some frames after the host's pause.
  const size_t after = inputs[1].find(" after ");
  ASSERT_EQ(inputs[1].rfind("stalled on day 2", 0), 0u) << inputs[1];
  ASSERT_NE(after, std::string::npos) << inputs[1];
  const int ticks = std::stoi(inputs[1].substr(after + 7));
  EXPECT_GE(ticks, 850) << inputs[1];
  EXPECT_LE(ticks, 1500) << inputs[1];
  ASSERT_EQ(inputs[2].rfind("drop on day 2", 0), 0u) << inputs[2];
  const std::string held = inputs[2].substr(std::string("drop ").size());
  EXPECT_EQ(inputs[3], "pause " + held) << "the host's date moved before its pause was lifted";
  // Like the host's, the client's stop may come a day late after a slow frame.
  EXPECT_NE(ReadFile(Client() / "run.err").find("headless input: stop on day 2"), std::string::npos);
  // The host's game went on alone: its save is of day 40, the client's never came.
  EXPECT_NE(Saved(Host()).find("\n    saved = FRAN"), std::string::npos);
  EXPECT_TRUE(Saved(Client()).empty());
}

// Switches the run cannot use end it at once with 2 and a line on stderr that names the fault. A realm
// the game file does not offer is named with the realms it offers.
TEST_F(TwoPrograms, SwitchesTheNetworkRunCannotUseEndItWith2) {
  const struct {
    const char* environment;
    const char* named;
    const char* alsoNamed = "";
  } cases[] = {
      {"VORDANE_RUN_NET=serve VORDANE_PLAY=FRAN", "serve"},
      {"VORDANE_RUN_NET=join: VORDANE_PLAY=FRAN", "join:"},
      {"VORDANE_RUN_NET=join:127.0.0.1 VORDANE_PLAY=XXXX", "XXXX"},
      {"VORDANE_RUN_NET=join:127.0.0.1", "tag"},
      {"VORDANE_RUN_NET=host 'VORDANE_RUN=scenarios\\missing.qzg' VORDANE_PLAY=FRAN", "missing"},
      {"VORDANE_RUN_NET=host 'VORDANE_RUN=..\\outside.qzg' VORDANE_PLAY=FRAN", "outside"},
      {"VORDANE_RUN_NET=host 'VORDANE_RUN_INPUTS=@3 dance' VORDANE_PLAY=FRAN", "dance"},
      {"VORDANE_RUN_NET=host 'VORDANE_RUN=scenarios\\sample_1066.qzg' VORDANE_PLAY=SELJ", "SELJ", "BYZA"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Start(Host(), c.environment);
    EXPECT_EQ(run.exitCode, 2) << c.environment;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << c.environment << ": " << run.err;
    EXPECT_NE(run.err.find(c.alsoNamed), std::string::npos) << c.environment << ": " << run.err;
    EXPECT_EQ(run.out.rfind("headless run: 0 days, 0 files", 0), 0u) << run.out;
  }
}

}  // namespace

}  // namespace two_programs_test
}  // namespace
