// Declaring war from the actions window in the 1066 game played as FRAN: the war information view on
// Flanders, the Seljuks and Germany, the button's one declaration, the war it makes on the host with the
// truce it breaks, and the rules of wars inside a realm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/game_hooks.h"
#include "character/character_hooks.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country_handler_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/net_message.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/title_receiver.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_support.h"
#include "gfx/list_box.h"
#include "client_capture.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "military/war.h"
#include "military/war_list.h"
#include "ui/action_list.h"
#include "ui/actions_window.h"
#include "ui/declare_war_action.h"
#include "ui/title_items.h"

namespace {
namespace declare_war_test {

namespace {

constexpr uint32_t SELJ = 1395;
constexpr uint32_t PAPA = 1323;

std::string Text(const char* key) { return TextDatabase().GetText(key); }

class DeclareWar : public MainInterfaceGame {
protected:
  DeclareWar() {
    // The war list's slots and the title receiver that turns a declaration into the war, as the program
    // has them; the game's end keeps its own clearing of the global lists.
    CGameHooks& game = GameHooks();
    const auto emptyLists = game.emptyGlobalLists;
    savedCountry_ = CountryHooks();
    savedFindWar_ = CharacterHooks().findWar;
    FillWarSlots();
    game.emptyGlobalLists = emptyLists;
    FillTitleReceiverSlots();
    game.createTitleReceiver();
    // The first day's rebuild of the rulers' alliance and enemy lists and of the war flags.
    CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
    Globals().HandleEvent(day);
    own = std::make_unique<CDeclareWarAction>();
    action = own.get();
  }
  ~DeclareWar() override {
    own.reset();
    GameHooks().deleteTitleReceiver();
    GameHooks().createTitleReceiver = nullptr;
    GameHooks().deleteTitleReceiver = nullptr;
    CountryHooks().wars = savedCountry_.wars;
    CountryHooks().warAttacker = savedCountry_.warAttacker;
    CountryHooks().warDefender = savedCountry_.warDefender;
    CountryHooks().endWar = savedCountry_.endWar;
    CharacterHooks().findWar = savedFindWar_;
  }

  // Where the actions window puts the view, and a point of the view by its offset from the plate's
  // corner moved by (4, 10).
  static constexpr CPoint At{0, 40};
  static CPoint InView(CPoint offset) { return {At.x + 4 + offset.x, At.y + 10 + offset.y}; }

  static CDrawImage& Frame() { return *CDisplayManager::GetFrameImage(); }
  static std::vector<uint16_t> Pixels() {
    CDrawImage& frame = Frame();
    std::vector<uint16_t> pixels;
    for (int y = 0; y < frame.GetHeight(); ++y)
      for (int x = 0; x < frame.GetWidth(); ++x) pixels.push_back(PixelOf(frame, x, y));
    return pixels;
  }

  // The country viewed, the view made for it and drawn over the plate alone; plate keeps the frame
  // with the plate alone.
  void View(uint32_t country) {
    mi->SetViewedCountry(Countries[country]);
    action->OnSelect();
    Frame().Fill(0);
    action->CCharacterAction::Draw(At, 0);
    plate = Pixels();
    Frame().Fill(0);
    EXPECT_EQ(action->Draw(At, 0), 0);
  }
  // How many pixels of the rectangle the view drew over the plate.
  int Drawn(CPoint topLeft, int32_t width, int32_t height) const {
    int drawn = 0;
    for (int y = topLeft.y; y < topLeft.y + height; ++y)
      for (int x = topLeft.x; x < topLeft.x + width; ++x)
        drawn += PixelOf(Frame(), x, y) != plate[size_t(y) * size_t(Frame().GetWidth()) + size_t(x)];
    return drawn;
  }
  // A line of text beginning at the offset, past the arms of a first claim item.
  int LineDrawn(CPoint offset) const { return Drawn(InView({offset.x + 40, offset.y}), 170, 12); }

  // A click on the middle of the button: pointer move, press, release; the release's answer.
  int ClickButton() {
    CTextButton& button = action->GetButton();
    const int32_t x = button.GetX() + button.GetWidth() / 2, y = button.GetY() + button.GetHeight() / 2;
    InputState().currentPosition = {x, y};
    action->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, x, y));
    action->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    return action->HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }

  // This machine a client of a session: what it submits goes to the host, and is captured here.
  void BecomeClient() { client = std::make_unique<ClientCapture>(); }

  // The wars of the list that the first country's ruler wages on the second's.
  static std::vector<CWar*> WarsOf(uint32_t attacker, uint32_t defender) {
    std::vector<CWar*> found;
    for (CWar* war : GetWarList().Wars())
      if (war->GetAttacker() == RulerOf(attacker) && war->GetDefender() == RulerOf(defender)) found.push_back(war);
    return found;
  }

  // The claims posted for the character receiver, as (claimant, title) pairs.
  static std::set<std::pair<uint32_t, uint32_t>> PostedClaims() {
    std::set<std::pair<uint32_t, uint32_t>> claims;
    GetScheduler().ForEach([&](CQZEvent& e) {
      if (e.GetType() != _CQZEVT_CREATECLAIM_) return;
      CObjectId claimant;
      uint32_t title = 0;
      std::memcpy(&claimant, e.GetPayload() + 20, sizeof claimant);
      std::memcpy(&title, e.GetPayload() + 28, 4);
      claims.insert({claimant.id, title});
    });
    return claims;
  }

  // Every province's free levy gone, then the levy given to those named.
  static void SetLevies(std::initializer_list<std::pair<int32_t, int32_t>> levies) {
    for (int32_t id = 0; id <= MaxProvinceId; ++id)
      if (CProvince* province = GetProvince(id)) province->GetCurrentRegimentSize() = CMilitaryComposition();
    for (const auto& [id, men] : levies) GetProvince(id)->GetCurrentRegimentSize().Set(0, men);
  }

  static int32_t UnitMen(uint32_t country) { return int32_t(Countries[country]->GetUnits().GetTotalMen()); }

  // The action under test: one of its own, or the one of the actions window.
  std::unique_ptr<CDeclareWarAction> own;
  CDeclareWarAction* action = nullptr;
  std::vector<uint16_t> plate;
  std::unique_ptr<ClientCapture> client;

private:
  CCountryHooks savedCountry_;
  std::function<CWar*(const CObjectId&)> savedFindWar_;
};

TEST_F(DeclareWar, TheViewOnFlandersShowsTheClaimsTheTruceAndBothStrengths) {
  View(FLAN);
  EXPECT_TRUE(action->IsAvailable());
  EXPECT_EQ(action->RowRolloverText(0, 0), Text("WAR_CLAIMS_IRO"));

  // The king's claim on the duchy of Flanders; Flanders claims nothing of France.
  ASSERT_NE(action->GetOurClaims(), nullptr);
  ASSERT_EQ(action->GetOurClaims()->GetCount(), 1u);
  auto* claim = dynamic_cast<CTitleItem*>(action->GetOurClaims()->GetItem(0));
  ASSERT_NE(claim, nullptr);
  EXPECT_EQ(claim->GetTitleId(), FLAN);
  EXPECT_EQ(action->GetTheirClaims()->GetCount(), 0u);
  EXPECT_EQ(action->OurClaimsHeader(), "Our claims on the lands of " + RulerOf(FLAN)->FormatFullName());
  // The claim's tooltip where it stands, none beside it.
  const CGraphicElement* arms = claim->GetElement();
  EXPECT_EQ(arms->GetX(), InView(CDeclareWarAction::OurClaimsAt).x);
  EXPECT_EQ(arms->GetY(), InView(CDeclareWarAction::OurClaimsAt).y);
  const int32_t x = arms->GetX() + 16, y = arms->GetY() + 16;
  EXPECT_EQ(action->RolloverText(x, y), CTitle::Get(FLAN)->GetName());
  EXPECT_EQ(action->RolloverText(x, y - 40), "");
  EXPECT_EQ(action->SecondRolloverText(x, y), "");

  EXPECT_EQ(action->TruceText(), "A truce binds " + Ruler()->FormatDisplayName() + " and " +
                                     RulerOf(FLAN)->FormatDisplayName() +
                                     " since July 1, 1064. Breaking it costs 100 prestige.");
  const CDeclareWarAction::Strengths strengths = action->EstimateStrengths();
  EXPECT_GE(strengths.ours, UnitMen(FRAN));
  EXPECT_GE(strengths.theirs, UnitMen(FLAN));
  EXPECT_EQ(action->StrengthText(), "Our men under arms: " + std::to_string(strengths.ours) +
                                        ". Theirs: " + std::to_string(strengths.theirs) + ".");

  // The button centred on x 124 at y 620 of the screen.
  CTextButton& button = action->GetButton();
  EXPECT_NEAR(button.GetX() + button.GetWidth() / 2.0, 124.0, 1.0);
  EXPECT_EQ(button.GetY(), 620);
  EXPECT_STREQ(button.GetName(), Text("DECLARE_WAR_BUTTON").c_str());
}

TEST_F(DeclareWar, TheViewAndTheRowFollowTheCauseForWar) {
  const struct {
    uint32_t country;
    const char* explanation;
    bool available;
    bool claims;  // the claim lists with their headers, else the enmity of faiths
    bool truce;
  } cases[] = {
      {FLAN, "WAR_CLAIMS_IRO", true, true, true},
      {SELJ, "WAR_RELENEMY_IRO", true, false, false},
      {GERM, "WAR_NO_IRO", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    View(c.country);
    EXPECT_EQ(action->IsAvailable(), c.available);
    EXPECT_EQ(action->RowRolloverText(0, 0), Text(c.explanation));
    EXPECT_EQ(action->AreFaithEnemies(), !c.claims);
    EXPECT_EQ(LineDrawn(CDeclareWarAction::OurClaimsLabelAt) > 0, c.claims);
    EXPECT_EQ(LineDrawn(CDeclareWarAction::TheirClaimsLabelAt) > 0, c.claims);
    EXPECT_EQ(LineDrawn(CDeclareWarAction::FaithAt) > 0, !c.claims) << "REL_ENEMY in place of the claims";
    EXPECT_EQ(LineDrawn(CDeclareWarAction::TruceAt) > 0, c.truce);
    EXPECT_EQ(action->TruceText().empty(), !c.truce);
    EXPECT_GT(LineDrawn(CDeclareWarAction::StrengthAt), 0);
    // Any event first sets the button as the cause allows.
    action->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 0, 0));
    EXPECT_EQ(action->GetButton().disabled, c.available ? 0 : 1);
    if (!c.claims) {
      const CPoint where = InView(CDeclareWarAction::OurClaimsAt);
      EXPECT_EQ(action->RolloverText(where.x + 8, where.y + 8), "") << "no claims shown, none answered";
    }
  }
}

TEST_F(DeclareWar, TheButtonSubmitsOneDeclarationAndAClientOnlySendsIt) {
  BecomeClient();
  View(GERM);
  EXPECT_NE(ClickButton(), 1) << "disabled without a cause";
  client->Sent();
  EXPECT_TRUE(client->sent.empty());

  View(FLAN);
  const uint32_t wars = GetWarList().Count();
  EXPECT_EQ(ClickButton(), 1);
  client->Sent();
  ASSERT_EQ(client->sent.size(), 1u);
  EXPECT_EQ(client->sent[0].type, uint32_t(_CQZEVT_REQ_SETUP_WAR_));
  EXPECT_EQ(client->sent[0].size, 40u);
  CNetMessage copy;
  ASSERT_TRUE(copy.Attach(client->sent[0].bytes.data(), client->sent[0].bytes.size(), 0));
  const uint8_t* payload = copy.GetPayload();
  CObjectId war{1, 1};
  uint32_t attacker = 0, defender = 0;
  std::memcpy(&war, payload + 20, sizeof war);
  std::memcpy(&attacker, payload + 28, 4);
  std::memcpy(&defender, payload + 32, 4);
  EXPECT_TRUE(war.IsNull());
  EXPECT_EQ(attacker, FRAN);
  EXPECT_EQ(defender, FLAN);
  EXPECT_EQ(payload[36], 0);
  EXPECT_EQ(payload[37], 0);
  EXPECT_EQ(GetWarList().Count(), wars) << "the host decides";
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ActionsPanel);
}

TEST_F(DeclareWar, OnTheHostTheClickMakesTheWarAndBreaksTheTruce) {
  // The actions window's own action, on Flanders.
  mi->SetViewedCountry(Countries[FLAN]);
  mi->ShowPanel(CPanelOwner::ActionsPanel, 1);
  auto* window = dynamic_cast<CActionsWindow*>(mi->GetCurrentPanel());
  ASSERT_NE(window, nullptr);
  action = dynamic_cast<CDeclareWarAction*>(&window->GetAction(ActionKind::DeclareWar));
  ASSERT_NE(action, nullptr);
  const size_t history = mi->GetHistory().size();
  View(FLAN);
  CCharacter* king = Ruler();
  CCharacter* duke = RulerOf(FLAN);
  CRelation* truce = king->GetTruceWith(*duke);
  ASSERT_NE(truce, nullptr);
  const float prestige = king->GetScore().GetPrestige();
  const float relation = mi->GetRelation(FLAN);
  ASSERT_TRUE(WarsOf(FRAN, FLAN).empty());

  sound_->played.clear();
  EXPECT_EQ(ClickButton(), 1) << "back to the action list";
  ASSERT_EQ(WarsOf(FRAN, FLAN).size(), 1u);
  EXPECT_NE(std::find(sound_->played.begin(), sound_->played.end(), CountrySound::DeclarationOfWar),
            sound_->played.end());
  EXPECT_TRUE(mi->IsAtWarWith(*Countries[FLAN]));
  EXPECT_FLOAT_EQ(king->GetScore().GetPrestige(), prestige - 100.0f);
  EXPECT_EQ(king->GetTruceWith(*duke), nullptr);
  EXPECT_FALSE(truce->GetEndDate().IsZero()) << "the truce ended today";
  EXPECT_FLOAT_EQ(mi->GetRelation(FLAN), std::max(-200.0f, relation - 150.0f));
  EXPECT_FLOAT_EQ(Countries[FLAN]->GetRelation(FRAN), mi->GetRelation(FLAN));
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ActionsPanel);
  EXPECT_EQ(mi->GetHistory().size(), history) << "shown again without history";
  std::vector<std::string> rows;
  for (auto* node = window->GetActionList().GetHeadNode(); node; node = node->next)
    rows.push_back(node->element->GetName());
  EXPECT_EQ(rows, (std::vector<std::string>{Text("IW_SUE_FOR_PEACE"), Text("IW_SEND_ASSASSIN"), Text("IW_USURP_TITLE"),
                                            Text("IW_GRAB_TITLE")}));

  // At war there is no cause for a second one.
  EXPECT_FALSE(action->IsAvailable());
  EXPECT_EQ(action->RowRolloverText(0, 0), Text("WAR_NO_IRO"));
  EXPECT_EQ(action->TruceText(), "");
  EXPECT_NE(ClickButton(), 1);
  EXPECT_EQ(WarsOf(FRAN, FLAN).size(), 1u);
}

TEST_F(DeclareWar, AVassalsOrAnAllysWarGivesTheCauseAndAVassalsCheapensTheTruce) {
  // A war of the vassal Normandy, or of the allied Papacy, on Germany gives France its cause.
  ASSERT_TRUE(Ruler()->IsAlliedWith(*RulerOf(PAPA)));
  const struct {
    uint32_t attacker;
    const char* explanation;
  } cases[] = {{NORM, "WAR_VASSAL_IRO"}, {PAPA, "WAR_ALLY_IRO"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attacker);
    View(GERM);
    ASSERT_FALSE(action->IsAvailable());
    Countries[c.attacker]->IssueSetupWar(GERM, 0, 0);
    ASSERT_EQ(WarsOf(c.attacker, GERM).size(), 1u);
    EXPECT_EQ(Ruler()->HasVassalAtWarWith(*RulerOf(GERM)), c.attacker == NORM);
    EXPECT_TRUE(action->IsAvailable());
    EXPECT_EQ(action->RowRolloverText(0, 0), Text(c.explanation));
    GetWarList().Destroy(WarsOf(c.attacker, GERM)[0]);
    RulerOf(c.attacker)->warOpponents.RemoveAll();
    RulerOf(GERM)->warOpponents.RemoveAll();
  }

  // Normandy at war with Flanders: breaking the truce costs a tenth.
  Countries[NORM]->IssueSetupWar(FLAN, 0, 0);
  ASSERT_TRUE(Ruler()->HasVassalAtWarWith(*RulerOf(FLAN)));
  View(FLAN);
  EXPECT_EQ(action->RowRolloverText(0, 0), Text("WAR_CLAIMS_IRO")) << "the first cause that applies";
  EXPECT_NE(action->TruceText().find("costs 10 prestige"), std::string::npos) << action->TruceText();
  const float prestige = Ruler()->GetScore().GetPrestige();
  EXPECT_EQ(ClickButton(), 1);
  EXPECT_FLOAT_EQ(Ruler()->GetScore().GetPrestige(), prestige - 10.0f);
}

// A war inside the realm of France, each on a game of its own.
struct RealmWarCase {
  uint32_t attacker, defender;
  // The king attacks his own duke: every vassal ruler of France loses half the duke's loyalty.
  bool loyaltyLost;
};

class DeclareWarInRealm : public DeclareWar, public testing::WithParamInterface<RealmWarCase> {};

TEST_P(DeclareWarInRealm, TheDukeLeavesTheRealmAndTheKingClaimsHisTitles) {
  const RealmWarCase& c = GetParam();
  CCharacter* king = Ruler();
  CCharacter* duke = RulerOf(NORM);
  CCharacter* other = RulerOf(BOUR);
  ASSERT_EQ(duke->GetLiege(), king);
  ASSERT_EQ(other->GetLiege(), king);
  const float dukeLoyalty = duke->GetLoyalty(), otherLoyalty = other->GetLoyalty();
  std::set<std::pair<uint32_t, uint32_t>> expected = PostedClaims();
  for (auto it = duke->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
    if (!king->HasClaimOn(*it.GetElement())) expected.insert({uint32_t(king->GetId().id), it.GetElement()->GetId()});
  ASSERT_NE(expected, PostedClaims());

  Countries[c.attacker]->IssueSetupWar(c.defender, 0, 0);
  ASSERT_EQ(WarsOf(c.attacker, c.defender).size(), 1u);
  EXPECT_EQ(duke->GetLiege(), nullptr);
  EXPECT_TRUE(Countries[NORM]->IsIndependent());
  EXPECT_EQ(Countries[NORM]->GetTopLiege(), Countries[NORM]);
  EXPECT_FALSE(Countries[FRAN]->GetVassals().Contains(NORM));
  EXPECT_FALSE(GetProvince(105)->IsRuledBy(king));
  EXPECT_EQ(other->GetLiege(), king);
  EXPECT_EQ(PostedClaims(), expected);
  const float lost = c.loyaltyLost ? 0.5f * dukeLoyalty : 0.0f;
  EXPECT_FLOAT_EQ(other->GetLoyalty(), std::max(0.0f, otherLoyalty - lost));
  EXPECT_FLOAT_EQ(duke->GetLoyalty(), std::max(0.0f, dukeLoyalty - lost));
}

INSTANTIATE_TEST_SUITE_P(DeclareWarKingAndDuke, DeclareWarInRealm,
                         testing::Values(RealmWarCase{FRAN, NORM, true}, RealmWarCase{NORM, FRAN, false}));

TEST_F(DeclareWar, TheStrengthsCountUnitsAndFreeLeviesByRealm) {
  // Flanders, a realm of its own: France's demesne and vassals count for France, Flanders' lands for it.
  SetLevies({});
  View(FLAN);
  CDeclareWarAction::Strengths s = action->EstimateStrengths();
  EXPECT_EQ(s.ours, UnitMen(FRAN)) << "the units' men even when no province counts";
  EXPECT_EQ(s.theirs, UnitMen(FLAN));
  SetLevies({{101, 1000}, {108, 300}, {121, 40}, {131, 7000}});
  s = action->EstimateStrengths();
  EXPECT_EQ(s.ours, UnitMen(FRAN) + 1300);
  EXPECT_EQ(s.theirs, UnitMen(FLAN) + 40);

  // A raised division's province counts for neither side.
  CUnit* army = Countries[FRAN]->GetUnits().GetHeadNode()->element;
  const CDivision* division = army->GetDivisions().GetHeadNode()->element;
  GetProvince(101)->SetDivisionId(division->GetId());
  GetProvince(121)->SetDivisionId(division->GetId());
  s = action->EstimateStrengths();
  EXPECT_EQ(s.ours, UnitMen(FRAN) + 300);
  EXPECT_EQ(s.theirs, UnitMen(FLAN));
  GetProvince(101)->SetDivisionId(NullObjectId);
  GetProvince(121)->SetDivisionId(NullObjectId);

  // Normandy, a vassal: its land, ruled by the king and the duke alike, counts for Normandy; the rest of
  // the realm for France.
  SetLevies({{101, 1000}, {105, 200}, {107, 30}, {108, 300}, {121, 40}});
  View(NORM);
  s = action->EstimateStrengths();
  EXPECT_EQ(s.ours, UnitMen(FRAN) + 1300);
  EXPECT_EQ(s.theirs, UnitMen(NORM) + 230);
  EXPECT_EQ(action->StrengthText(),
            "Our men under arms: " + std::to_string(s.ours) + ". Theirs: " + std::to_string(s.theirs) + ".");
}

}  // namespace

}  // namespace declare_war_test
}  // namespace
