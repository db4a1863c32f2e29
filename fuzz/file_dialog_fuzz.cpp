// The file dialog's joins of a typed or listed name onto its folder, and the folder listing it fills its
// rows from. A join is refused or stays one plain name below the folder within its limit; a listing of a
// folder holding a file of the name gives folders or files of the extension only, sorted without case.
// The first byte picks the limit, the second the folder's length; then the folder and the name.

#include <algorithm>
#include <string>
#include <string_view>
#include <strings.h>

#include "fuzz_support.h"
#include "gfx/file_dialog.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  const size_t limit = (input.Byte() & 1) ? CFileDialog::MaxFolder : CFileDialog::MaxPath;
  const std::string_view rest = input.Rest();
  const size_t split = rest.empty() ? 0 : size_t(uint8_t(rest[0])) % rest.size();
  const std::string_view folder = rest.substr(rest.empty() ? 0 : 1, split);
  const std::string_view name = rest.substr(std::min(rest.size(), size_t(1) + split));

  const std::string joined = JoinDialogPath(folder, name, limit);
  if (!joined.empty()) {
    FUZZ_CHECK(joined.size() <= limit);
    FUZZ_CHECK(joined.compare(0, folder.size(), folder) == 0 && joined[folder.size()] == '\\');
    FUZZ_CHECK(IsPlainFileName(name));
    FUZZ_CHECK(name.find_first_of("\\/") == std::string_view::npos && name != ".." && name != ".");
  }

  // A file of that name in a folder of the game, then its listing.
  if (IsPlainFileName(name) && name.size() < 200 && name.find('\0') == std::string_view::npos) {
    run.Write("saves/" + std::string(name) + ".qzg", "x");
    const auto files = ListGameFolder("saves", "QZG", false);
    for (size_t i = 0; i < files.size(); ++i) {
      FUZZ_CHECK(files[i].size() >= 4 && strcasecmp(files[i].c_str() + files[i].size() - 4, ".qzg") == 0);
      if (i > 0) FUZZ_CHECK(strcasecmp(files[i - 1].c_str(), files[i].c_str()) <= 0);
    }
    for (const std::string& sub : ListGameFolder("saves", "qzg", true)) FUZZ_CHECK(!sub.empty());
  }
  return 0;
}
