// The guards for file names from outside (a save name a player typed, a file name a peer sent). A name
// either is refused or maps to a path inside its folder of the game folder; a file made under that path
// lies inside the game folder. The first byte says whether subfolders are allowed; the rest is the name.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// Lexically, with "." and ".." worked out and without following links.
bool LiesUnder(const fs::path& path, const fs::path& folder) {
  const fs::path normal = (fs::path(FuzzRun::GameFolder()) / path).lexically_normal();
  const fs::path relative = normal.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  const bool subfolders = input.Byte() & 1;
  const std::string_view name = input.Rest();
  // Entries that differ from the name's case only, for the mapping to find.
  run.Write("Saves/Sub/Old.qzg", "old");

  const bool plain = IsPlainFileName(name);
  const bool safe = IsSafeRelativePath(name);
  FUZZ_CHECK(!plain || safe);
  const std::optional<std::string> mapped = MapOutsideName("saves", name, subfolders);
  FUZZ_CHECK(mapped.has_value() == (subfolders ? safe : plain));
  if (!mapped) return 0;

  const fs::path saves = fs::path(FuzzRun::GameFolder()) / "Saves";
  FUZZ_CHECK(mapped->find('\0') == std::string::npos);
  FUZZ_CHECK(LiesUnder(*mapped, saves));
  // Where the file system then puts a file of that path: inside the game folder too.
  if (FILE* file = std::fopen(mapped->c_str(), "wb")) {
    std::fclose(file);
    std::error_code ec;
    const fs::path real = fs::canonical(*mapped, ec);
    FUZZ_CHECK(!ec && LiesUnder(real, saves));
  }
  return 0;
}
