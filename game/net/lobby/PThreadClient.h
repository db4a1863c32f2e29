#pragma once

#include "net/lobby/Bsocket.h"
#include "net/lobby/PThread.h"

// A connection served by a thread of its own: the thread runs the subclass's run(). A subclass calls
// stop() in its own destructor, so that run() is never left running on a half-destroyed object.
class PThreadClient {
public:
  PThreadClient();
  virtual ~PThreadClient();
  PThreadClient(const PThreadClient&) = delete;
  PThreadClient& operator=(const PThreadClient&) = delete;

  virtual void run() = 0;

  bool start() { return thread_.start(); }
  // Closes the socket, which wakes a read under way, and waits for run() to return.
  void stop();

  Bsocket& socket() { return socket_; }
  PThread& thread() { return thread_; }

  // Client objects alive in the process.
  static int LiveCount();

private:
  void Serve() { run(); }

  Bsocket socket_{0, 1};
  PThread thread_{this, &PThreadClient::Serve, "PThreadClient Thread"};
};
