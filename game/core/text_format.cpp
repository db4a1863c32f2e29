/*
 * Fills printf-style patterns in two stages. ParsePattern first lists the conversions, and
 * FormatPattern compares their number and kinds with the arguments before it produces any text.
 * Only then does FormatOne pass each conversion's own slice of the pattern to snprintf with the
 * argument that belongs to it. A pattern that fails the check comes back whole, not partly filled.
 */
#include "core/text_format.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One conversion of a pattern: where it starts and ends, and what it asks for.
struct CConversion {
  // Index of the '%'.
  size_t start = 0;
  size_t end = 0;  // one past the conversion letter
  CFormatArg::Kind kind = CFormatArg::Kind::Integer;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Up to three digits; false when there are more.
bool SkipNumber(const char* text, size_t& i) {
  // No digits at all also passes, since width and precision are optional: "%d" and "%999d" are
  // accepted, "%1000d" stops at its fourth digit.
  size_t digits = 0;
  while (IsDigit(text[i])) {
    ++i;
    if (++digits > 3) return false;
  }
  return true;
}

// The conversions of the pattern; false when one of them is none this formatter fills.
bool ParsePattern(const char* pattern, std::vector<CConversion>& out) {
  for (size_t i = 0; pattern[i]; ++i) {
    if (pattern[i] != '%') continue;
    const size_t start = i++;
    // The index now stands on the second '%', which the loop steps over, so "%%d" holds no
    // conversion.
    if (pattern[i] == '%') continue;
    while (pattern[i] && std::strchr("-+ #0", pattern[i])) ++i;
    if (!SkipNumber(pattern, i)) return false;
    if (pattern[i] == '.') {
      ++i;
      if (!SkipNumber(pattern, i)) return false;
    }
    CConversion conversion;
    conversion.start = start;
    switch (pattern[i]) {
      case 'd':
      case 'i':
        conversion.kind = CFormatArg::Kind::Integer;
        break;
      case 's':
        conversion.kind = CFormatArg::Kind::Text;
        break;
      case 'f':
      case 'e':
      case 'g':
        conversion.kind = CFormatArg::Kind::Float;
        break;
      default:
        // The terminator lands here too, so a pattern that ends in a lone '%' is refused.
        return false;
    }
    // In "a %5d" the conversion has start 2 and end 5.
    conversion.end = i + 1;
    out.push_back(conversion);
  }
  return true;
}

std::string FormatOne(const std::string& spec, const CFormatArg& arg) {
  // The first round of calls only measures, the second writes. The spec must already match the
  // argument's kind, because snprintf cannot check it.
  int length = 0;
  switch (arg.GetKind()) {
    case CFormatArg::Kind::Integer:
      length = std::snprintf(nullptr, 0, spec.c_str(), int(arg.GetInteger()));
      break;
    case CFormatArg::Kind::Text:
      length = std::snprintf(nullptr, 0, spec.c_str(), arg.GetText());
      break;
    case CFormatArg::Kind::Float:
      length = std::snprintf(nullptr, 0, spec.c_str(), arg.GetFloat());
      break;
  }
  if (length <= 0) return {};
  // The extra character is room for the terminator that snprintf writes; the resize at the end
  // drops it.
  std::string text(size_t(length) + 1, '\0');
  switch (arg.GetKind()) {
    case CFormatArg::Kind::Integer:
      std::snprintf(text.data(), text.size(), spec.c_str(), int(arg.GetInteger()));
      break;
    case CFormatArg::Kind::Text:
      std::snprintf(text.data(), text.size(), spec.c_str(), arg.GetText());
      break;
    case CFormatArg::Kind::Float:
      std::snprintf(text.data(), text.size(), spec.c_str(), arg.GetFloat());
      break;
  }
  text.resize(size_t(length));
  return text;
}

}  // namespace

std::string FormatPattern(const char* pattern, std::initializer_list<CFormatArg> args) {
  if (!pattern) return {};
  std::vector<CConversion> conversions;
  if (!ParsePattern(pattern, conversions) || conversions.size() != args.size()) return pattern;
  const CFormatArg* arg = args.begin();
  // The counts are known to be equal here, so arg cannot run past the list.
  for (const CConversion& conversion : conversions)
    if (arg++->GetKind() != conversion.kind) return pattern;

  std::string out;
  size_t at = 0;
  arg = args.begin();
  // With 5 and "ten", "%d%% of %s" gives "5", then the literal run "%% of " as "% of ", then
  // "ten".
  for (const CConversion& conversion : conversions) {
    // The literal run before it, with "%%" made one percent sign.
    for (size_t i = at; i < conversion.start; ++i) {
      out += pattern[i];
      if (pattern[i] == '%' && pattern[i + 1] == '%') ++i;
    }
    out += FormatOne(std::string(pattern + conversion.start, conversion.end - conversion.start), *arg++);
    at = conversion.end;
  }
  for (size_t i = at; pattern[i]; ++i) {
    out += pattern[i];
    if (pattern[i] == '%' && pattern[i + 1] == '%') ++i;
  }
  return out;
}
