// Suing for peace from the actions window in the 1066 game played as FRAN, at war with Flanders: the
// terms' rows and their clicks, the tribute's limits by both purses, the terms refused, and the offer sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/peace_offer_event.h"
#include "events/scheduler.h"
#include "gfx/hslider.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "military/peace_terms.h"
#include "military/war.h"
#include "military/war_list.h"
#include "ui/character_action.h"
#include "ui/sue_for_peace_action.h"
#include "ui_support.h"

namespace {
namespace sue_for_peace_action_test {

namespace {

// Puts a war between the kings of FRAN and FLAN's rulers in the war list and works the peace
// action on it directly, without the actions window around it. Selecting builds the term rows and
// the tribute slider from the war, the claims and both purses; the tests then change rows or
// slider and read the result as texts, as built terms or as the offer event in the scheduler. Wars
// and their flags are separate state, so each change to the war list is followed by a rebuild of
// the flags before the action is selected.
std::string Text(const char* key) { return TextDatabase().GetText(key); }

class SueForPeace : public MainInterfaceGame {
protected:
  SueForPeace() {
    FillWarSlots();
    // The war gets its id and is registered while this pointer still owns it; after the move into
    // the list the local pointer is null.
    auto war = std::make_unique<CWar>(Ruler()->GetId(), RulerOf(FLAN)->GetId());
    CObjectId id;
    NewDynamicId(id);
    war->Register(id);
    GetWarList().Add(std::move(war));
    Globals().RebuildWarFlags();
    mi->SetViewedCountry(Countries[FLAN]);
    // Empties the queue so that a later null from PopDue means that the action posted nothing.
    GetScheduler().Clear();
  }
  ~SueForPeace() override {
    // The action goes first, then the wars it was built from, and the base class ends the game
    // last.
    action.reset();
    GetWarList().DestroyAll();
    GetScheduler().Clear();
  }

  CSueForPeaceAction& Select() {
    // Replaces the previous action, which takes its rows and slider with it, so row pointers and
    // references from an earlier Select must not be used afterwards.
    action = std::make_unique<CSueForPeaceAction>();
    action->OnSelect();
    return *action;
  }
  std::vector<CPeaceTermRow*> Rows() const {
    std::vector<CPeaceTermRow*> rows;
    // The pointers belong to the action's list and last only as long as its rows do.
    for (auto* node = action->GetTerms()->GetHeadNode(); node; node = node->next)
      rows.push_back(static_cast<CPeaceTermRow*>(node->element));
    return rows;
  }
  void SetGold(CCharacter& character, float gold) {
    // Writes the score outright, which lets a test put a character in debt, and carries prestige
    // and piety over unchanged.
    character.score = CScoreTriple(gold, character.GetScore().GetPrestige(), character.GetScore().GetPiety());
  }

  std::unique_ptr<CSueForPeaceAction> action;
};

TEST_F(SueForPeace, TheVassalageRowComesFirstAndAClickEnforcesItThenDrawsAgain) {
  CSueForPeaceAction& sue = Select();
  EXPECT_TRUE(sue.IsAvailable());
  EXPECT_EQ(sue.RowRolloverText(0, 0), Text("PEACE_EXPLANATION"));
  std::vector<CPeaceTermRow*> rows = Rows();
  ASSERT_FALSE(rows.empty());
  CPeaceTermRow& vassalage = *rows[0];
  ASSERT_TRUE(vassalage.IsVassalage()) << "a kingdom against a duchy";
  EXPECT_EQ(vassalage.state, CPeaceTermRow::Drawn);
  EXPECT_EQ(vassalage.GetText(), Text("IW_PEACE_MAYBE_VASSAL"));

  // A click on the row, as the window offers it.
  sue.Draw({0, 40}, 0);
  const int32_t x = vassalage.x + CPeaceTermRow::Width / 2, y = vassalage.y + CPeaceTermRow::Height / 2;
  sue.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  sue.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  EXPECT_EQ(vassalage.state, CPeaceTermRow::Won);
  EXPECT_EQ(vassalage.GetText(), Text("IW_PEACE_ENFORCE_VASSAL"));
  // The stronger side's row knows two states only: Won goes back to Drawn and never to Lost.
  vassalage.Cycle();
  EXPECT_EQ(vassalage.state, CPeaceTermRow::Drawn);
}

TEST_F(SueForPeace, ALowerRealmSubmitsAndOurClaimGoesDrawWinLose) {
  // Seen from below: the vassalage row submits.
  CPeaceTermRow lower(CObjectId(), true, 10, 100, Ruler()->GetId(), FRAN);
  std::vector<uint32_t> seen;
  for (int i = 0; i < 3; ++i, lower.Cycle()) seen.push_back(lower.state);
  EXPECT_EQ(seen, (std::vector<uint32_t>{CPeaceTermRow::Drawn, CPeaceTermRow::Lost, CPeaceTermRow::Drawn}));
  // Between equals, 10 against 10, neither side can be made a vassal and the row stays Drawn.
  CPeaceTermRow equal(CObjectId(), true, 10, 10, Ruler()->GetId(), FRAN);
  equal.Cycle();
  EXPECT_EQ(equal.state, CPeaceTermRow::Drawn);

  Select();
  std::vector<CPeaceTermRow*> rows = Rows();
  // Row 0 is the vassalage and row 1 the king's claim; later tests count on this order as well.
  ASSERT_EQ(rows.size(), 2u);
  CPeaceTermRow& ours = *rows[1];
  EXPECT_EQ(ours.claim, Countries[FRAN]->GetClaimIdsOn(FLAN).at(0)) << "the king's claim in the sample";
  EXPECT_TRUE(ours.ours);
  seen.clear();
  // Four passes show the full round of a claim row: three states and the return to Drawn.
  for (int i = 0; i < 4; ++i, ours.Cycle()) seen.push_back(ours.state);
  EXPECT_EQ(seen, (std::vector<uint32_t>{CPeaceTermRow::Drawn, CPeaceTermRow::Won, CPeaceTermRow::Lost,
                                         CPeaceTermRow::Drawn}))
      << "the king claims it himself";
}

TEST_F(SueForPeace, TheTributeReachesAtMostOurPurseAndTheirs) {
  struct Case {
    const char* what;
    float ours, theirs;
    float lowest, highest;
  };
  // The slider runs from 0 to 1000 with 500 as no tribute, one step for each gold piece. We can
  // give what we have, so 300 gold puts the lower end at 500 - 300 = 200. Their 5000 would reach
  // past the end, so the upper stops at 1000. A purse of 0 or below leaves its side at 500.
  for (const Case& c : {Case{"300 gold: no lower than 200", 300, 5000, 200, 1000},
                        Case{"they have nothing: no higher than 500", 5000, 0, 0, 500},
                        Case{"in debt counts as nothing", -50, -50, 500, 500}}) {
    SCOPED_TRACE(c.what);
    SetGold(*Ruler(), c.ours);
    SetGold(*RulerOf(FLAN), c.theirs);
    CSueForPeaceAction& sue = Select();
    CHSlider& slider = sue.GetSlider();
    // The limits are kept as fractions of the whole slider, 0.2 for 200, while its value is in the
    // full 0 to 1000.
    EXPECT_FLOAT_EQ(slider.lower * 1000.0f, c.lowest);
    EXPECT_FLOAT_EQ(slider.upper * 1000.0f, c.highest);
    EXPECT_FLOAT_EQ(slider.value, 500.0f);
    EXPECT_EQ(sue.TributeText(), Text("IW_PEACE_NO_TRIBUTE"));
    // The middle position must give a zero in the terms too, not only in the text.
    EXPECT_EQ(sue.BuildTerms().GetScore().GetGold(), 0.0f);
  }
  CSueForPeaceAction& sue = Select();
  sue.GetSlider().SetValue(620.0f);
  // 620 - 500 = 120 to receive.
  EXPECT_EQ(sue.TributeText(), FormatPattern(TextDatabase().GetText("IW_PEACE_RECEIVE_TRIBUTE"), {120}));
  sue.GetSlider().SetValue(430.0f);
  // 430 - 500 = -70: the text names the amount without its sign, while the terms keep the minus
  // for gold that we pay.
  EXPECT_EQ(sue.TributeText(), FormatPattern(TextDatabase().GetText("IW_PEACE_GIVE_TRIBUTE"), {70}));
  EXPECT_FLOAT_EQ(sue.BuildTerms().GetScore().GetGold(), -70.0f);
}

TEST_F(SueForPeace, EnforcingVassalageWithOurClaimWonDisablesSendAndASendPostsTheTerms) {
  CSueForPeaceAction& sue = Select();
  std::vector<CPeaceTermRow*> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  const CObjectId claim = rows[1]->claim;
  ASSERT_TRUE(rows[1]->ours);
  // Taking the enemy as vassal and winning our own claim against him exclude each other, so this
  // pair of states blocks the offer.
  rows[0]->state = CPeaceTermRow::Won;
  rows[1]->state = CPeaceTermRow::Won;
  EXPECT_FALSE(sue.CanPerform());
  // Drawing places the button, and the same coordinates serve for both clicks of the test.
  sue.Draw({0, 40}, 0);
  CTextButton& send = sue.GetButton();
  const int32_t x = send.GetX() + send.GetWidth() / 2, y = send.GetY() + send.GetHeight() / 2;
  sue.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  // The release returns 1 only when the offer goes out and the window should return to its list,
  // so a disabled button must give something else.
  EXPECT_NE(sue.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y)), 1) << "Send is disabled";
  EXPECT_TRUE(send.disabled);
  EXPECT_EQ(GetScheduler().PopDue(), nullptr);

  // Dropping the vassalage clears the conflict; the claim stays won.
  rows[0]->state = CPeaceTermRow::Drawn;
  sue.GetSlider().SetValue(600.0f);
  EXPECT_TRUE(sue.CanPerform());
  sue.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  EXPECT_EQ(sue.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y)), 1) << "back to the list";
  std::vector<std::unique_ptr<CQZEvent>> offers;
  // PopDue hands over ownership and empties the queue as it goes. Events of other types are let
  // go, and those kept are read below as peace offers.
  while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
    if (event->GetType() == 479) offers.push_back(std::move(event));
  ASSERT_EQ(offers.size(), 1u);
  const CPeaceTerms terms(static_cast<CPeaceOfferEvent&>(*offers[0]));
  // The first party is our king, so the claim he won stands among those he presses, and the other
  // three lists stay empty.
  EXPECT_EQ(terms.GetClaimsPressedByFirst(), CPeaceTerms::ClaimList{claim});
  EXPECT_TRUE(terms.GetClaimsYieldedByFirst().empty());
  EXPECT_TRUE(terms.GetClaimsPressedBySecond().empty());
  EXPECT_TRUE(terms.GetClaimsYieldedBySecond().empty());
  // Zero because the vassalage row was left Drawn.
  EXPECT_EQ(terms.GetVassalSign(), 0);
  // The slider at 600 gives 600 - 500 = 100 gold in our favour.
  EXPECT_FLOAT_EQ(terms.GetScore().GetGold(), 100.0f);
  EXPECT_EQ(terms.GetFirstPartyId(), Ruler()->GetId());
  EXPECT_EQ(terms.GetSecondPartyId(), RulerOf(FLAN)->GetId());
}

TEST_F(SueForPeace, WithoutAWarNothingIsOfferedAndTheRowExplainsThePietyNeeded) {
  GetWarList().DestroyAll();
  // The flags don't follow the list by themselves; without this the two realms would still be
  // marked as at war.
  Globals().RebuildWarFlags();
  CSueForPeaceAction& sue = Select();
  EXPECT_FALSE(sue.IsAvailable());
  sue.Perform();
  EXPECT_EQ(GetScheduler().PopDue(), nullptr);
  CCharacter& king = *Ruler();
  king.score = CScoreTriple(king.GetScore().GetGold(), king.GetScore().GetPrestige(), 10.0f);
  // The text names the piety required, 25, and not the 15 still missing from the king's 10. With
  // 30 there is nothing to explain.
  EXPECT_EQ(sue.RowRolloverText(0, 0), FormatPattern(TextDatabase().GetText("IW_WE_NEED_PIETY"), {25}) + "\n");
  king.score = CScoreTriple(king.GetScore().GetGold(), king.GetScore().GetPrestige(), 30.0f);
  EXPECT_TRUE(sue.RowRolloverText(0, 0).empty());
}

TEST_F(SueForPeace, AVassalsClaimOnATitleAlreadyListedAndACourtiersDuchyClaimAddNoRows) {
  Select();
  const std::vector<CPeaceTermRow*> before = Rows();
  ASSERT_EQ(before.size(), 2u);
  // Copied out now, because selecting again below fills the rows anew and the pointers in before
  // are no longer good.
  const CObjectId kingsClaim = before[1]->claim;
  const uint32_t kingsTitle = CClaim::FromObjectId(kingsClaim)->GetTitleId();
  // Normandy joins the war on Flanders and its duke claims the king's title too; a courtier claims
  // Flanders' duchy and one of its counties.
  auto war = std::make_unique<CWar>(RulerOf(NORM)->GetId(), RulerOf(FLAN)->GetId());
  CObjectId id;
  NewDynamicId(id);
  war->Register(id);
  GetWarList().Add(std::move(war));
  Globals().RebuildWarFlags();
  ASSERT_TRUE(Countries[NORM]->atWarWith[FLAN]);
  CCharacter* courtier = nullptr;
  for (auto it = mi->GetCourt().Begin(); !it.IsEnd() && !courtier; it.PostIncrement())
    if (it.GetElement() != Ruler()) courtier = it.GetElement();
  ASSERT_NE(courtier, nullptr);
  uint32_t county = 0;
  // Takes the first title below 1000 held by someone of FLAN's realm. FLAN's own id, 1080, lies
  // outside the range, so the duchy can't be picked by mistake, and the king's title is excluded
  // because its row exists already.
  for (uint32_t title = 1; title < 1000 && !county; ++title)
    if (const CTitle* record = CTitle::Get(title); record && record->GetCurrentHolder() &&
                                                   record->GetCurrentHolder()->GetCountry() == Countries[FLAN] &&
                                                   title != kingsTitle)
      county = title;
  ASSERT_NE(county, 0u);
  std::vector<std::unique_ptr<CClaim>> claims;
  // The first claim repeats a title that has a row and the second is a courtier's on the duchy;
  // neither may add one. Only the third, on the county, does, which makes 2 + 1 = 3 rows.
  for (auto [title, claimant] : {std::pair{kingsTitle, RulerOf(NORM)}, std::pair{FLAN, courtier},
                                 std::pair{county, courtier}}) {
    // The vector owns the claims, while registering and attaching make them known to the game.
    claims.push_back(std::make_unique<CClaim>(title, claimant->GetId(), CDate(0, 0, 1066)));
    claims.back()->RegisterNew();
    claims.back()->Attach();
  }
  action->OnSelect();
  const std::vector<CPeaceTermRow*> after = Rows();
  ASSERT_EQ(after.size(), 3u) << "only the courtier's county";
  EXPECT_EQ(after[1]->claim, kingsClaim) << "the row stands for the king's claim";
  EXPECT_EQ(after[2]->claim, claims[2]->GetId());
  // Detached before the vector frees them, so the game isn't left with claims that no longer
  // exist.
  for (auto& claim : claims) claim->Detach();
}

TEST_F(SueForPeace, TheActionsWindowMakesThisAction) {
  const ActionMaker& make = ActionMakerOf(ActionKind::SueForPeace);
  ASSERT_TRUE(make);
  // The made action is a temporary that lives to the end of this statement, long enough for the
  // check of its type.
  EXPECT_NE(dynamic_cast<CSueForPeaceAction*>(make().get()), nullptr);
}

}  // namespace

}  // namespace sue_for_peace_action_test
}  // namespace
