#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/sample_world.h"
#include "support/temp_dir.h"

// What the program answered and printed on stdout.
struct RunResult {
  int exitCode = -1;
  std::string out;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The first line where the two texts part, for a readable failure.
inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string lineA, lineB;
  for (int line = 1;; ++line) {
    const bool moreA = bool(std::getline(a, lineA)), moreB = bool(std::getline(b, lineB));
    if (!moreA && !moreB) return "no difference";
    if (!moreA || !moreB || lineA != lineB)
      return "line " + std::to_string(line) + ":\n  expected: " + (moreA ? lineA : "<end>") +
             "\n  actual:   " + (moreB ? lineB : "<end>");
  }
}

// A played game as a load makes it again. Loading a game purges the characters long dead whom nobody
// links to any more, so the played game's bytes are taken without each dead character's block that the
// reloaded game no longer holds; any other difference stays.
inline std::string WithoutPurgedDead(const std::string& played, const std::string& reloaded) {
  static const std::string open = "\ncharacter = { \r\n", close = "\n    } \r\n";
  std::string kept;
  size_t from = 0;
  for (size_t at = played.find(open); at != std::string::npos; at = played.find(open, at + 1)) {
    const size_t end = played.find(close, at);
    if (end == std::string::npos) break;
    const size_t stop = end + close.size();
    const std::string block = played.substr(at + 1, stop - at - 1);
    if (block.find("\n    deathdate = ") == std::string::npos || reloaded.find(block) != std::string::npos) continue;
    kept.append(played, from, at + 1 - from);
    from = played.compare(stop, 2, "\r\n") == 0 ? stop + 2 : stop;
  }
  kept.append(played, from);
  return kept;
}

// The real program in a copy of the laid-out world, one copy a test.
class HeadlessRun : public testing::Test {
protected:
  HeadlessRun() { CopySampleWorld(dir); }

  // commandLine: what the program gets after its name ("DEBUG" for the debug log).
  RunResult Run(const std::string& file, int days, const std::string& save, int every = 0, int seed = 1066,
                const std::string& commandLine = "") {
    std::string command = "env " + extraEnv + " VORDANE_PLATFORM=null VORDANE_SEED=" + std::to_string(seed) +
                          " 'VORDANE_RUN=" + file + "' VORDANE_RUN_DAYS=" + std::to_string(days);
    if (!save.empty()) command += " 'VORDANE_RUN_SAVE=" + save + "'";
    if (every > 0) command += " VORDANE_RUN_SAVE_EVERY=" + std::to_string(every);
    command += std::string(" ") + VORDANE_PROGRAM;
    if (!commandLine.empty()) command += " " + commandLine;
    command += " > run.out 2> run.err";
    RunResult result;
    const int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(dir.Path() / "run.out");
    return result;
  }

  std::string Saved(const std::string& name) const { return ReadFile(dir.Path() / "scenarios/save games" / name); }
  // Moves a saved file aside, out of the next run's way.
  std::string Keep(const std::string& name) const {
    const std::string bytes = Saved(name);
    std::filesystem::remove(dir.Path() / "scenarios/save games" / name);
    return bytes;
  }

  TempDir dir;
  std::string extraEnv;  // further settings of the environment, such as the country played here
};
