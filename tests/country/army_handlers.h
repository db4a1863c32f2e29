#pragma once

// The realm tests' mini world with what the country's army, war and ruler handlers reach: a recording
// sound device, recorded messages, the sample texts, and armies and divisions held by their countries.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell_slots.h"
#include "country/country_handler_hooks.h"
#include "country/realm_world.h"
#include "events/scheduler.h"
#include "gfx/DirectSound.h"
#include "military/division.h"
#include "military/unit.h"
#include "platform/sound_output.h"
#include "support/militia.h"
#include "support/raw_event.h"
#include "support/texts.h"

class RecordingSoundDevice : public CSoundDevice {
public:
  RecordingSoundDevice() : CSoundDevice(std::make_unique<NullSoundOutput>()) {}
  void PlayDefault(int id) override { played.push_back(id); }
  std::vector<int> played;
};

struct SentMessage {
  uint32_t type;
  uint32_t country;
  std::string texts[4];
  uint32_t gotoProvince;
};

class ComputerCountry : public CCountry {
public:
  bool IsComputerPlayed() const override { return true; }
};

class ArmyHandlerWorld : public RealmWorld {
protected:
  ArmyHandlerWorld() {
    Populate();
    FillUnitSlots();
    LoadSampleTexts(dir);
    auto sound = std::make_unique<RecordingSoundDevice>();
    sound_ = sound.get();
    SoundDeviceSlot() = std::move(sound);
    CountryHandlerHooks().sendMessage = [this](uint32_t type, uint32_t country, const char* a, const char* b,
                                               const char* c, const char* d, uint32_t target) {
      messages.push_back({type, country, {a ? a : "-", b ? b : "-", c ? c : "-", d ? d : "-"}, target});
    };
    fran->capital = 101;
  }
  ~ArmyHandlerWorld() override {
    // Units and loose divisions go while the map and the registries are still there.
    for (CCountry* country : made) delete country;
    made.clear();
    GetScheduler().Clear();
    SoundDeviceSlot().reset();
    CountryHandlerHooks() = CCountryHandlerHooks();
    UnloadTexts(dir);
  }

  // A division of militia of the owner raised in the home province, standing in no unit and kept nowhere.
  static std::unique_ptr<CDivision> Division(CCountry* owner, uint32_t home, float men, bool mercenary = false) {
    auto division = MilitiaDivision(owner, men);
    division->home = home;
    division->mercenaries = mercenary ? 1 : 0;
    division->SetName("Levy");
    return division;
  }

  // An army of the owner, listed by it, standing in the province with one division per number (raised at
  // home).
  static CUnit* Army(CCountry* owner, uint32_t province, std::vector<float> divisions = {100}, uint32_t home = 0) {
    CObjectId id;
    NewDynamicId(id);
    CUnit* unit = owner->CreateUnit(province, id, NullObjectId);
    for (float men : divisions) unit->AddDivision(Division(owner, home ? home : province, men));
    return unit;
  }

  static CDivision* First(const CUnit* unit) { return unit->GetDivisions().Begin().GetElement(); }

  static int Handle(CCountry* country, RawEvent& event) { return country->HandleEvent(event); }
  static int Handle(CCountry* country, const std::unique_ptr<RawEvent>& event) { return country->HandleEvent(*event); }

  // The events waiting in the immediate queue, by type.
  static std::vector<uint32_t> QueuedTypes() {
    std::vector<uint32_t> types;
    GetScheduler().ForEach([&](CQZEvent& e) { types.push_back(e.GetType()); });
    return types;
  }

  RecordingSoundDevice* sound_ = nullptr;
  std::vector<SentMessage> messages;
};
