#include "core/text_database.h"

#include <cstring>

#include "core/file.h"
#include "core/logs.h"
#include "core/table_reader.h"

CTextDatabase::~CTextDatabase() { RemoveAll(); }

CTextDatabase& TextDatabase() {
  static CTextDatabase database;
  return database;
}

const char* CTextDatabase::GetText(const char* key) const {
  if (const char* text = Find(key)) return text;
  DebugTrace("Unable to find string for key: %s\n", key);
  return UnknownText;
}

void CTextDatabase::Retire(char* text) { retired_.emplace_back(text); }

void CTextDatabase::RetireAll() {
  ForEach([this](char* text) { Retire(text); });
  Clear();
}

bool CTextDatabase::Load(int language) {
  if (language < 0 || language >= LanguageCount) return false;
  RetireAll();
  BeginBulk();
  for (const char* file : LanguageFiles) LoadLanguageFile(file, language);
  Build();
  return true;
}

namespace {

// "\n" (backslash, n) becomes CR LF in place; the length stays.
void TurnLineBreaks(char* text) {
  for (char* p = text; *p; ++p) {
    if (p[0] == '\\' && p[1] == 'n') {
      p[0] = '\r';
      p[1] = '\n';
      ++p;
    }
  }
}

}  // namespace

void CTextDatabase::LoadLanguageFile(const char* fileName, int language) {
  if (language < 0 || language >= LanguageCount) return;
  // The table reader would report a missing file; a missing language file is simply not there.
  if (!FileExists(fileName)) return;
  CTableReader reader(fileName);

  char key[KeySize];
  auto text = std::make_unique<char[]>(TextSize);
  for (;;) {
    bool more = reader.ReadString(key);
    if (CompareNoCase(key, "#EOF") == 0 || !more) break;
    bool atLineEnd = reader.EndedAtLineEnd();

    if (key[0] == '#' || std::strlen(key) <= 1) {
      if (!atLineEnd && !reader.SkipLines(1)) break;
      continue;
    }
    for (const char* p = key; *p; ++p)
      if (*p == ' ') CriticalError("ERROR in language file, token '%s'\n", key);

    // A line that ends before the wanted column gives an empty text and leaves the next line alone.
    text[0] = '\0';
    for (int column = 0; column <= language; ++column) {
      if (atLineEnd || !more) {
        text[0] = '\0';
        break;
      }
      more = reader.ReadString(text.get(), TextSize);
      atLineEnd = reader.EndedAtLineEnd();
    }
    TurnLineBreaks(text.get());
    const size_t length = std::strlen(text.get());
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text.get(), length + 1);
    if (char* replaced = Insert(key, copy.release())) Retire(replaced);

    if (!more) break;
    if (!atLineEnd && !reader.SkipLines(1)) break;
  }
}
