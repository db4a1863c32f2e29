#pragma once

class CCountry;
class CMainInterface;

// The player's country and the country the actions window views, as the actions ask for them. Both are
// there and ruled, or the actions refuse: a realm without a ruler takes no offer and sends none.
struct CActionParties {
  CActionParties();
  bool Ready() const { return ready; }

  CMainInterface* own = nullptr;
  CCountry* viewed = nullptr;
  bool ready = false;
};
