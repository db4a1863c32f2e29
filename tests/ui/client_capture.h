#pragma once

// This machine taken for a client of a session for as long as the object lives: what it submits goes to
// the host instead of running here, and the messages it would send are captured.

#include <cstdint>
#include <vector>

#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/scheduler.h"

struct SentMessage {
  uint32_t type;
  uint16_t size;
  std::vector<uint8_t> bytes;
};

class ClientCapture {
public:
  ClientCapture() {
    // What single play queued before is dropped, as a frame's end without a session drops it.
    GetScheduler().FlushNetworkOut();
    CEventHooks& events = EventHooks();
    events.sessionExists = [] { return true; };
    events.sessionActive = [] { return true; };
    events.sessionIsHost = [] { return false; };
    events.sendToAll = [this](CNetMessage& message) {
      sent.push_back({message.GetType(), message.GetSize(),
                      std::vector<uint8_t>(message.GetBuffer(), message.GetBuffer() + message.GetByteCount())});
    };
  }
  ~ClientCapture() {
    CEventHooks& events = EventHooks();
    events.sessionExists = nullptr;
    events.sessionActive = nullptr;
    events.sessionIsHost = nullptr;
    events.sendToAll = nullptr;
  }
  ClientCapture(const ClientCapture&) = delete;
  ClientCapture& operator=(const ClientCapture&) = delete;

  // The messages submitted so far, as the frame's end sends them.
  const std::vector<SentMessage>& Sent() {
    GetScheduler().FlushNetworkOut();
    return sent;
  }

  std::vector<SentMessage> sent;
};
