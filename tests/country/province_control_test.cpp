// Ownership through the county titles, rule over provinces, and how control changes hands.

#include <gtest/gtest.h>

#include <cstring>

#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "realm_world.h"

namespace {
namespace province_control_test {

namespace {

using ProvinceControl = RealmWorld;

// Ownership is worked out from the county title: its holder's country owns the province. A missing
// title or holder gives null, and water gives null even with a held title.
TEST_F(ProvinceControl, OwnerIsTheCountryOfTheCountyHolder) {
  Populate();
  EXPECT_EQ(GetProvince(101)->GetOwner(), fran);
  EXPECT_EQ(GetProvince(105)->GetOwner(), norm);
  EXPECT_EQ(GetProvince(107)->GetOwner(), c107);
  EXPECT_EQ(GetProvince(114)->GetOwner(), nullptr) << "a county without current holder";
  EXPECT_EQ(GetProvince(108)->GetOwner(), nullptr) << "no county title";
  Title(901, GetCountyTier(), king);
  EXPECT_EQ(GetProvince(901)->GetOwner(), nullptr) << "water has no owner, whatever the titles say";

  // The owner of 114 was already asked for above and found null, so an answer kept from then must
  // be dropped when the holder changes.
  world->SetHolder(*world->GetTitle(114), duke);
  EXPECT_EQ(GetProvince(114)->GetOwner(), norm) << "the owner follows the title at once";

  fran->capital = 101;
  EXPECT_TRUE(GetProvince(101)->IsCapital());
  EXPECT_FALSE(GetProvince(102)->IsCapital());
  fran->cores.AddTail(105);
  EXPECT_TRUE(GetProvince(105)->IsCoreOf(*fran));
  EXPECT_FALSE(GetProvince(105)->IsCoreOf(*norm));

  // The owners found are kept while only liege titles are set anew; a holder's move to another country
  // is seen at once.
  EXPECT_EQ(GetProvince(107)->GetOwner(), c107);
  // A new liege leaves the count in his own country, so the owner stays c107; only SetCountry
  // below moves the province to norm.
  count->SetLiege(king);
  EXPECT_EQ(GetProvince(107)->GetOwner(), c107);
  world->SetCountry(*count, norm);
  EXPECT_EQ(GetProvince(107)->GetOwner(), norm) << "the county's holder serves another country";
}

// Rule is found by going from the county's holder up through the lieges. For 107 that is count,
// duke, king, so all three rule it. It never runs downwards: the duke does not rule the king's
// 101. Without an owner there is no chain to follow, and the answer is false.
TEST_F(ProvinceControl, RuleReachesDownTheLiegeChain) {
  Populate();
  struct Case {
    const char* who;
    CCharacter* character;
    int province;
    bool rules;
  };
  const Case cases[] = {
      {"king, own county", king, 101, true},
      {"king, his duke's county", king, 105, true},
      {"king, the count under his duke", king, 107, true},
      {"duke, own county", duke, 105, true},
      {"duke, his count's county", duke, 107, true},
      {"duke, the king's county", duke, 101, false},
      {"count, his liege's county", count, 105, false},
      {"king, an independent duchy", king, 121, false},
      {"anyone, water", king, 901, false},
      {"anyone, no owner", king, 114, false},
  };
  for (const Case& c : cases) EXPECT_EQ(GetProvince(c.province)->IsRuledBy(c.character), c.rules) << c.who;

  // A ruler whose titles are recorded as their own lieges counts as independent.
  duke->SetLiege(duke);
  // The duke is now his own liege, so a climb that ends only at a null liege would never finish;
  // the chain has to stop at a character who points to himself.
  EXPECT_TRUE(GetProvince(105)->IsRuledBy(duke));
}

// In the capital the king comes first, then the marshal, then the first fit character of the
// owner's list. A candidate drops out by already commanding a unit, being unable to lead, being
// female or being a child. When nobody is left, or the province has no owner, the anonymous
// soldier from the hook is returned, so the result is not null in these cases.
TEST_F(ProvinceControl, DivisionLeaderIsTheFirstFreeFitCommander) {
  Populate();
  CCharacter soldier;
  MapHooks().anonymousSoldier = [&] { return &soldier; };
  fran->capital = 101;
  CProvince* capital = GetProvince(101);
  CProvince* other = GetProvince(102);
  EXPECT_EQ(capital->ChooseDivisionLeader(), king);
  EXPECT_EQ(other->ChooseDivisionLeader(), king) << "the first adult man of the list is the king himself";

  CCharacter* marshal = Character(realm::FRAN);
  fran->SetCourtPosition(Court::Marshal, marshal);
  // Holding a unit id is enough to make the king busy; no real unit is created for it.
  king->SetCommandedUnit(CObjectId(ObjectKind::RunTimeBase, 1));
  EXPECT_EQ(capital->ChooseDivisionLeader(), marshal);
  Facts(marshal).canLead = false;
  // The list is rebuilt after the marshal's facts change, whereas the courtier's change below is
  // noticed without a rebuild.
  fran->RebuildCharacterList();
  EXPECT_EQ(capital->ChooseDivisionLeader(), courtier) << "the king commands, the marshal cannot lead";
  courtier->female = true;
  EXPECT_EQ(capital->ChooseDivisionLeader(), &soldier) << "the child is no adult";
  EXPECT_EQ(GetProvince(114)->ChooseDivisionLeader(), &soldier) << "no owner";
}

// A real change of controller does four things together: it moves the province id from the old
// country's list to the new one's, sets the controller, stamps the date and resets the siege.
// Naming the present controller must leave all of that alone, or a repeated call would wipe a
// siege in progress.
TEST_F(ProvinceControl, SetControllerMovesTheProvinceBetweenLists) {
  Populate();
  CProvince* p = GetProvince(102);
  p->SetSiegeProgress(0.5f);
  today = CDate(5, 3, 1070);
  p->SetController(fran);
  EXPECT_TRUE(p->GetControlChangeDate().IsZero()) << "the present controller changes nothing";
  EXPECT_EQ(p->GetSiegeProgress(), 0.5f);

  p->SetController(flan);
  EXPECT_EQ(p->GetController(), flan);
  EXPECT_EQ(p->GetControlChangeDate(), today);
  EXPECT_EQ(p->GetSiegeProgress(), 0.0f);
  EXPECT_FALSE(fran->controlledProvinces.Contains(102));
  EXPECT_TRUE(flan->controlledProvinces.Contains(102));

  p->SetController(nullptr);
  EXPECT_EQ(p->GetController(), rebe) << "nobody means the rebels";
  EXPECT_TRUE(rebe->controlledProvinces.Contains(102));
  EXPECT_FALSE(flan->controlledProvinces.Contains(102));
}

// Control passes only if the owner itself holds the province at that moment, so a second occupier
// cannot take it from the first. The occupation date is stamped in either case, and a null
// occupier stands for the rebels.
TEST_F(ProvinceControl, OccupyTakesOnlyWhatTheOwnerHolds) {
  Populate();
  std::vector<std::pair<CCountry*, uint32_t>> told;
  MapHooks().tellOccupation = [&](CCountry* owner, CProvince* p) { told.push_back({owner, p->GetId()}); };
  CProvince* p = GetProvince(102);
  p->SetRevoltRisk(4);
  today = CDate(2, 1, 1070);
  p->Occupy(nullptr);
  EXPECT_EQ(p->GetController(), rebe);
  EXPECT_EQ(p->GetOccupationDate(), today);
  EXPECT_EQ(p->GetRevoltRisk(), 0);
  EXPECT_EQ(told, (std::vector<std::pair<CCountry*, uint32_t>>{{fran, 102}}));

  // Held by a third country: Occupy leaves it, but stamps the date.
  today = CDate(3, 1, 1070);
  p->Occupy(flan);
  EXPECT_EQ(p->GetController(), rebe);
  EXPECT_EQ(p->GetOccupationDate(), today);

  // The owner occupying its own province held by itself changes nothing but the date.
  CProvince* q = GetProvince(103);
  q->Occupy(fran);
  EXPECT_EQ(q->GetController(), fran);
  EXPECT_TRUE(q->GetControlChangeDate().IsZero());
  // One call for each Occupy so far, including the two that left the controller as it was: the
  // hook follows the call, not the change.
  EXPECT_EQ(told.size(), 3u);

  // The computer players hear of occupations on the host only.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  // A session is now running and this test sets no host hook, so the province still changes hands
  // but the count of calls stays at three.
  q->Occupy(flan);
  EXPECT_EQ(q->GetController(), flan) << "the change itself runs everywhere";
  EXPECT_EQ(told.size(), 3u);
  EventHooks().sessionExists = nullptr;
}

// Records the control events that reach it.
class ControlRecorder : public CCountry {
public:
  // The province id is read as four bytes at offset 20 of the payload, so this must change along
  // with the event's layout. Copying the bytes avoids any demand on their alignment. Control is
  // not moved here, which leaves the province with its holder after the event.
  int OnProvChangeControl(CQZEvent& event) override {
    uint32_t province = 0;
    std::memcpy(&province, event.GetPayload() + 20, 4);
    provinces.push_back(province);
    return 3;
  }
  std::vector<uint32_t> provinces;
};

// Without a session, or as its host, ReturnToOwner sends the owner one control event; a client
// sends none but still clears the siege. The recorder does not take control, so the enemy still
// holds 108 when the next case begins.
TEST_F(ProvinceControl, ReturnToOwnerRunsTheControlEventOnTheHostOnly) {
  auto* owner = Make<ControlRecorder>(1300);
  owner->SetTier(GetDuchyTier());
  CCharacter* lord = Character(1300, 0, 1, owner);
  Title(108, GetCountyTier(), lord);
  CCountry* enemy = Make(1301);
  CProvince* p = GetProvince(108);
  p->LinkController(enemy);
  p->SetSiegeProgress(0.7f);

  struct Case {
    bool session, host;
    size_t events;
  };
  for (const Case& c : {Case{false, false, 1}, Case{true, true, 1}, Case{true, false, 0}}) {
    owner->provinces.clear();
    EventHooks().sessionExists = [&] { return c.session; };
    EventHooks().sessionActive = [&] { return c.session; };
    EventHooks().sessionIsHost = [&] { return c.host; };
    // The result is 0 even when the recorder's handler returned 3, so the handler's value is not
    // passed on.
    EXPECT_EQ(p->ReturnToOwner(), 0);
    EXPECT_EQ(p->GetSiegeProgress(), 0.0f);
    EXPECT_EQ(owner->provinces.size(), c.events);
    if (c.events) {
      EXPECT_EQ(owner->provinces.front(), 108u);
    }
  }
  EventHooks().sessionExists = nullptr;

  // Held by its owner: nothing to return.
  p->LinkController(owner);
  owner->provinces.clear();
  p->ReturnToOwner();
  EXPECT_TRUE(owner->provinces.empty());
}

// Fog adds 32 to the map colour, so 7 reads as 39 while hidden, and the plain 7 returns once
// visible. Shade begins at 15 and is held within 0 and 31 by both setters: 15 + 40 stops at 31,
// and -2 becomes 0.
TEST_F(ProvinceControl, FogAndShadeKeepTheirRanges) {
  CProvince* p = GetProvince(101);
  p->SetVisible(false);
  p->SetMapColour(7);
  EXPECT_EQ(p->GetMapColour(), 39u);
  p->SetVisible(true);
  EXPECT_EQ(p->GetMapColour(), 7u);

  EXPECT_EQ(p->GetShadeLevel(), 15);
  p->AddShade(40);
  EXPECT_EQ(p->GetShadeLevel(), 31);
  p->SetShade(-2);
  EXPECT_EQ(p->GetShadeLevel(), 0);
  p->AddShade(-1);
  EXPECT_EQ(p->GetShadeLevel(), 0);
}

}  // namespace

}  // namespace province_control_test
}  // namespace
