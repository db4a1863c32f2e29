#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

// A temporary copy of a laid-out world's language files, databases, map tables, pictures and computer players'
// files (the sample world's unless another is named), made the current directory while it lives, as
// the game reads them from its installation folder.
class WorldTablesFolder {
public:
  explicit WorldTablesFolder(const std::filesystem::path& source = VORDANE_SAMPLE_WORLD)
      : previous_(std::filesystem::current_path()) {
    // One folder per process: benches run side by side must not empty each other's.
    root_ = std::filesystem::temp_directory_path() / ("vordane-bench-world-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    for (const char* folder : {"config", "db", "map", "ai", "gfx"})
      std::filesystem::copy(source / folder, root_ / folder, std::filesystem::copy_options::recursive);
    std::filesystem::current_path(root_);
  }
  ~WorldTablesFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  WorldTablesFolder(const WorldTablesFolder&) = delete;
  WorldTablesFolder& operator=(const WorldTablesFolder&) = delete;

private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};
