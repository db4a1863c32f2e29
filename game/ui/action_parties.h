#pragma once

#include <cstdint>

class CCharacterLabel;
class CCountry;
class CMainInterface;
class CScrollList;

// The player's country and the country the actions window views, as the actions ask for them. Both are
// there and ruled, or the actions refuse: a realm without a ruler takes no offer and sends none.
struct CActionParties {
  CActionParties();
  bool Ready() const { return ready; }

  CMainInterface* own = nullptr;
  CCountry* viewed = nullptr;
  bool ready = false;
};

// The character label of the list under (x, y) as the list last placed it, or null.
CCharacterLabel* CharacterLabelAt(const CScrollList& list, int32_t x, int32_t y);
