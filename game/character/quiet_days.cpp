#include "character/quiet_days.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "character/character.h"
#include "country/country.h"

namespace {

// Two bitmaps of the woken records' addresses: wakes go to the current one; a walk starts a fresh one
// and reads both, so that a wake during the walk reaches both this walk and the next.
constexpr uint32_t WakeBits = 1u << 16;
uint64_t g_wakes[2][WakeBits / 64];
uint32_t g_currentWakes = 0;

uint32_t WakeSlot(const void* record) {
  return uint32_t((uint64_t(reinterpret_cast<uintptr_t>(record)) >> 6) * 0x9E3779B97F4A7C15ull >> 48);
}

bool IsWoken(const void* record) {
  const uint32_t slot = WakeSlot(record);
  return ((g_wakes[0][slot / 64] | g_wakes[1][slot / 64]) >> (slot % 64) & 1) != 0;
}

// Old entries looked past for one of the new table that the old one lacks, before the rest of the new
// table is visited afresh: the table keeps the order of the list of all characters, and from one day to
// the next only loses the dead and gains the newborn at its end.
constexpr uint32_t MissesAllowed = 16;

}  // namespace

void WakeCharacterDay(const CCharacter& character) {
  const uint32_t slot = WakeSlot(&character);
  g_wakes[g_currentWakes][slot / 64] |= uint64_t(1) << (slot % 64);
}

void CQuietDays::Begin(const std::vector<CCharacter*>& living, int32_t today) {
  g_currentWakes ^= 1;
  const bool movedOn = walked_ && today > lastDay_;
  walked_ = true;
  lastDay_ = today;
  if (movedOn && seen_ == living) return;
  std::vector<Entry> entries(living.size());
  if (movedOn) {
    size_t from = 0;
    uint32_t misses = 0;
    for (size_t i = 0; i < living.size() && from < seen_.size() && misses <= MissesAllowed; ++i) {
      size_t at = from;
      while (at < seen_.size() && seen_[at] != living[i]) ++at;
      if (at == seen_.size()) {
        ++misses;
        continue;
      }
      entries[i] = entries_[at];
      from = at + 1;
    }
  }
  seen_ = living;
  entries_.swap(entries);
}

bool CQuietDays::Passes(size_t i, const CCharacter* character, int32_t today) const {
  const Entry& entry = entries_[i];
  return entry.until > today && Countries[entry.country] && !IsWoken(character);
}

void CQuietDays::Walk(const std::vector<CCharacter*>& living, int32_t today, CQZEvent& day) {
  // Walked in place, its length read once: only the globals' day phase rewrites the table, so what the
  // characters do today reaches it tomorrow. The index walk stays within the table whatever happens.
  // The records lie scattered, so each that is due is asked for ahead of its turn (PrefetchDay).
  Begin(living, today);
  const size_t count = std::min(living.size(), entries_.size());
  // Ahead, the kept day alone tells who is due: a wake since only costs a fetch. About one in six is
  // due on most days, so the distances, counted in places of the table, are six times those of a walk
  // that visits everyone.
  auto due = [&](size_t at) { return at < count && at < living.size() && entries_[at].until <= today; };
  constexpr size_t DayAhead = 72, KinAhead = 36, SpouseAhead = 12;
  for (size_t i = 0; i < count && i < living.size(); ++i) {
    if (due(i + DayAhead)) living[i + DayAhead]->PrefetchDay();
    if (due(i + KinAhead)) living[i + KinAhead]->PrefetchKin();
    if (due(i + SpouseAhead)) living[i + SpouseAhead]->PrefetchSpouse();
    CCharacter& character = *living[i];
    if (Passes(i, &character, today)) continue;
    character.HandleEvent(day);
    // A record of another class may have a day of its own.
    entries_[i] = typeid(character) == typeid(CCharacter) ? Entry{character.QuietUntil(today), character.GetCountryIndex()}
                                                          : Entry{};
  }
  // The wakes that came before the walk began have been seen.
  std::memset(g_wakes[g_currentWakes ^ 1], 0, sizeof g_wakes[0]);
}

CQuietDays& QuietDays() {
  static CQuietDays days;
  return days;
}
