// Offering an alliance or vassalage from the actions window in the 1066 game played as FRAN: why each
// offer is refused, the approval and the request sent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions_window_fixture.h"
#include "character/character.h"
#include "character/relation.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/scheduler.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "ui/offer_actions.h"

namespace {
namespace offer_actions_test {

namespace {

// Drives the alliance and vassalage rows of the actions window, with mi as the side that makes the
// offer. A test points the interface at a country, then reads whether the row is available and its
// rollover text, or goes on through row, approval and OK. The requests sent are read back from the
// scheduler by event type, which is why the fixtures empty it at the start. Refusals are staged by
// changing war flags, lieges and loyalties directly, and the lieges have to be set before the
// relation flags are rebuilt.
constexpr uint32_t PAPA = 1323;
constexpr uint32_t SWED = 1298;

std::string Text(const char* key) { return TextDatabase().GetText(key); }
// The ids of the countries asked by requests of one event type: 481 is posted by an alliance offer
// and 475 by an offer of vassalage.
std::vector<uint32_t> Posted(uint32_t type) { return RequestRecipients(type); }

// The order of the bases matters: C++ builds them as listed, so the game and its mi exist before
// ActionsWindowTest is handed mi.
class Offers : public MainInterfaceGame, public RequestsRunHere, public ActionsWindowTest {
protected:
  // The war, truce and alliance flags as the first day builds them.
  Offers() : ActionsWindowTest(mi) {
    Globals().RebuildWarFlags();
    Globals().RebuildRelationFlags();
    // Emptied last, so that a request found by Posted comes from the test itself.
    GetScheduler().Clear();
  }

  CCharacterAction& Alliance() const { return Window().GetAction(ActionKind::OfferAlliance); }
  CCharacterAction& Vassalage() const { return Window().GetAction(ActionKind::OfferVassalization); }
};

TEST_F(Offers, TheAllianceRowGivesTheFirstReasonThatHolds) {
  ASSERT_TRUE(dynamic_cast<COfferAllianceAction*>(&Alliance()));
  struct Case {
    const char* what;
    uint32_t viewed;
    bool atWar;
    const char* key;
  };
  // Together the cases fix the order of the reasons: war, already allied, too many. The pope meets
  // the last two at once and is reported as allied; with the war flag raised as well, the war is
  // reported.
  for (const Case& c : {Case{"allied with the pope, before the count", PAPA, false, "NOALLY_ALREADY"},
                        Case{"the king holds his one alliance", GERM, false, "NOALLY_TOOMANY"},
                        Case{"at war comes before the alliance", PAPA, true, "NOALLY_WAR"}}) {
    SCOPED_TRACE(c.what);
    // The war flags are indexed by slot, the country id modulo CountryTagCount, not by the id
    // itself.
    const uint32_t slot = c.viewed % CountryTagCount;
    // Kept so that the war of one case does not leak into the next.
    const auto wasAtWar = mi->atWarWith[slot];
    mi->atWarWith[slot] = c.atWar;
    mi->SetViewedCountry(Countries[c.viewed]);
    EXPECT_FALSE(Alliance().IsAvailable());
    EXPECT_EQ(Alliance().RowRolloverText(0, 0), Text(c.key));
    mi->atWarWith[slot] = wasAtWar;
  }
  // Nothing is sent while the offer cannot be made, whatever an open approval says.
  Alliance().Perform();
  // The pope is still the viewed country here and the war flag is back as it was, so the standing
  // alliance is what stops this request.
  EXPECT_TRUE(Posted(481).empty());
}

TEST_F(Offers, TheAllianceRowNamesTheRealmsBondsOnceTheKingIsFreeOfHisAlliance) {
  // The king's one alliance, with the pope, ended: the bonds of the realms speak.
  for (auto* node = Ruler()->GetRelations().GetHeadNode(); node; node = node->next)
    if (node->element->GetKind() == RelationKind::Alliance) node->element->End();
  struct Case {
    const char* what;
    uint32_t viewed;
    CCharacter* liegeOfKing;    // with loyalty 0.1
    CCharacter* liegeOfViewed;  // with loyalty 0.9
    const char* key;
  };
  // A null liegeOfViewed leaves the viewed ruler as the sample has him, so Normandy keeps the king
  // as liege; a null liegeOfKing makes the king sworn to nobody. The first and last cases both
  // view Flanders and differ just in the oath to Germany.
  for (const Case& c : {Case{"Flanders sworn to Germany and loyal", FLAN, nullptr, RulerOf(GERM), "NOALLY_NONINDE"},
                        Case{"the king sworn to Germany's king", GERM, RulerOf(GERM), nullptr, "NOALLY_LIEGE"},
                        Case{"Normandy is the king's vassal", NORM, nullptr, nullptr, "NOALLY_NOTVASSAL"},
                        Case{"Flanders free", FLAN, nullptr, nullptr, "ALLY_INFO_IRO"}}) {
    SCOPED_TRACE(c.what);
    CCharacter& viewedRuler = *RulerOf(c.viewed);
    CCharacter* const viewedLiege = viewedRuler.GetLiege();
    const float viewedLoyalty = viewedRuler.GetLoyalty();
    // Lieges and loyalties are set ahead of the rebuilds below; done afterwards, the tables would
    // still describe the previous case.
    Ruler()->SetLiege(c.liegeOfKing);
    Ruler()->SetLoyalty(0.1f);
    if (c.liegeOfViewed) {
      viewedRuler.SetLiege(c.liegeOfViewed);
      viewedRuler.SetLoyalty(0.9f);
    }
    // The alliances and vassal lists as the next day builds them.
    Globals().RebuildCharacterTable();
    Globals().RebuildRelationFlags();
    mi->SetViewedCountry(Countries[c.viewed]);
    EXPECT_EQ(Alliance().RowRolloverText(0, 0), Text(c.key));
    // ALLY_INFO_IRO is the text of an offer that can be made; the other keys are refusals, so the
    // expected availability follows from the key.
    EXPECT_EQ(Alliance().IsAvailable(), std::string(c.key) == "ALLY_INFO_IRO");
    Ruler()->SetLiege(nullptr);
    viewedRuler.SetLiege(viewedLiege);
    // No rebuild is needed after putting the values back, since the next case does its own.
    viewedRuler.SetLoyalty(viewedLoyalty);
  }
}

TEST_F(Offers, FlandersIsOfferedVassalageOnceAndThenExplainsNothing) {
  View(Countries[FLAN]);
  ASSERT_TRUE(Vassalage().IsAvailable());
  EXPECT_EQ(Vassalage().RowRolloverText(0, 0), Text("IW_VASSAL_IRO_EXPLAIN"));
  const std::vector<std::string> names = RowNames();
  // The row is found by its name, so its place in the list may change. If no name matches, nothing
  // is clicked and the assertion on the selected action stops the test.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == Vassalage().GetName()) ClickRow(i);
  ASSERT_EQ(Window().GetSelectedAction(), &Vassalage());
  // The click on the row selects the action; the approval is looked for after one further step,
  // here a draw and in the Germany test a mouse move.
  Window().Draw(0);
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_NE(Window().GetApprovalText().find(Text("IW_OFFER_VASSALIZATION_DESC")), std::string::npos);
  Click(Window().GetOkButton());
  EXPECT_EQ(Posted(475), std::vector<uint32_t>{FLAN});
  // Draining carries out the posted request. From then on it is pending with Flanders, and that
  // withdraws the offer.
  GetScheduler().Drain();
  ASSERT_TRUE(mi->HasPendingRequest(Countries[FLAN]));
  EXPECT_FALSE(Vassalage().IsAvailable());
  EXPECT_EQ(Vassalage().RowRolloverText(0, 0), "") << "the refusal has another cause than the ruler";
}

TEST_F(Offers, VassalageIsRefusedByTierAndByLoyaltyLineByLine) {
  // Germany is a kingdom as France is: the tier line alone.
  mi->SetViewedCountry(Countries[GERM]);
  EXPECT_FALSE(Vassalage().IsAvailable());
  // The refusal is built of lines that each end in a newline. Comparing the whole text, with the
  // king's rank filled in first and the other ruler's second, also shows that no loyalty line
  // follows.
  EXPECT_EQ(Vassalage().RowRolloverText(0, 0),
            FormatPattern(Text("IW_VASSALIZE_IRO_TIER_MISMATCH").c_str(),
                          {RulerRankText(Ruler()), RulerRankText(RulerOf(GERM))}) +
                "\n");

  // Flanders' count sworn to Germany's king and loyal to him: the loyalty line alone.
  CCharacter& count = *RulerOf(FLAN);
  // Flanders passes the check of tiers, as the offer made in the test above shows, so an oath kept
  // with loyalty 0.5 is the sole cause left.
  count.SetLiege(RulerOf(GERM));
  count.SetLoyalty(0.5f);
  mi->SetViewedCountry(Countries[FLAN]);
  EXPECT_FALSE(Vassalage().IsAvailable());
  EXPECT_EQ(Vassalage().RowRolloverText(0, 0), Text("IW_VASSALIZE_IRO_TO_LOYAL") + "\n");
}

// Germany's king, free of alliances, offers one to Sweden's.
class OffersAsGermany : public OtherCountryGame, public RequestsRunHere, public ActionsWindowTest {
protected:
  OffersAsGermany() : OtherCountryGame(GERM), ActionsWindowTest(mi) {
    Globals().RebuildWarFlags();
    Globals().RebuildRelationFlags();
    GetScheduler().Clear();
  }

  CCharacterAction& Alliance() const { return Window().GetAction(ActionKind::OfferAlliance); }
  // A failed ASSERT in a helper leaves the helper, not the test that called it, so the tests check
  // for the approval themselves.
  void SelectAlliance() {
    ClickRowOf(Alliance());
    ASSERT_EQ(Window().GetSelectedAction(), &Alliance());
  }
};

TEST_F(OffersAsGermany, SwedenIsOfferedAnAllianceOnTheEventAfterTheRowAndCancelGoesBackToTheList) {
  View(Countries[SWED]);
  ASSERT_TRUE(Alliance().IsAvailable());
  EXPECT_EQ(Alliance().RowRolloverText(0, 0), Text("ALLY_INFO_IRO"));

  SelectAlliance();
  // Supplies the event after the click, on which the approval is expected to appear.
  Send(_CQZEVT_MOUSEMOVE_, 600, 400);
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_EQ(Window().GetApprovalText(), Text("IW_OFFER_ALLIANCE_DESC"));
  Window().Draw(0);
  Click(Window().GetCancelButton());
  EXPECT_EQ(Window().GetSelectedAction(), nullptr);
  EXPECT_FALSE(Window().HasApproval());
  EXPECT_TRUE(Posted(481).empty());

  // The same steps again from the list: CANCEL must leave the row usable. Nothing was posted
  // before this round, so the one request to Sweden comes from its OK.
  SelectAlliance();
  Send(_CQZEVT_MOUSEMOVE_, 600, 400);
  ASSERT_TRUE(Window().HasApproval());
  Window().Draw(0);
  Click(Window().GetOkButton());
  EXPECT_EQ(Posted(481), std::vector<uint32_t>{SWED});
}

}  // namespace

}  // namespace offer_actions_test
}  // namespace
