#pragma once

#include <cstdint>
#include <vector>

class CCountry;

// The top lieges of many countries asked in a row while nothing changes the realms in between (a
// computer player's look over every other realm): each answer is what CCountry::GetTopLiege would give,
// but a country's liege is asked only until its top liege is known, and a later walk that reaches such a
// country stops there. The answers are kept for the memo's life, so it must not outlive a change of any
// ruler, title holder or liege title; the one change a walk makes itself (a self-liege cleared) drops
// every answer kept.
class CTopLiegeMemo {
public:
  CTopLiegeMemo();
  CCountry* Of(CCountry& country);

private:
  std::vector<CCountry*> top_;    // by country id; null: not known
  std::vector<uint32_t> onWalk_;  // by country id: the number of the walk that met it
  std::vector<uint32_t> path_;    // the ids the current walk met, in order
  uint32_t walk_ = 0;
};
