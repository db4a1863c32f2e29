#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// One argument of FormatPattern, with the kind of conversion it answers.
class CFormatArg {
public:
  enum class Kind { Integer, Text, Float };

  CFormatArg(int32_t value) : kind_(Kind::Integer), integer_(value) {}
  CFormatArg(uint32_t value) : kind_(Kind::Integer), integer_(int32_t(value)) {}
  CFormatArg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}
  CFormatArg(const std::string& value) : kind_(Kind::Text), text_(value.c_str()) {}
  CFormatArg(double value) : kind_(Kind::Float), real_(value) {}
  CFormatArg(float value) : kind_(Kind::Float), real_(value) {}

  Kind GetKind() const { return kind_; }
  int32_t GetInteger() const { return integer_; }
  const char* GetText() const { return text_; }
  double GetFloat() const { return real_; }

private:
  Kind kind_;
  int32_t integer_ = 0;
  const char* text_ = "";
  double real_ = 0.0;
};

// The game's one bounded formatter for printf-style patterns that come from the language files. The
// pattern is filled only when its conversions are exactly the ones the arguments stand for, in count
// and in kind (%d or %i for an integer, %s for a text, %f, %e or %g for a float; flags, a width and a
// precision of up to three digits each are allowed, "%%" is a percent sign). Any other pattern (another
// conversion, a length modifier, '*', "%n", one conversion too many or too few) is answered as it
// stands, and no argument is read.
std::string FormatPattern(const char* pattern, std::initializer_list<CFormatArg> args);
