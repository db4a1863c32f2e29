#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "app/shell_slots.h"
#include "core/object_id.h"
#include "events/event_catalogue.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "events/simple_event.h"
#include "gfx/DirectSound.h"
#include "gfx/input_translator.h"
#include "gfx_support.h"
#include "platform/sound_output.h"
#include "platform/timer.h"

// A sound device that notes the ids it is asked to play.
class RecordingSound : public CSoundDevice {
public:
  RecordingSound() : CSoundDevice(std::make_unique<NullSoundOutput>()) {}
  void PlayDefault(int id) override { played.push_back(id); }
  // What was played since the last call.
  std::vector<int> Take() { return std::exchange(played, {}); }

  std::vector<int> played;
};

// Both pixel formats with a game clock on a timer the test advances, a recording sound device and a fresh
// input state.
class ToolkitTest : public BothFormats {
protected:
  void SetUp() override {
    BothFormats::SetUp();
    InputState() = CInputState{};
    auto timer = std::make_unique<NullTimer>();
    timer_ = timer.get();
    ASSERT_TRUE(CreateGameClock(15, std::move(timer)));
    auto sound = std::make_unique<RecordingSound>();
    sound_ = sound.get();
    SoundDeviceSlot() = std::move(sound);
  }
  void TearDown() override {
    SoundDeviceSlot().reset();
    DestroyGameClock();
    InputState() = CInputState{};
    BothFormats::TearDown();
  }

  static std::unique_ptr<CInputEvent> Input(uint32_t type, int32_t x, int32_t y, uint32_t key = 0, uint32_t flags = 0) {
    auto event = std::make_unique<CInputEvent>(type, BroadcastObjectId);
    event->GetData().x = x;
    event->GetData().y = y;
    event->GetData().key = key;
    event->GetData().flags = flags;
    return event;
  }
  static std::unique_ptr<CQZEvent> TickEvent() {
    return std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  }
  // The pointer where a poll would have left it.
  static void PointAt(int32_t x, int32_t y) { InputState().currentPosition = {x, y}; }
  uint32_t Ticks() const { return GetGameClock()->GetTickCounter(); }

  NullTimer* timer_ = nullptr;
  RecordingSound* sound_ = nullptr;
};
