// The event's per-type rules for its commands: which special "which" values become, and whether a
// command may run for the event's current country.
#include <vector>

#include "core/registry.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "platform/random.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"

namespace {

// The id is 64 bits wide so that the range is checked before the narrowing cast; MaxProvinceId
// itself is a valid id.
CProvince* ProvinceOf(int64_t id) { return id >= 0 && id <= MaxProvinceId ? GetProvince(int32_t(id)) : nullptr; }

// The upper bound is exclusive here, unlike in ProvinceOf. The negative check must come before the
// unsigned cast, and an id in range still answers null when its slot is empty.
CCountry* LiveCountry(int64_t id) {
  return id >= 0 && id < int64_t(CountryTagCount) ? Countries[uint32_t(id)] : nullptr;
}

// Whether a province of the ruler's demesne may be the random pick of the command type.
bool IsProvinceCandidate(int32_t type, const CProvince& province, const CCountry& country) {
  switch (type) {
    case 0:
      return province.GetController() == &country && !province.IsCoreOf(country);
    case 24:
      return province.GetController() == &country;
    case 37:
    case 39:
    case 41:
      return true;
    case 38:
      return province.IsCoastal();
    default:
      return false;
  }
}

bool IsNearby(const CCountry& country, uint32_t other) {
  return country.neighbourFlags[other] || country.capitalDistances[other] < 6.0f;
}

bool IsCountryCandidate(int32_t type, const CCountry& country, uint32_t other) {
  switch (type) {
    case 2:
    case 3:
    case 10:
    case 17:
      return IsNearby(country, other);
    case 34:
      // At war the enemies alone qualify, however far away; at peace the choice falls back to
      // nearby countries.
      return country.atWar ? country.atWarWith[other] != 0 : IsNearby(country, other);
    default:
      return false;
  }
}

// A pick among the candidates; no draw without any.
bool Pick(const std::vector<int32_t>& candidates, int32_t& which) {
  if (candidates.empty()) return false;
  // The draw is made unsigned before the modulo, so the index stays in range: a draw of 7 among 3
  // candidates takes index 1. The pick is also kept for later commands that ask for the last one.
  which = candidates[size_t(GameRandom().Next()) % candidates.size()];
  LastCommandPick() = which;
  return true;
}

bool HasUnits(const CCountry* country) { return country && country->GetUnits().Count() > 0; }

CDynamicObject* RunTimeObject(int64_t id) {
  return id >= 0 && id <= int64_t(UINT32_MAX) ? FindDynamicObject(CObjectId(ObjectKind::RunTimeBase, id)) : nullptr;
}

}  // namespace

void CGameEvent::ResolveAllCommands() {
  for (CCommandList& action : actions_) ResolveCommands(action);
}

// Starts each command again from its read values, so a second call makes fresh picks instead of
// keeping old ones. The order of the list matters: a pick made by one command is what a later
// LastPick receives, and each draw advances the game's random stream.
void CGameEvent::ResolveCommands(CCommandList& list) {
  CCountry* country = currentCountry_;
  for (const auto& command : list.Commands()) {
    command->which = command->readWhich;
    command->value = command->readValue;
    const int32_t read = command->readWhich;
    if (read == CommandWhich::Capital && country) command->which = int32_t(country->capital);
    if (read == CommandWhich::LastPick) command->which = LastCommandPick();
    if ((read == CommandWhich::RandomTarget || read == CommandWhich::RandomProvince) && country) {
      std::vector<int32_t> candidates;
      for (uint32_t id : country->GetRulerDemesne())
        if (const CProvince* province = ProvinceOf(id);
            province && IsProvinceCandidate(command->type, *province, *country))
          candidates.push_back(int32_t(id));
      Pick(candidates, command->which);
    }
    // This tests the current which, not the read one: a RandomTarget without a province candidate
    // goes on to the countries, while a province already picked is normally left alone.
    if (command->which == CommandWhich::RandomTarget && country) {
      std::vector<int32_t> candidates;
      for (uint32_t id = 1; id < CountryTagCount; ++id) {
        const CCountry* other = Countries[id];
        if (other && other != country && IsRealCountry(id) && IsCountryCandidate(command->type, *country, id))
          candidates.push_back(int32_t(id));
      }
      Pick(candidates, command->which);
    }
    if (command->type == CommandType::DeleteUnit && command->which == CommandWhich::RandomTarget && HasUnits(country)) {
      const CUnitList& units = country->GetUnits();
      // HasUnits has ruled out a count of zero, which the modulo could not take.
      const uint32_t chosen = uint32_t(GameRandom().Next()) % units.Count();
      uint32_t index = 0;
      for (auto* node = units.GetHeadNode(); node; node = node->next, ++index)
        if (index == chosen) {
          command->which = node->element ? int32_t(node->element->GetId().id) : command->which;
          break;
        }
    }
  }
}

// Judges the resolved which, so ResolveCommands has to run first. The same number is looked up
// both as a province and as a country, and the command's type decides which reading counts.
bool CGameEvent::IsCommandValid(const CEventCommand& command) const {
  const int32_t which = command.which;
  if (which < 0) return false;
  const CCountry* country = currentCountry_;
  const CProvince* province = ProvinceOf(which);
  const CCountry* named = LiveCountry(which);
  // Clamping gives a value beyond the int range a defined result; 12.7 becomes province 12.
  const CProvince* valueProvince = ProvinceOf(ClampToInt(double(command.value)));
  switch (command.type) {
    case 0:
    case 12:
    case 37:
    case 38:
    case 39:
    case 41:
    case 18:
    case 24:
      return province && country && province->GetOwner() == country;
    case 2:
    case 4:
    case 5:
    case 10:
    case 17:
    case 28:
    case 44:
      return named != nullptr;
    case 9:
    case 29:
      // Holds only while no live country has the id, which includes ids past the country table.
      return named == nullptr;
    case 6:
      return named && named->IsComputerPlayed() && EventHooks().IsHostOrSinglePlayer();
    case 22:
      return valueProvince && country && valueProvince->GetOwner() == country && named;
    case 23:
      return valueProvince && country && valueProvince->GetController() == country && named;
    case 43:
      return named && country && named->atWarWith[country->GetCountryId()];
    case CommandType::SwitchAllegiance:
      // A value of -1 needs no object; any other must be the id of a run-time object that is
      // found.
      return named && (command.value == -1.0f || RunTimeObject(ClampToInt(double(command.value)))) && HasUnits(country);
    case CommandType::DeleteUnit:
      return RunTimeObject(which) && HasUnits(country);
    case CommandType::AiDecision:
      return country && country->IsComputerPlayed();
    case CommandType::BuildImprovement:
      return command.value >= 1.0f;
    case CommandType::AddDivision:
      return command.unitWord == 0 || (province && province->GetController());
    default:
      return true;
  }
}

// With random set, the first invalid command fails the list and nothing is removed. Otherwise
// invalid commands are dropped and the answer is true, even if the list ends empty.
bool CGameEvent::ValidateCommandList(CCommandList& list) {
  auto& commands = list.Commands();
  for (auto it = commands.begin(); it != commands.end();) {
    if (IsCommandValid(**it)) {
      ++it;
      continue;
    }
    if (random) return false;
    // Taken out for good: the command is deleted with its place in the list.
    it = commands.erase(it);
  }
  return true;
}
