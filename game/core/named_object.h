#pragma once

class CQZEvent;

// The root interface of everything that is drawn or receives events. The interface toolkit gives it
// its name and field operations; the receivers of events need only these two.
class CNamedObject {
public:
  CNamedObject() = default;
  virtual ~CNamedObject() = default;
  CNamedObject(const CNamedObject&) = delete;
  CNamedObject& operator=(const CNamedObject&) = delete;

  // 0 not handled (offer it to the next receiver), 1 done (the holder removes and deletes me),
  // 2 handled, bring me to the front (the holder moves me to its tail), 3 handled.
  virtual int HandleEvent(CQZEvent& event);
};

namespace HandlerAnswer {
inline constexpr int NotHandled = 0;
inline constexpr int Done = 1;
inline constexpr int ToFront = 2;
inline constexpr int Handled = 3;
}  // namespace HandlerAnswer
