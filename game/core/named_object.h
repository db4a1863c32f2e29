#pragma once

#include <string>

class CParser;
class CQZEvent;

// The root of everything that is drawn or receives events: a name and three operations, input, reading
// a field of a script block and naming.
class CNamedObject {
public:
  CNamedObject() = default;
  explicit CNamedObject(const char* name) : name_(name ? name : "") {}
  virtual ~CNamedObject() = default;
  CNamedObject(const CNamedObject&) = delete;
  CNamedObject& operator=(const CNamedObject&) = delete;

  // 0 not handled (offer it to the next receiver), 1 done (the holder removes and deletes me),
  // 2 handled, bring me to the front (the holder moves me to its tail), 3 handled.
  virtual int HandleEvent(CQZEvent& event);
  // One statement of a script block, lhs = rhs in the parser; -2, the readers' answer for a field the
  // object does not read.
  virtual int ReadField(CParser& parser);
  virtual void SetName(const char* name) { name_ = name ? name : ""; }
  virtual const char* GetName() const { return name_.c_str(); }

private:
  std::string name_;
};

namespace HandlerAnswer {
inline constexpr int NotHandled = 0;
inline constexpr int Done = 1;
inline constexpr int ToFront = 2;
inline constexpr int Handled = 3;
}  // namespace HandlerAnswer
