// The country's computer-player preferences from its AI file under ai\.

#include <cctype>
#include <cstdio>
#include <cstring>

#include "ai/ai_preferences.h"
#include "app/game.h"
#include "core/logs.h"
#include "core/parser.h"
#include "country/country.h"

namespace {

// Names come from scripted-event commands too: only a plain name may stand after "ai\".
bool IsPlainAiFileName(const char* name) {
  const size_t length = std::strlen(name);
  if (length == 0 || length > 255 || std::strstr(name, "..")) return false;
  for (const char* c = name; *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != '-' && *c != '.') return false;
  return true;
}

}  // namespace

void CCountry::LoadAiFile(const char* name) {
  if (!IsHostOrSinglePlayer() || !name) return;
  if (!IsPlainAiFileName(name)) {
    CriticalError("AI file name refused: %.255s", name);
    return;
  }
  char path[300];
  std::snprintf(path, sizeof path, "ai\\%s", name);
  // A file that is not there (or does not open) is no error: the preferences stay as they are.
  CParser parser(path, "r", CLexer::Missing::Quiet);
  if (parser.Lexer().IsOpen()) aiPreferences_->Read(parser);
}

void CCountry::ReloadAiFile() {
  if (IsHostOrSinglePlayer() && aiFileName_[0] != '\0') LoadAiFile(aiFileName_);
}
