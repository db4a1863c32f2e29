// The text database over a language file of any content, in the column the first byte picks. Every
// text found is cut to its field, holds no "\n" pair left unturned, and stays the same for a second
// look; a key that no line can hold answers the unknown text.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_database.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int language = size > 0 ? data[0] % CTextDatabase::LanguageCount : 0;
  run.Write("config/text.csv", bytes);

  // A database of its own: the game's one keeps every text it ever dropped until the program ends.
  CTextDatabase texts;
  texts.LoadLanguageFile("config\\text.csv", language);

  // Candidate keys: the first field of every line as the file has it (a 16-bit file's are looked up
  // all the same; they find nothing or something, never a broken text).
  std::vector<std::string> keys;
  size_t start = 0;
  for (size_t at = 0; at <= bytes.size(); ++at) {
    if (at == bytes.size() || bytes[at] == '\n') {
      const std::string_view line = bytes.substr(start, at - start);
      keys.emplace_back(line.substr(0, line.find(';')));
      start = at + 1;
    }
  }
  for (const std::string& key : keys) {
    const char* text = texts.GetText(key.c_str());
    FUZZ_CHECK(text != nullptr);
    if (text == CTextDatabase::UnknownText) continue;
    const size_t length = strnlen(text, CTextDatabase::TextSize);
    FUZZ_CHECK(length < CTextDatabase::TextSize);
    FUZZ_CHECK(std::string_view(text, length).find("\\n") == std::string_view::npos);
    FUZZ_CHECK(texts.GetText(key.c_str()) == text);
  }
  // No key holds a ';', and none is shorter than two characters.
  FUZZ_CHECK(texts.GetText("x;y") == CTextDatabase::UnknownText);
  FUZZ_CHECK(texts.GetText("x") == CTextDatabase::UnknownText);
  return 0;
}
