// Claiming, grabbing and granting titles from the actions window in the 1066 game played as FRAN: the
// lists, the tooltips, the approvals, the commands sent and what they change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "core/text_format.h"
#include "country/country_tag.h"
#include "country/de_jure.h"
#include "map/province.h"
#include "title_actions_fixture.h"
#include "ui/title_actions.h"

namespace {
namespace title_actions_test {

namespace {

// Most tests open an action on a country, look at its lists and tooltips, and click through to OK.
// A click on OK only posts an event: its words are read while it waits in the scheduler, and
// holders and scores are checked after Drain has carried it out. The fixtures differ only in a
// function that edits the map table or the sample before the game begins. Expected texts are built
// from the game's own text database, so the tests check which pattern and numbers are used, not
// the wording.
constexpr uint32_t C104 = 104, C121 = 121, C122 = 122;
constexpr uint32_t ANJO = 1011;

class TitleActions : public TitleActionsGame {
protected:
  explicit TitleActions(const std::function<void()>& beforeGame = nullptr) : TitleActionsGame(beforeGame) {}

  CClaimTitleAction& Claim() { return dynamic_cast<CClaimTitleAction&>(Window().GetAction(ActionKind::ClaimTitle)); }
  CGrabTitleAction& Grab() { return dynamic_cast<CGrabTitleAction&>(Window().GetAction(ActionKind::GrabTitle)); }
  CGrantTitleAction& Grant() { return dynamic_cast<CGrantTitleAction&>(Window().GetAction(ActionKind::GrantTitle)); }
  // The pattern takes the worth twice. For Anjou both are 100, in line with the claim test, where
  // gold falls by 100 and prestige rises by 100.
  static std::string ClaimGain(float worth) { return FormatPattern(Text("IW_CLAIM_GAIN").c_str(), {worth, worth}); }
};

// Paris of no duchy (NONE) and no kingdom (0); Saumur of France's duchy, so Anjou has two provinces.
class RetaggedParis : public TitleActions {
protected:
  RetaggedParis()
      : TitleActions([] {
          // Each first string must match the start of its row to the letter, or RetagProvinces
          // fails. With Saumur (113) moved to DFRA, Anjou keeps 111 and 112.
          RetagProvinces({{"101;PROV101;Paris;france;seine;903;plains;Temperate;frankish;8.0;DFRA;FRAN",
                           "101;PROV101;Paris;france;seine;903;plains;Temperate;frankish;8.0;NONE;"},
                          {"113;PROV113;Saumur;france;loire;0;forest;Temperate;frankish;5.0;ANJO;FRAN",
                           "113;PROV113;Saumur;france;loire;0;forest;Temperate;frankish;5.0;DFRA;FRAN"}});
        }) {}
};

class RichTitleActions : public TitleActions {
protected:
  // The rich copy gives the king the gold to pay for a claim, which the test of the OK button
  // needs.
  RichTitleActions() : TitleActions(MakeRichCopy) {}
};

class PoorKing : public TitleActions {
protected:
  PoorKing()
      : TitleActions([] {
          EditSample([](std::string& text) {
            // 99 gold is one short of Anjou's worth of 100, so the test sits right at the edge of
            // what can be paid.
            SetScore(text, 3, "score = { gold = 99.000 prestige = 50.000 piety = 25.000 }");
          });
        }) {}
};

TEST_F(TitleActions, FranceMayClaimAnjouAloneAndItsTooltipCountsItsThreeProvinces) {
  CClaimTitleAction& claim = dynamic_cast<CClaimTitleAction&>(Open(ActionKind::ClaimTitle, mi));
  EXPECT_EQ(TitleIds(claim.GetTitles()), std::vector<uint32_t>{ANJO});
  EXPECT_EQ(claim.RowRolloverText(0, 0), Text("IW_CLAIM_TITLES_POSSIBLE"));
  const CPoint at = Middle(TitleEntry(claim.GetTitles(), ANJO));
  // Two of the three provinces are the king's, hence {2, 3}; Saumur is listed without a "Yes"
  // because another holds it.
  EXPECT_EQ(claim.RolloverText(at.x, at.y), FormatPattern(Text("CLAIM_IRO2").c_str(), {2, 3}) +
                                                "Angers (Yes), Tours (Yes), Saumur, \n" + ClaimGain(100.0f));
  EXPECT_EQ(Window().RolloverText(at.x, at.y), claim.RolloverText(at.x, at.y)) << "the window shows it";
  // A point outside the entries gives no text.
  EXPECT_TRUE(claim.RolloverText(0, 0).empty());

  // Sweden's king rules all of Gotland.
  const CCharacter* swede = RulerOf(CountryIdOfTag("SWED"));
  ASSERT_NE(swede, nullptr);
  const std::vector<CTitle*> swedish = CClaimTitleAction::VacantTitlesOf(*swede);
  ASSERT_EQ(swedish.size(), 1u);
  EXPECT_EQ(swedish[0]->GetId(), CountryIdOfTag("GOTL"));
  // Searching with rfind from position 0 asks only whether the text begins so; the provinces and
  // the gain that follow are not compared.
  EXPECT_EQ(
      CClaimTitleAction::ClaimText(*swedish[0], *swede).rfind(FormatPattern(Text("CLAIM_IRO2").c_str(), {3, 3}), 0),
      0u);
}

TEST_F(TitleActions, VacantTitlesAreListedOnceByProvinceAndTheTooltipFollowsTheThreshold) {
  // Paris's kingdom left vacant: each province of the king gives its duchy, then its kingdom, once.
  CTitle* france = CTitle::Get(FRAN);
  france->SetHolder(nullptr);
  // Comparing whole vectors checks the order and the absence of repeats together: several
  // provinces share France and Anjou, yet each title stands once.
  EXPECT_EQ(CClaimTitleAction::VacantTitlesOf(*Ruler()), (std::vector<CTitle*>{france, CTitle::Get(ANJO)}));
  // `held` names the provinces given to the king, `claim` asks for a claim on Anjou, and `first`
  // is how the tooltip must begin. Against the threshold of 66 percent, one of three (33) falls
  // short and gives CLAIM_IRO1, while two of three (66.7) is enough and gives CLAIM_IRO2.
  struct Case {
    const char* what;
    std::vector<int32_t> held;
    bool claim;
    std::string first;
  };
  // Anjou's three provinces, the king's share of them changed by hand.
  for (const Case& c : {Case{"one of three", {111}, false, FormatPattern(Text("CLAIM_IRO1").c_str(), {66, 1, 3})},
                        Case{"two of three", {111, 112}, false, FormatPattern(Text("CLAIM_IRO2").c_str(), {2, 3})},
                        Case{"a claim counts one", {}, true, FormatPattern(Text("CLAIM_IRO2").c_str(), {1, 3})}}) {
    SCOPED_TRACE(c.what);
    // All three holders are set anew for each case, so none carries over from the one before.
    for (int32_t id : {111, 112, 113}) {
      const bool held = std::find(c.held.begin(), c.held.end(), id) != c.held.end();
      CTitle::Get(uint32_t(id))->SetHolder(held ? Ruler() : RulerOf(GERM));
    }
    // The claim stays once it is given, so its case has to come last. It counts as one of the
    // three even though the king holds no province there.
    if (c.claim && !Ruler()->HasClaimOn(*CTitle::Get(ANJO))) GiveClaim(ANJO, *Ruler());
    const std::string text = CClaimTitleAction::ClaimText(*CTitle::Get(ANJO), *Ruler());
    // Only the beginning is compared, as the list of provinces and the gain come after it.
    EXPECT_EQ(text.substr(0, c.first.size()), c.first);
  }
  EXPECT_EQ(DeJureProvinces(ANJO).size(), 3u) << "each de jure province once";
}

TEST_F(RetaggedParis, TitlesZeroAndNoneAreNeverOfferedAndOneOfTwoFallsShort) {
  // These checks make the test meaningful: Paris does point at both titles and both are vacant, so
  // only the listing itself can keep them out.
  ASSERT_EQ(GetProvince(101)->GetHomeTag(0), NoneCountryId);
  ASSERT_EQ(GetProvince(101)->GetHomeTag(1), 0u);
  ASSERT_EQ(CTitle::Get(0)->GetCurrentHolder(), nullptr);
  ASSERT_EQ(CTitle::Get(NoneCountryId)->GetCurrentHolder(), nullptr);
  EXPECT_EQ(CClaimTitleAction::VacantTitlesOf(*Ruler()), std::vector<CTitle*>{CTitle::Get(ANJO)});

  // With Tours given away the king holds one of Anjou's two provinces, 50 percent, which is under
  // 66.
  CTitle::Get(112)->SetHolder(RulerOf(GERM));
  EXPECT_EQ(CClaimTitleAction::ClaimText(*CTitle::Get(ANJO), *Ruler()),
            FormatPattern(Text("CLAIM_IRO1").c_str(), {66, 1, 2}) + "Angers (Yes), Tours, \n" + ClaimGain(100.0f));
}

TEST_F(PoorKing, NinetyNineGoldLeaveAnjouGreyAndUnclaimed) {
  CClaimTitleAction& claim = dynamic_cast<CClaimTitleAction&>(Open(ActionKind::ClaimTitle, mi));
  auto* row = dynamic_cast<CTitleRow*>(TitleEntry(claim.GetTitles(), ANJO));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->IsGreyed());
  Pick(claim.GetTitles(), row);
  EXPECT_FALSE(claim.CanPerform());
  EXPECT_FALSE(Window().HasApproval());
  // Perform is called directly, past the window that offers no approval, so the action has to
  // refuse on its own and post no event 493.
  claim.Perform();
  EXPECT_TRUE(Posted(493).empty());
  EXPECT_TRUE(LogLines().empty()) << "nothing is logged for a claim that cannot be made";
}

TEST_F(RichTitleActions, OkClaimsAnjouForTheKingAtItsWorth) {
  CClaimTitleAction& claim = dynamic_cast<CClaimTitleAction&>(Open(ActionKind::ClaimTitle, mi));
  CTitle* anjou = CTitle::Get(ANJO);
  EXPECT_FALSE(dynamic_cast<CTitleRow*>(TitleEntry(claim.GetTitles(), ANJO))->IsGreyed());
  Pick(claim.GetTitles(), TitleEntry(claim.GetTitles(), ANJO));
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_EQ(Window().GetApprovalText(),
            FormatPattern(Text("IW_CLAIM_TITLE_TO").c_str(),
                          {Ruler()->FormatDisplayName(), anjou->FormatHolderTitle(Ruler())}));
  // The score is copied before the click, so that the changes after Drain can be measured against
  // it.
  const CScoreTriple before = Ruler()->GetScore();
  Click(Window().GetOkButton());
  const auto sent = Posted(493);
  ASSERT_EQ(sent.size(), 1u);
  // Posted reads 32-bit words from offset 20 of the payload, so word 0 is at 20, word 2 at 28 and
  // word 4 at 36: the country, the id of the king and the title.
  EXPECT_EQ(sent[0][0], FRAN);
  EXPECT_EQ(sent[0][2], 3u);
  EXPECT_EQ(sent[0][4], ANJO);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  // The log line may hold more than the message, so the text is searched for and not compared
  // whole.
  EXPECT_NE(lines[0].find(FormatPattern(Text("WETITLECLAIMED_LOG").c_str(),
                                        {anjou->FormatHolderTitle(Ruler()), Ruler()->FormatDisplayName()})),
            std::string::npos)
      << lines[0];

  // Until this call the claim is only queued; the holder and the scores change when the event is
  // handled.
  GetScheduler().Drain();
  EXPECT_EQ(anjou->GetCurrentHolder(), Ruler());
  EXPECT_FLOAT_EQ(Ruler()->GetScore().GetGold(), before.GetGold() - 100.0f);
  EXPECT_FLOAT_EQ(Ruler()->GetScore().GetPrestige(), before.GetPrestige() + 100.0f);
}

TEST_F(TitleActions, FlandersTitlesAreGrabbedAtTheirCostUnlessAlreadyClaimed) {
  CGrabTitleAction& grab = dynamic_cast<CGrabTitleAction&>(Open(ActionKind::GrabTitle, Countries[FLAN]));
  // The country's own title comes first, then its counties.
  EXPECT_EQ(TitleIds(grab.GetTitles()), (std::vector<uint32_t>{FLAN, C121, C122}));
  EXPECT_EQ(grab.RowRolloverText(0, 0), Text("GRAB_IRO_INFO"));

  auto* flanders = dynamic_cast<CTitleRow*>(TitleEntry(grab.GetTitles(), FLAN));
  // The king already has a claim on Flanders at the start, so its row is grey and the tooltip
  // gives that reason instead of a cost.
  EXPECT_TRUE(flanders->IsGreyed());
  const CPoint atFlanders = Middle(flanders);
  EXPECT_EQ(grab.RolloverText(atFlanders.x, atFlanders.y), Text("IWGRAB_ALREADY"));

  const CTitle& brugge = *CTitle::Get(C121);
  const float cost = brugge.GetGrabCost(*mi);
  // The next text appears only when the king cannot pay, so the test first makes sure that his
  // prestige is below the cost.
  ASSERT_GT(cost, Ruler()->GetScore().GetPrestige());
  const CPoint atBrugge = Middle(TitleEntry(grab.GetTitles(), C121));
  EXPECT_EQ(grab.RolloverText(atBrugge.x, atBrugge.y), FormatPattern(Text("IWGRAB_NOPRESTIGE").c_str(), {cost}));
  // Prestige exactly the cost is enough.
  Ruler()->AddScore(CScoreTriple(0.0f, cost - Ruler()->GetScore().GetPrestige(), 0.0f));
  EXPECT_EQ(grab.CostText(brugge), FormatPattern(Text("IWGRAB_COST").c_str(), {cost}));

  // A claim comes before any cost.
  GiveClaim(C121, *Ruler());
  EXPECT_EQ(grab.CostText(brugge), Text("IWGRAB_ALREADY"));
}

TEST_F(TitleActions, GrantingOrleansToRaoulMakesHimTheKingsVassal) {
  CGrantTitleAction& grant = dynamic_cast<CGrantTitleAction&>(Open(ActionKind::GrantTitle, mi));
  std::vector<std::string> court;
  // Inserting each name at the front turns the order round: a court of A, B, C gives C, B, A. The
  // dead are left out, as they are in the list.
  for (auto it = mi->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()->IsAlive()) court.insert(court.begin(), it.GetElement()->GetName());
  EXPECT_EQ(Entries(grant.GetRecipients()), court) << "the living court, newest first";
  EXPECT_EQ(TitleIds(grant.GetTitles()).size(), 8u);
  EXPECT_TRUE(grant.IsChoosingRecipient());
  EXPECT_EQ(grant.RowRolloverText(0, 0), Text("POSSIBLE_GRANT"));

  Pick(grant.GetRecipients(), Entry(grant.GetRecipients(), "Raoul"));
  // Choosing the recipient swaps the list for the titles, but the approval waits until both are
  // chosen.
  EXPECT_FALSE(grant.IsChoosingRecipient()) << "the titles follow at once";
  EXPECT_FALSE(Window().HasApproval());
  Pick(grant.GetTitles(), TitleEntry(grant.GetTitles(), C104));
  // Raoul is character 5, the id that must also turn up in word 2 of the event.
  CCharacter* raoul = CCharacter::FromObjectId(CObjectId(ObjectKind::Character, 5));
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_EQ(Window().GetApprovalText(),
            FormatPattern(Text("IW_GRANT_TITLE_TO").c_str(),
                          {CTitle::Get(C104)->FormatHolderTitle(raoul), raoul->FormatDisplayName()}));
  Click(Window().GetOkButton());
  const auto sent = Posted(490);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], FRAN);
  EXPECT_EQ(sent[0][2], 5u);
  EXPECT_EQ(sent[0][4], C104);
  ASSERT_EQ(LogLines().size(), 1u);

  GetScheduler().Drain();
  EXPECT_EQ(CTitle::Get(C104)->GetCurrentHolder(), raoul);
  // The granted county becomes a country of its own, found in Countries under the title's id.
  ASSERT_NE(Countries[C104], nullptr);
  EXPECT_EQ(Countries[C104]->GetRuler(), raoul);
  EXPECT_EQ(raoul->GetLiege(), Ruler());

  // Towards Normandy the one recipient is its duke.
  Open(ActionKind::GrantTitle, Countries[NORM]);
  // `grant` still refers to the window's action of this kind, which now shows Normandy.
  EXPECT_EQ(Entries(grant.GetRecipients()), std::vector<std::string>{RulerOf(NORM)->GetName()});
}

TEST_F(TitleActions, AKingOfOneDemesneCountyHasNothingToGrant) {
  // Giving away five counties leaves exactly one in the demesne. The check below pins that down,
  // since the case meant is a last county and not an empty demesne.
  for (uint32_t county : {102u, 103u, 104u, 111u, 112u}) CTitle::Get(county)->SetHolder(RulerOf(GERM));
  ASSERT_EQ(mi->GetRulerDemesne().size(), 1u);
  CCharacterAction& grant = Window().GetAction(ActionKind::GrantTitle);
  EXPECT_FALSE(grant.IsAvailable());
  EXPECT_EQ(grant.RowRolloverText(0, 0), Text("NOT_POSSIBLE_GRANT"));
  View(mi);
  const std::vector<std::string> names = RowNames();
  // The row is looked up by name, so the test does not depend on where the action stands in the
  // list.
  const auto row = std::find(names.begin(), names.end(), std::string(grant.GetName()));
  ASSERT_NE(row, names.end());
  ClickRow(size_t(row - names.begin()));
  EXPECT_EQ(Window().GetSelectedAction(), nullptr) << "a grey row cannot be chosen";
}

}  // namespace

}  // namespace title_actions_test
}  // namespace
