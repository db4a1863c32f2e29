/*
 * Runs a lobby server as a child process while the object lives. The constructor spawns it with
 * its standard output on a pipe and waits there for the line that gives its two ports. Alive polls
 * the child without blocking, and the destructor kills and reaps it.
 */
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

// vordane-lobby on free loopback ports (for the game and channel given, with the options given before
// the ports), killed by its pid at the end. Its log goes to logPath when one is given.
struct LobbyServerProcess {
  pid_t pid = -1;
  int namePort = 0;
  int channelPort = 0;

  explicit LobbyServerProcess(const char* program, std::string game = "Vordane", std::string channel = "Vordane",
                              std::vector<std::string> options = {}, const std::string& logPath = {}) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (!logPath.empty())
      posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string path = program;
    std::string zero = "0";
    // The array points into these strings, so they must outlive the spawn call; with no options
    // the words are path, 0, 0, game, channel.
    std::vector<char*> argv = {path.data()};
    for (std::string& option : options) argv.push_back(option.data());
    for (std::string* word : {&zero, &zero, &game, &channel}) argv.push_back(word->data());
    argv.push_back(nullptr);
    // A failed spawn leaves pid unspecified; -1 makes Alive and the destructor pass it by.
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // As the parent's write end is closed by now, a server that exits without printing gives end
    // of file here, not a hang.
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
