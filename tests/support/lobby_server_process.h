#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

// vordane-lobby on free loopback ports (for the game and channel given), killed by its pid at the end.
struct LobbyServerProcess {
  pid_t pid = -1;
  int namePort = 0;
  int channelPort = 0;

  explicit LobbyServerProcess(const char* program, std::string game = "Vordane", std::string channel = "Vordane") {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string path = program;
    std::string zero = "0";
    char* argv[] = {path.data(), zero.data(), zero.data(), game.data(), channel.data(), nullptr};
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    FILE* output = ::fdopen(out[0], "r");
    if (!output || std::fscanf(output, "ports %d %d", &namePort, &channelPort) != 2) ADD_FAILURE() << "no ports";
    if (output)
      std::fclose(output);
    else
      ::close(out[0]);
  }
  ~LobbyServerProcess() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  LobbyServerProcess(const LobbyServerProcess&) = delete;
  LobbyServerProcess& operator=(const LobbyServerProcess&) = delete;
  bool Alive() const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
};
