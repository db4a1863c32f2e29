/*
 * Lists one game folder through std::filesystem, using error codes instead of exceptions, and
 * sorts the names so the order does not depend on the disk.
 */
#include "platform/folder_listing.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <system_error>

#include "platform/paths.h"

namespace {

bool SameWithoutCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::vector<std::string> ListGameFolder(std::string_view folder, std::string_view extension, bool wantFolders) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(MapGamePath(folder), error);
  // A folder that cannot be opened sets the error before the first round, so the result is empty.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (wantFolders) {
      if (it->is_directory(error)) names.push_back(name);
      continue;
    }
    if (!it->is_regular_file(error)) continue;
    // Only the part after the last dot counts: "a.b.csv" has the extension "csv", and a name
    // without a dot is not listed.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && SameWithoutCase(std::string_view(name).substr(dot + 1), extension))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  return names;
}
