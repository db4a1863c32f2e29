#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, made the current directory while the object
// lives (the game opens its files relative to it), then removed.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes a file (folders made as needed) relative to the folder.
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;

private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};
