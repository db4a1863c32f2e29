// Pledging allegiance from the actions window in the 1066 game: why a pledge is refused, line by line,
// the approval with its price and treachery, and the request sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions_window_fixture.h"
#include "character/character.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/scheduler.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "ui/offer_actions.h"
#include "ui/pledge_allegiance_action.h"

namespace {
namespace pledge_allegiance_action_test {

namespace {

constexpr uint32_t C113 = 113;
constexpr uint32_t PledgeRequest = 476;

std::string Text(const char* key) { return TextDatabase().GetText(key); }

// Refusal lines each end in a line break so that several can be joined, while the explanation
// shown for an allowed pledge has none. The price is 25 prestige.
std::string CannotAfford() { return FormatPattern(Text("IW_PLEDGE_IRO_CANNOT_AFFORD").c_str(), {25.0f}) + "\n"; }
std::string TooLoyal() { return Text("IW_PLEDGE_IRO_TO_LOYAL") + "\n"; }

// Scores can be added to but not set, so the difference is added: from 10 to 50 this adds 40, and
// from 50 to 0 it adds -50. The other two parts of the score stay as they are.
void SetPrestige(CCharacter& character, float prestige) {
  character.AddScore(CScoreTriple(0.0f, prestige - character.GetScore().GetPrestige(), 0.0f));
}

// The countess of Saumur (C113), a county's ruler with 10 prestige, as the player.
class PledgeAsCountess : public OtherCountryGame, public RequestsRunHere, public ActionsWindowTest {
protected:
  // C++ builds bases in the order the class lists them, so the game and its mi exist before
  // ActionsWindowTest takes mi. Changing that order would hand over a pointer not yet set.
  PledgeAsCountess() : OtherCountryGame(C113), ActionsWindowTest(mi) {
    Globals().RebuildWarFlags();
    Globals().RebuildRelationFlags();
    // Leftovers from starting the game are dropped, so the requests counted later come from the
    // test.
    GetScheduler().Clear();
  }

  CCharacterAction& Pledge() const { return Window().GetAction(ActionKind::PledgeAllegiance); }
  // The pledge row selected on the country and drawn, so that its approval stands if it can.
  void SelectPledge(CCountry* country) {
    // The order matters: the country is viewed first, then the row is selected, then drawing
    // brings up the approval. A failed ASSERT in here leaves this helper but not the calling test,
    // so the tests check HasApproval themselves.
    View(country);
    ClickRowOf(Pledge());
    ASSERT_EQ(Window().GetSelectedAction(), &Pledge());
    Window().Draw(0);
  }
};

TEST_F(PledgeAsCountess, HerTenPrestigeGreyTheRowWithTheCostLineAlone) {
  ASSERT_TRUE(dynamic_cast<CPledgeAllegianceAction*>(&Pledge()));
  ASSERT_FLOAT_EQ(Ruler()->GetScore().GetPrestige(), 10.0f);
  View(Countries[FRAN]);
  const std::vector<std::string> names = RowNames();
  // A refused pledge keeps its row in the list; it is greyed, not hidden. She holds 10 prestige
  // against a price of 25, and being free she gets no loyalty line.
  EXPECT_NE(std::find(names.begin(), names.end(), Pledge().GetName()), names.end());
  EXPECT_FALSE(Pledge().IsAvailable());
  EXPECT_EQ(Pledge().RowRolloverText(0, 0), CannotAfford());
}

TEST_F(PledgeAsCountess, TheReasonsFollowInOrderUnderALiege) {
  struct Case {
    const char* what;
    float prestige;
    float loyalty;  // towards Germany's king; below 0 no liege
    std::string text;
  };
  // Loyalty 0.5 refuses and 0.2 does not, so the limit lies between them. The third row fails on
  // both counts and fixes the order, loyalty before cost.
  for (const Case& c : {Case{"free and paying", 50.0f, -1.0f, Text("IW_PLEDGE_IRO_EXPLAIN")},
                        Case{"loyal to Germany", 50.0f, 0.5f, TooLoyal()},
                        Case{"loyal and poor", 0.0f, 0.5f, TooLoyal() + CannotAfford()},
                        Case{"disloyal enough to swear again", 50.0f, 0.2f, Text("IW_PLEDGE_IRO_EXPLAIN")}}) {
    SCOPED_TRACE(c.what);
    SetPrestige(*Ruler(), c.prestige);
    // Liege, loyalty and prestige are set anew for each row, so no row leans on the one before.
    // Loyalty is set after the liege it refers to, and left alone when there is none.
    Ruler()->SetLiege(c.loyalty < 0 ? nullptr : RulerOf(GERM));
    if (c.loyalty >= 0) Ruler()->SetLoyalty(c.loyalty);
    mi->SetViewedCountry(Countries[FRAN]);
    EXPECT_EQ(Pledge().IsAvailable(), c.text == Text("IW_PLEDGE_IRO_EXPLAIN"));
    EXPECT_EQ(Pledge().RowRolloverText(0, 0), c.text);
  }
}

TEST_F(PledgeAsCountess, WithFiftyPrestigeTheApprovalNamesTheKingAndOkSendsOnePledge) {
  SetPrestige(*Ruler(), 50.0f);
  SelectPledge(Countries[FRAN]);
  ASSERT_TRUE(Window().HasApproval());
  const std::string cost =
      FormatPattern(Text("IW_PLEDGEALLEGIENCE_COST").c_str(), {RulerOf(FRAN)->FormatDisplayName(), 25.0f});
  EXPECT_EQ(Window().GetApprovalText(), Text("IW_PLEDGE_ALLEGIENCE_DESC") + cost) << "no treachery when free";

  Click(Window().GetOkButton());
  // Read before the drain, while the request is still waiting to be carried out. The list is empty
  // again afterwards, so the zero at the end counts just what the second Perform adds.
  EXPECT_EQ(RequestRecipients(PledgeRequest), std::vector<uint32_t>{FRAN});
  GetScheduler().Drain();
  ASSERT_TRUE(mi->HasPendingRequest(Countries[FRAN]));
  EXPECT_FALSE(Pledge().IsAvailable());
  // The row is greyed with no text at all, so an empty rollover does not mean that the pledge is
  // allowed.
  EXPECT_EQ(Pledge().RowRolloverText(0, 0), "") << "a request waiting is no tier, loyalty or cost";
  // An approval left open while the request went out sends nothing more.
  Pledge().Perform();
  EXPECT_EQ(RequestRecipients(PledgeRequest).size(), 0u);
}

TEST_F(PledgeAsCountess, ALiegesVassalIsWarnedOfTreacheryByHisName) {
  SetPrestige(*Ruler(), 50.0f);
  Ruler()->SetLiege(RulerOf(GERM));
  // 0.1 is below the 0.2 that was still accepted above, so the old oath does not block the pledge
  // and the approval can appear.
  Ruler()->SetLoyalty(0.1f);
  ASSERT_FALSE(mi->IsIndependent());
  SelectPledge(Countries[FRAN]);
  ASSERT_TRUE(Window().HasApproval());
  // Two different kings are named: the cost line has France's, who would receive the pledge, and
  // the treachery line has Germany's, whose vassal she still is.
  EXPECT_EQ(Window().GetApprovalText(),
            Text("IW_PLEDGE_ALLEGIENCE_DESC") +
                FormatPattern(Text("IW_PLEDGEALLEGIENCE_COST").c_str(), {RulerOf(FRAN)->FormatDisplayName(), 25.0f}) +
                FormatPattern(Text("IW_PLEDGEALLEGIENCE_TREACHERY").c_str(), {RulerOf(GERM)->FormatDisplayName()}));
}

class PledgeAsFrance : public MainInterfaceGame, public ActionsWindowTest {
protected:
  PledgeAsFrance() : ActionsWindowTest(mi) {}
};

TEST_F(PledgeAsFrance, AKingCannotPledgeToAKingAndSaysWhyLineByLine) {
  // This action stands outside the actions window and takes its target from the country viewed on
  // mi, so no row has to be selected.
  CPledgeAllegianceAction pledge;
  const std::string tier = FormatPattern(Text("IW_PLEDGE_IRO_TIER_MISMATCH").c_str(),
                                         {RulerRankText(Ruler()), RulerRankText(RulerOf(GERM))}) +
                           "\n";
  mi->SetViewedCountry(Countries[GERM]);
  EXPECT_FALSE(pledge.IsAvailable());
  EXPECT_EQ(pledge.RowRolloverText(0, 0), tier) << "the king's 50 prestige pays";
  // The country is not viewed again after this change, so the text must be built from the ruler's
  // prestige at the time of asking. The rank line stays first and the cost line follows it.
  SetPrestige(*Ruler(), 0.0f);
  EXPECT_EQ(pledge.RowRolloverText(0, 0), tier + CannotAfford());
}

}  // namespace

}  // namespace pledge_allegiance_action_test
}  // namespace
