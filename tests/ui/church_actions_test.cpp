// Founding a bishopric and asking the pope for excommunications from the actions window in the 1066
// game played as FRAN: the candidates, the stages, the approvals, what OK changes and the explanations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/text_format.h"
#include "country/crusade.h"
#include "map/province.h"
#include "title_actions_fixture.h"
#include "ui/bishopry_action.h"
#include "ui/excommunication_actions.h"

namespace {
namespace church_actions_test {

namespace {

// Drives the two kinds of church action by picking list entries and clicking the window's buttons,
// then reads the candidates, texts, posted messages, log and characters. Open selects an action
// for a country. A complete choice gives the window an approval, OK posts the request, and the
// tests drain the scheduler before they look for the change in the world. The bishopric needs two
// picks, a candidate and then a county, while the papal actions need one. Availability and
// permission are asked of the actions again after the game state changes, so the tests also cover
// answers that change while the window is open.
constexpr uint32_t Vexin = 103, PAPA = 1323;

class Bishopric : public TitleActionsGame {
protected:
  // Fetches the action from the window on each call. The cast is to a reference, so an action of
  // another type throws instead of giving null.
  CCreateBishopryAction& Action() {
    return dynamic_cast<CCreateBishopryAction&>(Window().GetAction(ActionKind::CreateBishopry));
  }
};

TEST_F(Bishopric, RenaudBecomesBishopOfVexinAfterACancelledFirstChoice) {
  CCreateBishopryAction& bishopry = dynamic_cast<CCreateBishopryAction&>(Open(ActionKind::CreateBishopry, mi));
  EXPECT_EQ(bishopry.RowRolloverText(0, 0), Text("BISHOPRY_EXPLANATION"));
  EXPECT_TRUE(bishopry.IsChoosingCandidate());
  // Eudes had the church's education but took no priest's vows: only Renaud may serve.
  EXPECT_EQ(Entries(bishopry.GetCandidates()), std::vector<std::string>{"Renaud"});
  // The comparison is of whole vectors, so the order of the ids counts as well as their presence.
  EXPECT_EQ(TitleIds(bishopry.GetCounties()), (std::vector<uint32_t>{101, 102, 103, 104, 111, 112}))
      << "the king's counties alone";

  // A chosen candidate shows the counties at once; CANCEL starts over with nothing chosen.
  Pick(bishopry.GetCandidates(), Entry(bishopry.GetCandidates(), "Renaud"));
  EXPECT_FALSE(bishopry.IsChoosingCandidate());
  // The tooltip depends on the point asked about, so the test takes the middle of Vexin's own
  // entry.
  const CPoint atVexin = Middle(TitleEntry(bishopry.GetCounties(), Vexin));
  EXPECT_EQ(bishopry.RolloverText(atVexin.x, atVexin.y),
            FormatPattern(Text("IW_CREATE_BISHOPRY_GIVE").c_str(), {"Vexin", CTitle::Get(Vexin)->GetBishopricPiety()}));
  // The second pick completes the choice, and only then is an approval expected.
  Pick(bishopry.GetCounties(), TitleEntry(bishopry.GetCounties(), Vexin));
  ASSERT_TRUE(Window().HasApproval());
  Click(Window().GetCancelButton());
  EXPECT_TRUE(bishopry.IsChoosingCandidate());
  EXPECT_EQ(Entries(bishopry.GetCandidates()), std::vector<std::string>{"Renaud"});
  EXPECT_FALSE(bishopry.CanPerform());

  // CANCEL dropped the candidate too, so both picks are made again, not just the county.
  Pick(bishopry.GetCandidates(), Entry(bishopry.GetCandidates(), "Renaud"));
  Pick(bishopry.GetCounties(), TitleEntry(bishopry.GetCounties(), Vexin));
  CCharacter* renaud = nullptr;
  // The list yields only names, so the character himself is looked up in the court. Without a
  // match the pointer stays null and the assertion below stops the test.
  for (auto it = mi->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
    if (std::string(it.GetElement()->GetName()) == "Renaud") renaud = it.GetElement();
  ASSERT_NE(renaud, nullptr);
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_EQ(Window().GetApprovalText(),
            FormatPattern(Text("IW_CREATE_BISHOPRY_TO").c_str(), {renaud->FormatDisplayName(), "Vexin"}));
  Click(Window().GetOkButton());
  // Fields of the posted message are read by index: 0 holds the player's country, 2 Renaud's id
  // and 4 the county, 103. Fields 1 and 3 are not checked.
  const auto sent = Posted(494);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], FRAN);
  EXPECT_EQ(sent[0][2], renaud->GetId().id);
  EXPECT_EQ(sent[0][4], Vexin);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  // Searches for the text as a part of the line, so anything the log puts before or after it does
  // not matter.
  EXPECT_NE(lines[0].find(FormatPattern(Text("BISHOPRYCREATED_LOG").c_str(), {renaud->FormatDisplayName(), "Vexin"})),
            std::string::npos)
      << lines[0];

  // Runs what OK queued. The new country is looked up under the title's own id, since Vexin
  // indexes both titles and countries.
  GetScheduler().Drain();
  ASSERT_NE(Countries[Vexin], nullptr);
  EXPECT_EQ(Countries[Vexin]->GetRuler(), renaud);
  EXPECT_EQ(Countries[Vexin]->GetFormOfGovernment(), 2u) << "ecclesiastical";
}

TEST_F(Bishopric, ACountyGrantedAwayOrACandidateNoLongerFitSendsNothing) {
  CCreateBishopryAction& bishopry = dynamic_cast<CCreateBishopryAction&>(Open(ActionKind::CreateBishopry, mi));
  Pick(bishopry.GetCandidates(), Entry(bishopry.GetCandidates(), "Renaud"));
  Pick(bishopry.GetCounties(), TitleEntry(bishopry.GetCounties(), Vexin));
  ASSERT_TRUE(bishopry.CanPerform());
  // The approval stands open while Vexin changes hands.
  CTitle::Get(Vexin)->SetHolder(RulerOf(GERM));
  // Nothing but the title's holder changed since CanPerform was true, so the answer must come from
  // the present holder and not from the moment of the pick.
  EXPECT_FALSE(bishopry.CanPerform());
  Click(Window().GetOkButton());
  EXPECT_TRUE(Posted(494).empty());
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(Bishopric, TheExplanationListsExactlyWhatTheRealmLacks) {
  // A realm of one province whose court has no churchman, viewed as the action's own country would be.
  CCountry* saumur = GetProvince(113)->GetOwner();
  // These three assertions secure the setup: with one province and no churchman both requirements
  // fail, so both lines must appear in the explanation.
  ASSERT_NE(saumur, nullptr);
  ASSERT_FALSE(saumur->ControlsSeveralProvinces());
  ASSERT_FALSE(saumur->HasChaplainCandidate());
  mi->SetViewedCountry(saumur);
  EXPECT_FALSE(Action().IsAvailable());
  // Each missing requirement adds its text and a line break, the last one included. When nothing
  // is missing the row shows BISHOPRY_EXPLANATION instead, as the first test checks.
  EXPECT_EQ(Action().RowRolloverText(0, 0),
            Text("IW_NEED_2_COUNTIES") + "\n" + Text("IW_NEED_ECCLESTICAL_COURMEMBER") + "\n");
  // The same action becomes available again once the player's own country is viewed, without the
  // window being reopened.
  mi->SetViewedCountry(mi);
  EXPECT_TRUE(Action().IsAvailable());
}

// Differs from Bishopric in the callable handed to the base, which fills the crusade slots before
// making the rich copy. Both accessors ask the window anew on each call, and a wrong type throws.
class Papacy : public TitleActionsGame {
protected:
  // The papacy made with the game, as the program has it.
  Papacy()
      : TitleActionsGame([] {
          FillCrusadeSlots();
          MakeRichCopy();
        }) {}
  CExcommunicateAction& Excommunicate() {
    return dynamic_cast<CExcommunicateAction&>(Window().GetAction(ActionKind::Excommunicate));
  }
  CRevokeExcommunicationAction& Absolve() {
    return dynamic_cast<CRevokeExcommunicationAction&>(Window().GetAction(ActionKind::RevokeExcommunication));
  }
  static CCharacter* Pope() { return CPapalAction::Pope(); }
};

TEST_F(Papacy, TheKingHasWouterExcommunicatedAndFoulquesAbsolved) {
  ASSERT_NE(GetPapacy(), nullptr);
  // The king must control the papacy for the rest to work, so this is checked from both sides: the
  // papacy's controller id and the king's own answer.
  EXPECT_EQ(GetPapacy()->GetControllerId(), Ruler()->GetId());
  ASSERT_TRUE(Ruler()->IsPapalController());
  ASSERT_NE(Pope(), nullptr);
  CCharacter* wouter = RulerOf(FLAN);
  Open(ActionKind::Excommunicate, Countries[FLAN]);
  EXPECT_FALSE(Absolve().IsAvailable()) << "no one in Flanders is excommunicated";
  EXPECT_EQ(Absolve().RowRolloverText(0, 0), Text("REVOKE_EXC_IRO_1"));
  EXPECT_EQ(Excommunicate().RowRolloverText(0, 0), Text("EXC_IRO_0"));
  EXPECT_NE(Excommunicate().GetPopePortrait(), nullptr);
  EXPECT_EQ(Entries(Excommunicate().GetCandidates()), std::vector<std::string>{wouter->GetName()});
  // (3 titles x 10 + 25 piety) x 0.5 = 27.5, shown cut.
  CTextWidget* label = Entry(Excommunicate().GetCandidates(), wouter->GetName());
  const CPoint at = Middle(label);
  EXPECT_EQ(Excommunicate().RolloverText(at.x, at.y),
            FormatPattern(Text("IW_EXCO_IRO").c_str(), {wouter->FormatDisplayName(), 27, 100}));
  Pick(Excommunicate().GetCandidates(), label);
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_EQ(Window().GetApprovalText(),
            FormatPattern(Text("IW_EXCOMMUNICATE_CHARACTER").c_str(), {wouter->FormatDisplayName(), 27}));
  Click(Window().GetOkButton());
  GetScheduler().Drain();
  EXPECT_TRUE(wouter->HasTrait(TRAIT_EXCOMMUNICATED));
  // The pope pays the uncut cost: 100 - 27.5 = 72.5, although the tooltip and the approval both
  // showed 27.
  EXPECT_FLOAT_EQ(Pope()->GetScore().GetPrestige(), 72.5f);

  CCharacter* foulques = RulerOf(BOUR);
  ASSERT_TRUE(foulques->HasTrait(TRAIT_EXCOMMUNICATED));
  Open(ActionKind::RevokeExcommunication, Countries[BOUR]);
  EXPECT_EQ(Entries(Absolve().GetCandidates()), std::vector<std::string>{foulques->GetName()});
  EXPECT_TRUE(Excommunicate().IsAvailable()) << "his courtiers are not excommunicated";
  // Selects the action directly, without a click on its row. Being available and having someone to
  // offer differ here: the courtiers make it available, yet the list is empty because the ruler
  // already bears the trait.
  Excommunicate().OnSelect();
  EXPECT_TRUE(Entries(Excommunicate().GetCandidates()).empty()) << "only the ruler is ever offered";
  Pick(Absolve().GetCandidates(), Entry(Absolve().GetCandidates(), foulques->GetName()));
  ASSERT_TRUE(Window().HasApproval());
  // Unlike the excommunication's approval, this text takes only the name and no cost.
  EXPECT_EQ(Window().GetApprovalText(),
            FormatPattern(Text("IW_REVOKE_EXCOMMUNICATION_CHARACTER").c_str(), {foulques->FormatDisplayName()}));
  Click(Window().GetOkButton());
  GetScheduler().Drain();
  EXPECT_FALSE(foulques->HasTrait(TRAIT_EXCOMMUNICATED));
}

TEST_F(Papacy, ThePopeIsListedButNeverApprovedAndCostsAreCutTowardZero) {
  Open(ActionKind::Excommunicate, Countries[PAPA]);
  EXPECT_EQ(Entries(Excommunicate().GetCandidates()), std::vector<std::string>{Pope()->GetName()});
  Pick(Excommunicate().GetCandidates(), Entry(Excommunicate().GetCandidates(), Pope()->GetName()));
  EXPECT_FALSE(Excommunicate().CanPerform());
  EXPECT_FALSE(Window().HasApproval());
  // Calls Perform past the window, which gave no approval, to show that the action itself refuses
  // the pope.
  Excommunicate().Perform();
  GetScheduler().Drain();
  EXPECT_FALSE(Pope()->HasTrait(TRAIT_EXCOMMUNICATED));

  // A heretic with 228 piety and three titles: (30 + 228) x 0.5 x 0.1 = 12.9, shown as 12.
  CCharacter* wouter = RulerOf(FLAN);
  wouter->GainTrait(TRAIT_HERETIC);
  // AddScore adds to the present score, so the difference to 228 is passed: from 25 piety that is
  // 203. It is worked out after the trait is gained, so any effect of the trait on piety is evened
  // out.
  wouter->AddScore(CScoreTriple(0.0f, 0.0f, 228.0f - wouter->GetScore().GetPiety()));
  Open(ActionKind::Excommunicate, Countries[FLAN]);
  const CPoint at = Middle(Entry(Excommunicate().GetCandidates(), wouter->GetName()));
  // Rounding would give 13, so 12 shows the cut. The pope still has 100, so the refused Perform
  // above cost him nothing.
  EXPECT_EQ(Excommunicate().RolloverText(at.x, at.y),
            FormatPattern(Text("IW_EXCO_IRO").c_str(), {wouter->FormatDisplayName(), 12, 100}));
}

TEST_F(Papacy, TheExcommunicatedAreListedInCourtOrderWithTheRulerLast) {
  std::vector<std::string> expected;
  // Marks the first two people met and, whatever the count, the ruler. Three names result only if
  // at least two others come before him: were he second, the list would already hold two after him
  // and nobody else would be added.
  for (CCharacter* person : CPapalAction::PeopleOf(*Countries[BOUR]))
    if (person == RulerOf(BOUR) || expected.size() < 2) {
      person->GainTrait(TRAIT_EXCOMMUNICATED);
      expected.emplace_back(person->GetName());
    }
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(expected.back(), RulerOf(BOUR)->GetName());
  Open(ActionKind::RevokeExcommunication, Countries[BOUR]);
  EXPECT_EQ(Entries(Absolve().GetCandidates()), expected);
}

}  // namespace

}  // namespace church_actions_test
}  // namespace
