// Peace made between two rulers by the character command: the war found, then every other war between
// their realms.

#include "events/character_events.h"
#include "peace_world.h"

namespace {
namespace set_peace_test {

using realm::FLAN;
using realm::FRAN;

namespace {

class SetPeace : public PeaceWorld {
protected:
  void MakePeace(CCharacter* c, CCharacter* other) {
    CSetPeaceEvent e(c->GetId(), c->GetId(), other->GetId());
    c->HandleEvent(e);
  }
};

}  // namespace

TEST_F(SetPeace, TheLastWarFoundEndsFirstThenTheRealmsMakePeace) {
  CWar* second = War(king, flanders);
  king->warOpponents.AddTail(flanders);
  // Without a country on the other side only the war found is taken off: the last of the two.
  flanders->SetCountryIndex(0);
  MakePeace(king, flanders);
  EXPECT_TRUE(GetWarList().Holds(war));
  EXPECT_FALSE(GetWarList().Holds(second));
  EXPECT_FALSE(king->warOpponents.Contains(flanders));
  EXPECT_EQ(fran->atWarWith[FLAN], 1);

  flanders->SetCountryIndex(FLAN);
  CWar* third = War(king, flanders);
  MakePeace(king, flanders);
  EXPECT_FALSE(GetWarList().Holds(war));
  EXPECT_FALSE(GetWarList().Holds(third));
  EXPECT_EQ(GetWarList().TakenOffCount(), 3u);
  EXPECT_EQ(fran->atWarWith[FLAN], 0);
  EXPECT_EQ(flan->atWarWith[FRAN], 0);
  EXPECT_TRUE(king->HasTruceWith(*flanders));

  // No war left between them, or a stranger: nothing changes.
  MakePeace(king, flanders);
  MakePeace(king, duke);
  EXPECT_EQ(GetWarList().TakenOffCount(), 3u);
}

}  // namespace set_peace_test
}  // namespace
