// Sending an assassin from the actions window in the 1066 game played as FRAN: who may be targeted,
// who is too dear, the price as the approval, and the attempt carried out and paid for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions_window_fixture.h"
#include "character/character.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/character_events.h"
#include "events/character_receiver.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "ui/pledge_allegiance_action.h"
#include "ui/send_assassin_action.h"

namespace {
namespace send_assassin_action_test {

namespace {

// Drives the assassin's row of the actions window with real clicks and follows an order from the
// target list to the payment. The fixture opens the window on a country, picks a label and reads
// the queued assassination events, while the tests compare the list, the label colours, the price
// texts and the king's gold. Price texts are built with trailing spaces stripped from each
// formatted cost. Clicks need a drawn window first, since they aim at the labels' positions.
std::string Priced(const CScoreTriple& cost) {
  std::string text;
  cost.FormatText(text);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// MainInterfaceGame has to stay the first base: it provides mi, which the constructor hands to
// ActionsWindowTest. The scheduler is emptied at both ends, so events from the game's start don't
// reach a test and a test's own leftovers are gone before the bases are destroyed.
class SendAssassin : public MainInterfaceGame, public RequestsRunHere, public ActionsWindowTest {
protected:
  SendAssassin() : ActionsWindowTest(mi) { GetScheduler().Clear(); }
  ~SendAssassin() override { GetScheduler().Clear(); }

  CSendAssassinAction& Action() const {
    // The cast is to a reference, so a window that holds another kind of action under this entry
    // throws instead of returning null.
    return dynamic_cast<CSendAssassinAction&>(Window().GetAction(ActionKind::SendAssassin));
  }
  // The window on the country with the assassin's row selected.
  void Open(CCountry* country) {
    View(country);
    ClickRowOf(Action());
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(Window().GetSelectedAction(), &Action());
    Window().Draw(0);
  }
  std::vector<CAssassinationTargetLabel*> Labels() const {
    std::vector<CAssassinationTargetLabel*> labels;
    // Without a target list the result is empty, the same as for an empty list.
    if (CScrollList* list = Action().GetTargets())
      for (auto* node = list->GetHeadNode(); node; node = node->next)
        labels.push_back(dynamic_cast<CAssassinationTargetLabel*>(node->element));
    return labels;
  }
  std::vector<CCharacter*> Targets() const {
    std::vector<CCharacter*> targets;
    for (CAssassinationTargetLabel* label : Labels()) targets.push_back(CCharacter::FromObjectId(label->character));
    return targets;
  }
  // A click on the target's label through the window.
  void Pick(const CCharacter& target) {
    // Draws first so that the label coordinates used for the click are current.
    Window().Draw(0);
    for (CAssassinationTargetLabel* label : Labels())
      if (label->character == target.GetId()) {
        const int32_t x = label->x + 20, y = label->y + label->GetHeight() / 2;
        Send(_CQZEVT_MOUSELBDOWN_, x, y);
        Send(_CQZEVT_MOUSELBUP_, x, y);
        return;
      }
    // Reached only when no label matched, since a match returns from inside the loop.
    ADD_FAILURE() << target.GetName() << " is not listed";
  }
  static std::vector<CCharacter*> CourtOf(uint32_t country) {
    std::vector<CCharacter*> court;
    // Yields the court in its own order and adds no one, so callers append the ruler themselves
    // where the list should show one.
    for (auto it = Countries[country]->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
      court.push_back(it.GetElement());
    return court;
  }
  static std::vector<CAssassinatePayload> Posted() {
    std::vector<CAssassinatePayload> posted;
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() != _CQZEVT_ASSASSINATE_) return;
      CAssassinatePayload payload{};
      // The payload is copied out, so the result stays valid after the events are drained or
      // cleared.
      std::memcpy(&payload, event.GetPayload(), sizeof payload);
      posted.push_back(payload);
    });
    return posted;
  }
  // Adds the difference to the present gold and leaves prestige and piety alone: with 200 in the
  // purse, SetGold(5) adds -195.
  void SetGold(float gold) { Ruler()->AddScore(CScoreTriple(gold - Ruler()->GetScore().GetGold(), 0.0f, 0.0f)); }
};

TEST_F(SendAssassin, AForeignCourtEndsWithItsRulerAndTheOwnIsTheCourtAlone) {
  Open(Countries[FLAN]);
  std::vector<CCharacter*> flanders = CourtOf(FLAN);
  ASSERT_FALSE(flanders.empty());
  // The comparison covers order as well as membership, so the ruler must come last and only once.
  flanders.push_back(RulerOf(FLAN));
  EXPECT_EQ(Targets(), flanders);
  EXPECT_EQ(std::string(RulerOf(FLAN)->GetName()), "Wouter");
  EXPECT_EQ(Action().RowRolloverText(0, 0), TextDatabase().GetText("ASSASSINATE_EXPLAIN"));

  // Over a label its price and its character's information; off the list nothing.
  Window().Draw(0);
  CAssassinationTargetLabel& first = *Labels().front();
  CCharacter& courtier = *CCharacter::FromObjectId(first.character);
  const int32_t x = first.x + 20, y = first.y + first.GetHeight() / 2;
  EXPECT_EQ(Action().RolloverText(x, y),
            FormatPattern(TextDatabase().GetText("ASS_COST"),
                          {courtier.FormatFullName(), Priced(courtier.GetAssassinationCost(false)),
                           Priced(courtier.GetAssassinationCost(true))}));
  EXPECT_EQ(Action().SecondRolloverText(x, y), courtier.FormatInfoText());
  // This point lies outside the target list, where both rollover texts must be empty rather than
  // keep the last label's.
  EXPECT_EQ(Action().RolloverText(600, 100), "");
  EXPECT_EQ(Action().SecondRolloverText(600, 100), "");

  Open(Countries[FRAN]);
  EXPECT_EQ(Targets(), CourtOf(FRAN));
}

TEST_F(SendAssassin, ARealmWithoutARulerOffersNoTargetAndNoPledge) {
  CCountry& flanders = *Countries[FLAN];
  CCharacter* duke = flanders.GetRuler();
  // From here on the test uses only EXPECT, which doesn't leave the function, so the ruler is put
  // back at the end even when a check fails.
  flanders.SetRulerRecord(nullptr);
  mi->SetViewedCountry(&flanders);
  Action().OnSelect();
  EXPECT_FALSE(Action().IsAvailable());
  EXPECT_TRUE(Labels().empty());
  EXPECT_FALSE(Action().CanPerform());
  // The pledge is made on its own, outside the window, but looks at the same rulerless country
  // through the main interface.
  CPledgeAllegianceAction pledge;
  EXPECT_FALSE(pledge.IsAvailable());
  EXPECT_EQ(pledge.RowRolloverText(0, 0), "");
  std::string details;
  pledge.AppendApprovalDetails(details);
  EXPECT_EQ(details, "");
  flanders.SetRulerRecord(duke);
}

TEST_F(SendAssassin, ACourtierDearerThanTheKingsFiveGoldIsGreyAndShowsNoApproval) {
  SetGold(5.0f);
  Open(Countries[FLAN]);
  CCharacter* dear = nullptr;
  for (CAssassinationTargetLabel* label : Labels()) {
    CCharacter* target = CCharacter::FromObjectId(label->character);
    // The price must exceed the purse: a courtier costing exactly 5 gold is still affordable and
    // isn't checked for the grey colour.
    if (target->GetAssassinationCost(false).GetGold() > 5.0f && target != RulerOf(FLAN)) {
      if (!dear) dear = target;
      EXPECT_EQ(label->GetTextColour(), FormColour(0xA514, 0x5294)) << target->GetName();
    }
  }
  ASSERT_NE(dear, nullptr);
  // A target that is too dear can still be selected; what it lacks is the approval and the right
  // to perform.
  Pick(*dear);
  EXPECT_EQ(Action().GetTarget(), dear);
  EXPECT_FALSE(Action().CanPerform());
  EXPECT_FALSE(Window().HasApproval());
  // Performing is tried in spite of CanPerform being false, to show that the action itself posts
  // nothing.
  Action().Perform();
  EXPECT_TRUE(Posted().empty());

  // Once the king can pay, the same label is drawn as any other.
  SetGold(100000.0f);
  for (CAssassinationTargetLabel* label : Labels()) {
    if (label->character == dear->GetId()) {
      // There is no redraw or new selection after the gold changes, so the label has to judge the
      // price when its colour is asked for. A plain character label gives the normal colour to
      // compare with.
      EXPECT_EQ(label->GetTextColour(), CCharacterLabel(dear->GetId()).GetTextColour());
    }
  }
}

TEST_F(SendAssassin, OkSendsTheAssassinWhoIsPaidForAndCounted) {
  const bool savedSwitch = IntrigueCheatSwitch;
  IntrigueCheatSwitch = true;  // the attempt succeeds unseen: the plain price is paid
  // Connects the queued request to the code that carries it out; draining the scheduler then makes
  // the attempt happen.
  EventHooks().characterReceiver = HandleCharacterRequest;
  Open(Countries[FLAN]);
  CCharacter& target = *CourtOf(FLAN).front();
  ASSERT_TRUE(mi->CanAffordAssassination(target));
  Pick(target);
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_EQ(Window().GetApprovalText(),
            FormatPattern(TextDatabase().GetText("ASS_COST"),
                          {target.FormatFullName(), Priced(target.GetAssassinationCost(false)),
                           Priced(target.GetAssassinationCost(true))}));
  // Price, gold and the count of attempts are noted before the click, as the drained event changes
  // the last two.
  const float price = target.GetAssassinationCost(false).GetGold();
  const float gold = Ruler()->GetScore().GetGold();
  const uint32_t attempts = mi->assassinationAttempts;

  Click(Window().GetOkButton());
  const std::vector<CAssassinatePayload> posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].instigator, Ruler()->GetId());
  EXPECT_EQ(posted[0].target, target.GetId());
  // The outcome is already settled when the event is posted and travels in its payload; the
  // receiver doesn't decide it.
  EXPECT_EQ(posted[0].success, 1);
  EXPECT_EQ(posted[0].discovered, 0);

  // The second drain picks up what may have been queued while the first was at work.
  GetScheduler().Drain();
  GetScheduler().Drain();
  EXPECT_EQ(mi->assassinationAttempts, attempts + 1);
  EXPECT_FLOAT_EQ(Ruler()->GetScore().GetGold(), gold - price);
  IntrigueCheatSwitch = savedSwitch;
}

}  // namespace

}  // namespace send_assassin_action_test
}  // namespace
