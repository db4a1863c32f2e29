#pragma once

// What the effect tests share: the events an effect posted, read back, and a world that reads one
// effect block, runs it and describes it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/country_hooks.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "military/war.h"
#include "scriptevents/probe.h"

// One event as it was posted or offered to a receiver: its header, whether it travels to the other
// machines, and its payload.
struct PostedEvent {
  uint32_t type;
  uint16_t size;
  CObjectId target;
  bool sent;
  std::vector<uint8_t> payload;

  template <class T>
  T At(size_t offset) const {
    T value{};
    if (offset + sizeof(T) <= payload.size()) std::memcpy(&value, payload.data() + offset, sizeof(T));
    return value;
  }
};

inline PostedEvent RecordEvent(const CQZEvent& event) {
  const uint8_t* data = event.GetPayload();
  return {event.GetType(), event.GetSize(), event.GetHeader().target, event.sendFlag != 0,
          std::vector<uint8_t>(data, data + event.GetSize())};
}

// Everything the scheduler holds, in order.
inline std::vector<PostedEvent> DrainPosted() {
  std::vector<PostedEvent> posted;
  while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) posted.push_back(RecordEvent(*event));
  return posted;
}

// The wars, each of its attacker against its defender, made known through the country hooks.
inline void InstallWars(std::vector<std::unique_ptr<CWar>>& wars,
                        const std::vector<std::pair<CCharacter*, CCharacter*>>& sides) {
  wars.clear();
  for (auto [attacker, defender] : sides) wars.push_back(std::make_unique<CWar>(attacker->GetId(), defender->GetId()));
  CCountryHooks& hooks = CountryHooks();
  hooks.wars = [&wars] {
    std::vector<CWar*> out;
    for (const auto& w : wars) out.push_back(w.get());
    return out;
  };
  hooks.warAttacker = [](const CWar* w) { return w->GetAttacker(); };
  hooks.warDefender = [](const CWar* w) { return w->GetDefender(); };
}

class EffectWorld : public ProbeWorld {
protected:
  EffectWorld() { GetScheduler().Clear(); }
  ~EffectWorld() override { GetScheduler().Clear(); }

  std::unique_ptr<CEffect> Effect(const std::string& block, uint32_t scope = SCOPE_CHARACTER) {
    std::unique_ptr<CEffect> effect = ReadEffectBlock(ParserAfterFirstStatement("effect = { " + block + " }"), scope);
    EXPECT_NE(effect, nullptr) << block;
    return effect;
  }
  // Prepares and executes the effect; what it posted.
  static std::vector<PostedEvent> Run(CEffect& effect, const CEvaluationContext& context) {
    GetScheduler().Clear();
    effect.Prepare(context);
    effect.Execute(context);
    return DrainPosted();
  }
  static std::string Describe(CEffect& effect, const CEvaluationContext& context) {
    std::string text;
    effect.Describe(text, context);
    return text;
  }
};
