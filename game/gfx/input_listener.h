#pragma once

#include <cstdint>

class CQZEvent;

// Anything that can stand in a list of input listeners (the screen root's key listeners): it is offered
// an event and answers as a handler does.
class CInputListener {
public:
  virtual ~CInputListener() = default;
  virtual int OnEvent(CQZEvent& event);
};

// What a button reports its presses to, with its id (the main interface and the panels listen).
class CButtonListener {
public:
  virtual ~CButtonListener() = default;
  virtual void OnButton(uint32_t) {}
};
