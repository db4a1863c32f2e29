#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CCharacter;
class CQZEvent;

// Most characters' days do nothing on most days: a man without claims, a woman who never married, a
// grown child. The walk of the living keeps, beside its table, the day each character's day may next
// act (CCharacter::QuietUntil) and passes a character by until then without reading his record.
//
// What that day was taken from may change meanwhile: every writer of it (marriage, pregnancy, country,
// traits, claims, death date, handle, the record itself read or deleted) calls WakeCharacterDay, and the
// walk visits him again. A wake is kept in a bitmap by the record's address, so a writer need not know
// where he stands in the table; two records sharing a bit only cost a visit.
void WakeCharacterDay(const CCharacter& character);

// The kept days of the walk of the living (DeliverDayToCharacters), index by index.
class CQuietDays {
public:
  // The day event to each character of the table in its order, but for those whose day has nothing to
  // do today. The kept days of those who stood in the last walk's table carry over; the others are
  // visited. A walk that does not move on from the last one's day (the same day again, a date set
  // back) visits everyone.
  void Walk(const std::vector<CCharacter*>& living, int32_t today, CQZEvent& day);

private:
  struct Entry {
    int32_t until = 0;     // the first day his day may act; 0: visit him
    uint32_t country = 0;  // his country's index then, which must still be a live country
  };
  void Begin(const std::vector<CCharacter*>& living, int32_t today);
  bool Passes(size_t i, const CCharacter* character, int32_t today) const;

  std::vector<CCharacter*> seen_;
  std::vector<Entry> entries_;
  int32_t lastDay_ = 0;
  bool walked_ = false;
};

// The walk's own table.
CQuietDays& QuietDays();
