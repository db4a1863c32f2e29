#pragma once

// What the whole-program tests of a host share: a copy of the real program joining as a headless client
// from its own copy of the world, and the fixture that gives the host a free port and the client its world.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "net/front_end.h"
#include "net_ports.h"
#include "ui/gui_game.h"

extern char** environ;

// A headless client of the real program in the folder, joining 127.0.0.1 as Heinrich with GERM for the
// days given; the test may stop it, and ends it (stopped or not) with the object.
class ClientProgram {
public:
  ClientProgram(const std::filesystem::path& folder, int days) {
    const std::string command = "cd '" + folder.string() +
                                "' && exec env VORDANE_PLATFORM=null VORDANE_RUN_NET=join:127.0.0.1 VORDANE_PLAY=GERM "
                                "VORDANE_RUN_NAME=Heinrich VORDANE_RUN_DAYS=" +
                                std::to_string(days) + " " VORDANE_PROGRAM " > run.out 2> run.err";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
  }
  ~ClientProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  ClientProgram(const ClientProgram&) = delete;
  ClientProgram& operator=(const ClientProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Stop() const { return pid_ > 0 && kill(pid_, SIGSTOP) == 0; }

private:
  pid_t pid_ = -1;
};

// The host's program on both platforms, on a free port pair, with a copy of the sample world for the client.
class GuiHostGame : public GuiGame {
protected:
  GuiHostGame() {
    // The other program's clock runs in real time, and so does this one's, as in a game of two players.
    SetTimerDrivenByCaller(false);
    setenv("VORDANE_NET_PORT", std::to_string(FreePortPair()).c_str(), 1);
    std::filesystem::create_directories(clientFolder);
    std::filesystem::copy(VORDANE_SAMPLE_WORLD, clientFolder, std::filesystem::copy_options::recursive);
  }
  ~GuiHostGame() override {
    unsetenv("VORDANE_NET_PORT");
    CFrontEnd::Instance().Reset();
    CFrontEnd::Makers() = {};
  }
  std::filesystem::path clientFolder = dir.Path() / "client";
};
