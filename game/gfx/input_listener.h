#pragma once

class CQZEvent;

// Anything that can stand in a list of input listeners (the screen root's key listeners): it is offered
// an event and answers as a handler does.
class CInputListener {
public:
  virtual ~CInputListener() = default;
  virtual int OnEvent(CQZEvent& event);
};
