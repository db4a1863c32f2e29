#pragma once

#include <cstddef>
#include <vector>

#include "character/character.h"

// Visits every character of the running game's list, in its order, for a walk that neither adds nor
// removes a character. It goes over the list's flat copy: each record lies apart from the others, so the
// lines of the one eight places on that the walk reads (character.h puts what the daily walks read
// first: up to the field Last) are fetched while this one is visited.
namespace character_walk {

// Over the list's flat copy, fetching with `fetch` the record eight places on while this one is visited.
template <class Fetch, class Visit>
void WalkFetchingAhead(Fetch fetch, Visit& visit) {
  CCharacterList* all = AllCharacters();
  if (!all) return;
  constexpr size_t Ahead = 8;
  const std::vector<CCharacter*>& order = all->InOrder();
  const size_t count = order.size();
  for (size_t i = 0; i < Ahead && i < count; ++i)
    if (order[i]) fetch(order[i]);
  for (size_t i = 0; i < count; ++i) {
    if (i + Ahead < count && order[i + Ahead]) fetch(order[i + Ahead]);
    if (order[i]) visit(*order[i]);
  }
}

}  // namespace character_walk

template <auto Last, class Visit>
void ForEachCharacterFetchedAhead(Visit visit) {
  character_walk::WalkFetchingAhead(
      [](const CCharacter* c) {
        const char* at = reinterpret_cast<const char*>(c);
        const char* end = reinterpret_cast<const char*>(&(c->*Last) + 1);
        for (const char* line = at; line < end; line += 64) __builtin_prefetch(line);
        __builtin_prefetch(end - 1);  // a record need not start a line
      },
      visit);
}

// As ForEachCharacterFetchedAhead, for a walk that reads a few fields lying apart: only the lines
// holding them are fetched, not every line between.
template <auto... Fields, class Visit>
void ForEachCharacterFetchingFields(Visit visit) {
  character_walk::WalkFetchingAhead(
      [](const CCharacter* c) {
        auto line = [](const auto& field) {
          __builtin_prefetch(&field);
          __builtin_prefetch(reinterpret_cast<const char*>(&field + 1) - 1);  // a field may cross a line
        };
        (line(c->*Fields), ...);
      },
      visit);
}
