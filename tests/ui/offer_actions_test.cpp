// Offering an alliance or vassalage from the actions window in the 1066 game played as FRAN: why each
// offer is refused, the approval and the request sent.
#include <gtest/gtest.h>

#include <cstring>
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

namespace {

constexpr uint32_t PAPA = 1323;

std::string Text(const char* key) { return TextDatabase().GetText(key); }

class Offers : public MainInterfaceGame, public RequestsRunHere, public ActionsWindowTest {
protected:
  // The war, truce and alliance flags as the first day builds them.
  Offers() : ActionsWindowTest(mi) {
    Globals().RebuildWarFlags();
    Globals().RebuildRelationFlags();
    GetScheduler().Clear();
  }

  CCharacterAction& Alliance() const { return Window().GetAction(ActionKind::OfferAlliance); }
  CCharacterAction& Vassalage() const { return Window().GetAction(ActionKind::OfferVassalization); }
  static std::vector<uint32_t> Posted(uint32_t type) {
    std::vector<uint32_t> recipients;
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() != type) return;
      uint32_t recipient = 0;
      std::memcpy(&recipient, event.GetPayload() + 32, 4);
      recipients.push_back(recipient);
    });
    return recipients;
  }
};

TEST_F(Offers, TheAllianceRowGivesTheFirstReasonThatHolds) {
  ASSERT_TRUE(dynamic_cast<COfferAllianceAction*>(&Alliance()));
  struct Case {
    const char* what;
    uint32_t viewed;
    bool atWar;
    const char* key;
  };
  for (const Case& c : {Case{"allied with the pope, before the count", PAPA, false, "NOALLY_ALREADY"},
                        Case{"the king holds his one alliance", GERM, false, "NOALLY_TOOMANY"},
                        Case{"at war comes before the alliance", PAPA, true, "NOALLY_WAR"}}) {
    SCOPED_TRACE(c.what);
    const uint32_t slot = c.viewed % CountryTagCount;
    const auto wasAtWar = mi->atWarWith[slot];
    mi->atWarWith[slot] = c.atWar;
    mi->SetViewedCountry(Countries[c.viewed]);
    EXPECT_FALSE(Alliance().IsAvailable());
    EXPECT_EQ(Alliance().RowRolloverText(0, 0), Text(c.key));
    mi->atWarWith[slot] = wasAtWar;
  }
  // Nothing is sent while the offer cannot be made, whatever an open approval says.
  Alliance().Perform();
  EXPECT_TRUE(Posted(481).empty());
}

TEST_F(Offers, FlandersIsOfferedVassalageOnceAndThenExplainsNothing) {
  View(Countries[FLAN]);
  ASSERT_TRUE(Vassalage().IsAvailable());
  EXPECT_EQ(Vassalage().RowRolloverText(0, 0), Text("IW_VASSAL_IRO_EXPLAIN"));
  const std::vector<std::string> names = RowNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == Vassalage().GetName()) ClickRow(i);
  ASSERT_EQ(Window().GetSelectedAction(), &Vassalage());
  Window().Draw(0);
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_NE(Window().GetApprovalText().find(Text("IW_OFFER_VASSALIZATION_DESC")), std::string::npos);
  Click(Window().GetOkButton());
  EXPECT_EQ(Posted(475), std::vector<uint32_t>{FLAN});
  GetScheduler().Drain();
  ASSERT_TRUE(mi->HasPendingRequest(Countries[FLAN]));
  EXPECT_FALSE(Vassalage().IsAvailable());
  EXPECT_EQ(Vassalage().RowRolloverText(0, 0), "") << "the refusal has another cause than the ruler";
}

TEST_F(Offers, VassalageIsRefusedByTierAndByLoyaltyLineByLine) {
  // Germany is a kingdom as France is: the tier line alone.
  mi->SetViewedCountry(Countries[GERM]);
  EXPECT_FALSE(Vassalage().IsAvailable());
  EXPECT_EQ(Vassalage().RowRolloverText(0, 0),
            FormatPattern(Text("IW_VASSALIZE_IRO_TIER_MISMATCH").c_str(),
                          {RulerRankText(Ruler()), RulerRankText(RulerOf(GERM))}) +
                "\n");

  // Flanders' count sworn to Germany's king and loyal to him: the loyalty line alone.
  CCharacter& count = *RulerOf(FLAN);
  count.SetLiege(RulerOf(GERM));
  count.SetLoyalty(0.5f);
  mi->SetViewedCountry(Countries[FLAN]);
  EXPECT_FALSE(Vassalage().IsAvailable());
  EXPECT_EQ(Vassalage().RowRolloverText(0, 0), Text("IW_VASSALIZE_IRO_TO_LOYAL") + "\n");
}

}  // namespace
