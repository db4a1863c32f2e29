// Revoking and usurping titles, gifts of gold and fostering from the actions window in the 1066 game
// played as FRAN: the lists, the tooltips, the requests and commands sent and the gold that changes hands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "core/text_format.h"
#include "country/country_tag.h"
#include "events/posting.h"
#include "events/realm_command_events.h"
#include "gfx/hslider.h"
#include "gfx/text_button.h"
#include "map/province.h"
#include "title_actions_fixture.h"
#include "ui/action_choices.h"
#include "ui/gift_actions.h"
#include "ui/revoke_usurp_actions.h"

namespace {
namespace realm_gift_actions_test {

namespace {

constexpr uint32_t C105 = 105, C106 = 106;
constexpr uint32_t ANJO = 1011;

// Hands beforeGame on to the base, so that a derived fixture can prepare the sample before the
// game starts.
class RealmActions : public TitleActionsGame {
protected:
  explicit RealmActions(const std::function<void()>& beforeGame = nullptr) : TitleActionsGame(beforeGame) {}
  // A dynamic_cast to a reference throws std::bad_cast when the window holds another type under
  // this kind, so a wrong action ends the test here instead of being used.
  CUsurpTitleAction& Usurp() { return dynamic_cast<CUsurpTitleAction&>(Window().GetAction(ActionKind::UsurpTitle)); }
  CSendGiftAction& Gift() { return dynamic_cast<CSendGiftAction&>(Window().GetAction(ActionKind::SendGift)); }
  // The names of the provinces, each followed by ", ".
  static std::string Lands(std::initializer_list<int32_t> ids) {
    std::string text;
    // The separator after the last name stays, since the tooltip is compared with a piece of
    // exactly this length.
    for (int32_t id : ids) text += std::string(GetProvince(id)->GetName()) + ", ";
    return text;
  }
};

TEST_F(RealmActions, NormandyIsAskedToGiveCaenBack) {
  auto& revoke = dynamic_cast<CRevokeTitleAction&>(Open(ActionKind::RevokeTitle, Countries[NORM]));
  // NORM, a country id elsewhere, is a title id here: the duke's own title carries the number of
  // his country.
  EXPECT_EQ(TitleIds(revoke.GetTitles()), (std::vector<uint32_t>{NORM, C105, C106}));
  EXPECT_EQ(revoke.RowRolloverText(0, 0), Text("REVOKE_TITLE_IRO"));
  Pick(revoke.GetTitles(), TitleEntry(revoke.GetTitles(), C106));
  CCharacter* duke = RulerOf(NORM);
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_EQ(Window().GetApprovalText(),
            FormatPattern(Text("IW_REVOKE_TITLE_TO").c_str(),
                          {CTitle::Get(C106)->FormatHolderTitle(duke), duke->FormatDisplayName()}));
  Click(Window().GetOkButton());
  const auto sent = Posted(480);
  ASSERT_EQ(sent.size(), 1u);
  // Word 2 is the asking country, word 3 the country asked and word 7 the subject, here the title.
  // The fosterling request further down uses the same places.
  EXPECT_EQ(sent[0][2], FRAN);
  EXPECT_EQ(sent[0][3], NORM);
  EXPECT_EQ(sent[0][7], C106);

  // Not towards the player's own country: the king is not his own liege.
  mi->SetViewedCountry(mi);
  EXPECT_FALSE(revoke.IsAvailable());
}

TEST_F(RealmActions, UsurpingOffersNothingInFlandersAndGermanysTitlesGrey) {
  View(Countries[FLAN]);
  EXPECT_FALSE(Usurp().IsAvailable()) << "counties never, Flanders claimed already";
  EXPECT_EQ(Usurp().RowRolloverText(0, 0), Text("USURP_NOT_POSSIBLE"));
  // Called directly, to show that selecting the unavailable action still leaves its list empty.
  Usurp().OnSelect();
  EXPECT_TRUE(TitleIds(Usurp().GetTitles()).empty());

  const uint32_t FRAC = CountryIdOfTag("FRAC");
  ASSERT_NE(FRAC, 0u);
  Open(ActionKind::UsurpTitle, Countries[GERM]);
  EXPECT_EQ(TitleIds(Usurp().GetTitles()), (std::vector<uint32_t>{GERM, FRAC}));
  EXPECT_EQ(Usurp().RowRolloverText(0, 0), Text("USURP_POSSIBLE"));
  struct Case {
    uint32_t title;
    int32_t total;
    std::string lands;
  };
  // Each total is the number of lands listed: twelve for GERM, and five for FRAC, all of which are
  // among the twelve.
  for (const Case& c : {Case{GERM, 12, Lands({131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142})},
                        Case{FRAC, 5, Lands({131, 132, 133, 140, 141})}}) {
    SCOPED_TRACE(c.title);
    auto* row = dynamic_cast<CTitleRow*>(TitleEntry(Usurp().GetTitles(), c.title));
    EXPECT_TRUE(row->IsGreyed());
    const CPoint at = Middle(row);
    const std::string text = Usurp().RolloverText(at.x, at.y);
    const std::string first = FormatPattern(Text("USURP_IRO1").c_str(), {66, 0, c.total});
    // The tooltip is compared in two pieces, the opening sentence and then the lands right behind
    // it. No name carries a "(Yes)", in keeping with the 0 in the pattern; what follows the lands
    // is not checked.
    EXPECT_EQ(text.substr(0, first.size()), first);
    EXPECT_EQ(text.substr(first.size(), c.lands.size()), c.lands);
    Pick(Usurp().GetTitles(), row);
    EXPECT_FALSE(Window().HasApproval());
  }
  // The greyed FRAC title was picked last. Calling Perform goes around the missing approval, and
  // still nothing may be posted or logged.
  Usurp().Perform();
  EXPECT_TRUE(Posted(492).empty());
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(RealmActions, TheUsurpTooltipWeighsLandsClaimAndPrestige) {
  CTitle& anjou = *CTitle::Get(ANJO);
  // With title 113 in the German ruler's hands, two of the three lands count for the king, which
  // gives the 2 and 3 of the pattern and the two names marked "(Yes)".
  CTitle::Get(113)->SetHolder(RulerOf(GERM));
  // The change is negative because usurping takes prestige; the tooltip names the cost as a
  // positive number.
  const double cost = -double(anjou.GetUsurpPrestigeChange());
  ASSERT_GT(cost, 0.0);
  // AddScore adds to the score, so the difference is passed to land on the cost itself: with a
  // cost of 200 and a prestige of 50 it would add 150.
  Ruler()->AddScore(CScoreTriple(0.0f, float(cost) - Ruler()->GetScore().GetPrestige(), 0.0f));
  EXPECT_EQ(CUsurpTitleAction::UsurpText(anjou, *Ruler()), FormatPattern(Text("USURP_IRO2").c_str(), {2, 3}) +
                                                               "Angers (Yes), Tours (Yes), Saumur, \n" +
                                                               FormatPattern(Text("IWGRAB_COST").c_str(), {cost}));
  // A claim replaces the whole tooltip: lands and cost are no longer listed.
  GiveClaim(ANJO, *Ruler());
  EXPECT_EQ(CUsurpTitleAction::UsurpText(anjou, *Ruler()), Text("IWGRAB_ALREADY"));
}

// MakeRichCopy runs before the game starts and leaves the king gold enough for the slider's whole
// track.
class RichGifts : public RealmActions {
protected:
  RichGifts() : RealmActions(MakeRichCopy) {}
};

TEST_F(RichGifts, NormandyGetsAHundredGoldAtOneClick) {
  Open(ActionKind::SendGift, Countries[NORM]);
  CSendGiftAction& gift = Gift();
  // The value is an amount of gold, whereas upper is a share of the track, 1 meaning all of it.
  EXPECT_FLOAT_EQ(gift.GetSlider().value, 100.0f);
  EXPECT_FLOAT_EQ(gift.GetSlider().upper, 1.0f);
  CCharacter* duke = RulerOf(NORM);
  const float kingsGold = Ruler()->GetScore().GetGold(), dukesGold = duke->GetScore().GetGold();
  const uint32_t sentBefore = GetScheduler().NetworkOutCount();
  Window().Draw(0);
  // No approval and no Drain are needed: the gold has changed hands on both sides when the click
  // returns.
  Click(gift.GetButton());
  EXPECT_EQ(Window().GetSelectedAction(), nullptr) << "the action answered 1: back to the list";
  EXPECT_FALSE(Window().HasApproval());
  EXPECT_EQ(GetScheduler().NetworkOutCount(), sentBefore + 1) << "sent to the other players too";
  EXPECT_FLOAT_EQ(Ruler()->GetScore().GetGold(), kingsGold - 100.0f);
  EXPECT_FLOAT_EQ(duke->GetScore().GetGold(), dukesGold + 100.0f);
}

TEST_F(RichGifts, TheGiftEventCarriesTargetAmountAndSender) {
  CSendGiftEvent event(CObjectId(ObjectKind::Country, NORM), 100.0f, FRAN);
  // The amount lies at byte 20 and the sender at byte 24, four bytes each, which makes 24 + 4 =
  // 28. Peers read the event from these bytes, so the offsets are part of the format.
  ASSERT_EQ(event.GetSize(), 28u);
  const uint8_t* bytes = event.GetPayload();
  uint32_t type = 0, sender = 0;
  float amount = 0.0f;
  std::memcpy(&type, bytes, 4);
  std::memcpy(&amount, bytes + 20, 4);
  std::memcpy(&sender, bytes + 24, 4);
  EXPECT_EQ(type, 222u);
  EXPECT_EQ(event.GetHeader().dueDate, CDate(0, 0, 0));
  EXPECT_EQ(event.GetHeader().target, CObjectId(ObjectKind::Country, NORM));
  EXPECT_EQ(amount, 100.0f);
  EXPECT_EQ(sender, FRAN);

  // A peer's gift of nothing a number, or below zero, changes no one's gold.
  CCharacter* duke = RulerOf(NORM);
  const float kingsGold = Ruler()->GetScore().GetGold(), dukesGold = duke->GetScore().GetGold();
  // NaN fails every ordered comparison, so a test for amounts below zero would not catch it; that
  // is why it has a round of its own beside -1.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
    ExecuteEventNow(std::make_unique<CSendGiftEvent>(CObjectId(ObjectKind::Country, NORM), bad, FRAN));
    // Compared exactly and not as nearly equal, because nothing at all may be added.
    EXPECT_EQ(Ruler()->GetScore().GetGold(), kingsGold);
    EXPECT_EQ(duke->GetScore().GetGold(), dukesGold);
  }
}

TEST_F(RichGifts, TheTrackFollowsTheKingsGoldAndNothingIsSentForNothing) {
  struct Case {
    float gold, upper;
  };
  // The track ends at 1000 gold, and upper is the king's gold over that, held to 0..1: 50 / 1000 =
  // 0.05, 5000 gives 1 and a debt of 20 gives 0.
  for (const Case& c : {Case{50.0f, 0.05f}, Case{5000.0f, 1.0f}, Case{-20.0f, 0.0f}}) {
    SCOPED_TRACE(c.gold);
    Ruler()->AddScore(CScoreTriple(c.gold - Ruler()->GetScore().GetGold(), 0.0f, 0.0f));
    Open(ActionKind::SendGift, Countries[NORM]);
    EXPECT_FLOAT_EQ(Gift().GetSlider().upper, c.upper);
    EXPECT_FLOAT_EQ(Gift().GetSlider().value, 100.0f) << "the start is not held to the gold";
  }
  // Steps past the track's end stay within its range.
  Gift().GetSlider().SetValue(1000.0f);
  Window().Draw(0);
  CControl& more = *Gift().GetSlider().increment;
  Click(more);
  EXPECT_LE(Gift().GetSlider().value, 1000.0f);

  const float kingsGold = Ruler()->GetScore().GetGold();
  // The counter also holds what was sent earlier, so only the difference shows whether Perform
  // sent anything.
  const uint32_t sentBefore = GetScheduler().NetworkOutCount();
  Gift().GetSlider().SetValue(0.0f);
  Gift().Perform();
  EXPECT_EQ(GetScheduler().NetworkOutCount(), sentBefore);
  EXPECT_EQ(Ruler()->GetScore().GetGold(), kingsGold);
}

TEST_F(RichGifts, AdeleIsOfferedToNormandyAsFosterling) {
  auto& fostering = dynamic_cast<CSendFosterlingAction&>(Open(ActionKind::SendFostering, Countries[NORM]));
  EXPECT_EQ(Entries(fostering.GetCandidates()), std::vector<std::string>{"Adele"});
  EXPECT_EQ(fostering.RowRolloverText(0, 0), Text("SENDFOSTERLING_EXPLAIN"));
  CTextWidget* adele = Entry(fostering.GetCandidates(), "Adele");
  const CPoint at = Middle(adele);
  // The child is looked up through the same point as the tooltip, so both must find the same row.
  CCharacter* child = CharacterUnder(fostering.GetCandidates(), at.x, at.y);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(fostering.SecondRolloverText(at.x, at.y), child->FormatInfoText());
  Pick(fostering.GetCandidates(), adele);
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_EQ(
      Window().GetApprovalText(),
      FormatPattern(Text("IW_SEND_AS_FOS").c_str(), {child->FormatDisplayName(), RulerOf(NORM)->FormatDisplayName()}));
  Click(Window().GetOkButton());
  const auto sent = Posted(478);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][2], FRAN);
  EXPECT_EQ(sent[0][3], NORM);
  // Only the number of the id is sent in this word, without its kind.
  EXPECT_EQ(sent[0][7], child->GetId().id);
  // The click leaves the request in the queue; draining executes it, after which the player's
  // country shows it as pending towards Normandy.
  GetScheduler().Drain();
  EXPECT_TRUE(mi->HasPendingRequest(Countries[NORM]));
}

}  // namespace

}  // namespace realm_gift_actions_test
}  // namespace
