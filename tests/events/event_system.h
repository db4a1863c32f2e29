#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/logs.h"
#include "core/object_id.h"
#include "core/registry.h"
#include "core/switches.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/scheduler.h"
#include "events/simple_event.h"

// A clean event system for each test: no receivers, the scheduler empty, DEBUG off, registries fresh.
// Reset at construction, so that objects a fixture registers in its members stay registered.
class EventSystem : public testing::Test {
protected:
  EventSystem() { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    EventHooks() = CEventHooks();
    GetScheduler().Clear();
    SetDebugSwitch(false);
    CloseLogs();
    DestroyIdRegistries();
    ObjectTables() = CObjectTables();
    ResetIdRegistries(NullObjectId, 0);
  }

  // A session this machine takes part in, recording every message it sends.
  void JoinSession(bool host) {
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [] { return true; };
    hooks.sessionIsHost = [host] { return host; };
    hooks.sendToAll = [this](CNetMessage& message) {
      sent.emplace_back(message.GetBuffer(), message.GetBuffer() + message.GetByteCount());
    };
  }

  // The host (or a single player) or a client of an active session that sends nowhere.
  static void ActAs(bool host) {
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [host] { return !host; };
    hooks.sessionActive = [] { return true; };
    hooks.sessionIsHost = [] { return false; };
  }

  static void SetToday(const CDate& date) {
    EventHooks().today = [date] { return date; };
  }

  std::vector<std::vector<uint8_t>> sent;
};

// A registered object that records the type of every event it is handed.
class RecordingIdentified : public CIdentifiedObject {
public:
  explicit RecordingIdentified(const CObjectId& id, std::vector<std::string>* log = nullptr, std::string name = "")
      : CIdentifiedObject(id), log_(log), name_(std::move(name)) {}
  int HandleEvent(CQZEvent& event) override {
    types.push_back(event.GetType());
    if (log_) log_->push_back(name_);
    return answer;
  }
  std::vector<uint32_t> types;
  int answer = 3;

private:
  std::vector<std::string>* log_;
  std::string name_;
};

// An event that reports its deletion.
class WatchedEvent : public CSimpleEvent {
public:
  WatchedEvent(uint32_t type, const CObjectId& target, bool* deleted) : CSimpleEvent(type, target), deleted_(deleted) {}
  ~WatchedEvent() override { *deleted_ = true; }

private:
  bool* deleted_;
};

inline uint16_t LengthWord(const std::vector<uint8_t>& message) { return uint16_t(message[0] | message[1] << 8); }
inline uint32_t U32In(const std::vector<uint8_t>& bytes, size_t offset) {
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
         uint32_t(bytes[offset + 3]) << 24;
}
