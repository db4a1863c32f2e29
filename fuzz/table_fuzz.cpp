// The semicolon table reader over any file. Fields end at ';' or LF and nowhere else, 16-bit files read
// as their characters' low bytes, a field is cut to its buffer, and every answer says whether a
// separator or the end of the file ended the field. The fields are compared with the file's own split.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/table_reader.h"
#include "core/text_helpers.h"
#include "fuzz_support.h"

namespace {

struct Field {
  std::string text;
  char separator;  // ';', '\n' or 0 at the end of the file
};

std::vector<Field> Split(const std::string& characters) {
  std::vector<Field> fields(1, Field{"", 0});
  for (const char c : characters) {
    if (c == ';' || c == '\n') {
      fields.back().separator = c;
      fields.push_back({"", 0});
    } else {
      fields.back().text += c;
    }
  }
  return fields;
}

// The field as a buffer of that capacity holds it, up to its first NUL.
std::string Held(const std::string& text, size_t capacity) {
  const std::string cut = text.substr(0, capacity - 1);
  return cut.substr(0, cut.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  run.Write("db/table.csv", bytes);
  const std::string characters = FileCharacters(bytes);
  const std::vector<Field> fields = Split(characters);

  CTableReader reader("db\\table.csv");
  char text[8];
  for (const Field& field : fields) {
    const bool more = reader.ReadString(text);
    FUZZ_CHECK(more == (field.separator != 0));
    FUZZ_CHECK(reader.EndedAtLineEnd() == (field.separator == '\n'));
    FUZZ_CHECK(std::string(text) == Held(field.text, sizeof text));
  }
  // Past the end nothing more is read.
  FUZZ_CHECK(!reader.ReadString(text) && text[0] == '\0');

  size_t lines = 0;
  for (const char c : characters) lines += c == '\n';
  FUZZ_CHECK(reader.CountLines() == lines);

  // Again from the start, as numbers, a line and two fields at a time now and then.
  reader.Rewind();
  size_t next = 0;  // the field the reader stands at
  for (int step = 0; next < fields.size(); ++step) {
    const Field& field = fields[next];
    switch (step % 6) {
      case 0: {
        int32_t value = -1;
        FUZZ_CHECK(reader.ReadInt(value) == (field.separator != 0));
        FUZZ_CHECK(value == StringToInt(Held(field.text, 1000).c_str()));
        ++next;
        break;
      }
      case 1: {
        float value = 0;
        FUZZ_CHECK(reader.ReadFloat(value) == (field.separator != 0));
        ++next;
        break;
      }
      case 2: {
        const bool more = reader.SkipFields(2);
        const bool both = next + 2 < fields.size();
        FUZZ_CHECK(more == both);
        next += 2;
        break;
      }
      case 3: {
        double value = 0;
        FUZZ_CHECK(reader.ReadDouble(value) == (field.separator != 0));
        ++next;
        break;
      }
      case 4: {
        const bool more = reader.SkipLines(1);
        size_t after = next;
        while (after < fields.size() && fields[after].separator != '\n') ++after;
        FUZZ_CHECK(more == (after < fields.size()));
        next = after + 1;
        break;
      }
      default: {
        uint8_t value = 0;
        FUZZ_CHECK(reader.ReadByte(value) == (field.separator != 0));
        ++next;
      }
    }
  }
  return 0;
}
