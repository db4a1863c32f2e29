// Text read line by line (settings.txt) and NUL by NUL (texts in binary files) through the file object.
// Each call takes one piece up to its end mark, cut to the buffer; the pieces are those of the file's
// own split, and the reading ends with the file.

#include <string>
#include <string_view>
#include <vector>

#include "core/file.h"
#include "fuzz_support.h"

namespace {

// The pieces between end marks, and the last one that the end of the file ends.
std::vector<std::string> Pieces(const std::string& characters, std::string_view marks) {
  std::vector<std::string> pieces(1);
  for (const char c : characters) {
    if (marks.find(c) != std::string_view::npos)
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

void CheckReading(std::string_view bytes, bool lines, uint32_t capacity) {
  const std::vector<std::string> pieces =
      Pieces(FileCharacters(bytes), lines ? std::string_view("\0\r\n", 3) : std::string_view("\0", 1));
  CFile file("settings.txt");
  if (bytes.size() < 2) {
    FUZZ_CHECK(file.HasFailed());
    return;
  }
  std::vector<char> buffer(capacity);
  for (size_t i = 0; i < pieces.size(); ++i) {
    FUZZ_CHECK(!file.HasFailed());
    const uint32_t count = lines ? file.ReadLine(buffer.data(), capacity) : file.ReadString(buffer.data(), capacity);
    // The characters read, the end mark (or the failed read at the end) included.
    FUZZ_CHECK(count == pieces[i].size() + 1);
    FUZZ_CHECK(std::string(buffer.data()) == pieces[i].substr(0, capacity - 1));
  }
  FUZZ_CHECK(file.HasFailed());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  run.Write("settings.txt", bytes);
  for (const uint32_t capacity : {1u, 16u, 4096u}) {
    CheckReading(bytes, true, capacity);
    CheckReading(bytes, false, capacity);
  }
  return 0;
}
