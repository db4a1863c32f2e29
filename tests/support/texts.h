#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/text_database.h"
#include "support/temp_dir.h"

// Fills the game's text database with these texts (in every language) from a language file in the
// temporary folder.
inline void LoadTexts(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& texts) {
  std::string file;
  for (const auto& [key, text] : texts) {
    file += key;
    for (int i = 0; i < CTextDatabase::LanguageCount; ++i) file += ";" + text;
    file += ";x\r\n";
  }
  dir.Write("config/text.csv", file);
  TextDatabase().Load(0);
}

// Fills it from the sample world's language files.
inline void LoadSampleTexts(const TempDir& dir) {
  const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
  std::filesystem::copy(data / "config", dir.Path() / "config");
  TextDatabase().Load(0);
}

// Leaves the game's text database empty, as it is before start-up loads it.
inline void UnloadTexts(const TempDir& dir) {
  std::filesystem::remove_all(dir.Path() / "config");
  TextDatabase().Load(0);
}
