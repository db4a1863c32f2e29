#pragma once

class CQZEvent;

// Anything that can stand in a list of listeners offered input events, such as the screen root's key
// listeners; 3 means handled. Controls answer with their HandleEvent.
class CInputListener {
public:
  virtual ~CInputListener() = default;
  virtual int OnEvent(CQZEvent&) { return 0; }
};
