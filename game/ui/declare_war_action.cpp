/*
 * Lets the player declare war on the viewed country and shows what the war would involve. Both
 * countries and their rulers are fetched anew for each query, so the texts and the button follow
 * the current state of the game. The claim boxes are the exception: OnSelect builds them, and they
 * keep those titles until it runs again. Draw gives the boxes their places, and tooltips over them
 * work only after that. The button's click leads through HandleEvent to Perform, which issues the
 * war and reopens the actions panel.
 */
#include "ui/declare_war_action.h"

#include <vector>

#include "app/game_date.h"
#include "character/character.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/list_box.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "map/province.h"
#include "military/military_composition.h"
#include "military/unit_list.h"
#include "military/war.h"
#include "ui/main_interface.h"
#include "ui/title_items.h"

namespace {

CPoint Offset(const CPoint& origin, const CPoint& at) { return {origin.x + at.x, origin.y + at.y}; }

// One title item for each title, in order.
CListItems TitleItems(const std::vector<CTitle*>& titles) {
  CListItems items;
  for (const CTitle* title : titles) items.push_back(std::make_unique<CTitleItem>(title));
  return items;
}

std::unique_ptr<CListBox> ClaimBox(const std::vector<CTitle*>& titles) {
  return std::make_unique<CListBox>(0, 0, CDeclareWarAction::ClaimBoxWidth, CDeclareWarAction::ClaimBoxHeight,
                                    TitleItems(titles), CDeclareWarAction::ClaimZoom, false);
}

}  // namespace

CDeclareWarAction::CDeclareWarAction()
    : CCharacterAction(Text("IW_DECLARE_WAR"), Icon, WarPlate),
      button_(std::make_unique<CTextButton>(Text("DECLARE_WAR_BUTTON"), CFontRegistry::GetFont(Font), 0)) {}

CDeclareWarAction::~CDeclareWarAction() = default;

// The main interface is itself the player's CCountry, which is why it can be assigned to player.
// Without it all four stay null; otherwise the target or either ruler may still be null on its
// own, so callers test what they use.
CDeclareWarAction::Parties CDeclareWarAction::GetParties() {
  Parties parties;
  CMainInterface* player = GetMainInterface();
  if (!player) return parties;
  parties.player = player;
  parties.target = player->GetViewedCountry();
  parties.ruler = player->GetRuler();
  parties.targetRuler = parties.target ? parties.target->GetRuler() : nullptr;
  return parties;
}

void CDeclareWarAction::OnSelect() {
  ourClaims_.reset();
  theirClaims_.reset();
  // New boxes stand at (0, 0) until drawn, and a tooltip must not find them there.
  claimsPlaced_ = false;
  const Parties parties = GetParties();
  std::vector<CTitle*> ours, theirs;
  if (parties.player && parties.target) {
    ours = parties.player->GetClaimsOn(parties.target->GetCountryId());
    theirs = parties.target->GetClaimsOn(parties.player->GetCountryId());
  }
  // Both boxes are made even when a country is missing; they are then simply empty.
  ourClaims_ = ClaimBox(ours);
  theirClaims_ = ClaimBox(theirs);
}

// True also promises that player and target are not null, which RowRolloverText relies on.
bool CDeclareWarAction::IsAvailable() {
  const Parties parties = GetParties();
  // A realm never has a cause against itself.
  return parties.player && parties.target && parties.target != parties.player &&
         parties.player->HasCasusBelliAgainst(*parties.target);
}

// Tests only that both countries exist. The cause for war is checked in HandleEvent, which
// disables the button before it sees the event.
void CDeclareWarAction::Perform() {
  const Parties parties = GetParties();
  if (!parties.player || !parties.target) return;
  parties.player->IssueSetupWar(parties.target->GetCountryId(), 0, 0);
  // The window shows the realm as the war has left it; this action's boxes are made anew meanwhile.
  GetMainInterface()->ShowPanel(CPanelOwner::ActionsPanel, 1);
}

int CDeclareWarAction::HandleEvent(CQZEvent& event) {
  // The state is set again for each event, so a cause gained or lost since the last one counts at
  // once.
  button_->Enable();
  if (!IsAvailable()) button_->Disable();
  const int answer = button_->HandleEvent(event);
  if (!button_->clicked) return answer;
  Perform();
  return 1;
}

// --- The view ---

bool CDeclareWarAction::AreFaithEnemies() const {
  const Parties parties = GetParties();
  // With either ruler missing this is false, and the view falls back to the claims.
  return parties.ruler && parties.targetRuler && parties.ruler->IsOfOtherFaith(*parties.targetRuler);
}

std::string CDeclareWarAction::OurClaimsHeader() const {
  const CCharacter* targetRuler = GetParties().targetRuler;
  return FormatPattern(Text("OURCLAIMS"), {targetRuler ? targetRuler->FormatFullName() : std::string()});
}

std::string CDeclareWarAction::TruceText() const {
  const Parties parties = GetParties();
  if (!parties.ruler || !parties.targetRuler) return {};
  const CRelation* truce = parties.ruler->GetTruceWith(*parties.targetRuler);
  if (!truce) return {};
  // The date shown is the one on which the truce began, not its end.
  char date[64];
  FormatGameDate(date, sizeof date, truce->GetStartDate());
  // Of the whole cost, the text quotes the prestige alone.
  const float cost = parties.ruler->GetTruceBreakCost(*parties.targetRuler).GetPrestige();
  return FormatPattern(Text("IW_TRUCE_BREAK_COST"),
                       {parties.ruler->FormatDisplayName(), parties.targetRuler->FormatDisplayName(), date, cost});
}

CDeclareWarAction::Strengths CDeclareWarAction::EstimateStrengths() const {
  const Parties parties = GetParties();
  if (!parties.player || !parties.target) return {};
  CCountry* ourTop = parties.player->GetTopLiege();
  CCountry* theirTop = parties.target->GetTopLiege();
  // Two missing top lieges do not make one realm, hence the null test.
  const bool sameRealm = ourTop && ourTop == theirTop;
  // Within one realm this decides who stands with the target. Say our ruler alone rules levies of
  // 300, the target alone 200, both together 100, and another vassal 400. Against our direct
  // vassal the count is 300 to 300, and the 400 stand aside. Otherwise the rest of the realm sides
  // with the target: 300 to 700.
  const bool ourVassal = parties.ruler && parties.targetRuler && parties.targetRuler->GetLiege() == parties.ruler;
  int64_t ours = 0, theirs = 0;
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    CProvince* province = GetProvince(id);
    CCountry* owner = province ? province->GetOwner() : nullptr;
    // Water, and land without a living holder.
    if (!owner) continue;
    // A raised levy is in the field already: its men stand in some army's count.
    if (province->GetDivision()) continue;
    const bool u = province->IsRuledBy(parties.ruler);
    const bool t = province->IsRuledBy(parties.targetRuler);
    const int32_t troops = province->GetCurrentRegimentSize().Total();
    const bool theirRealm = theirTop && owner->GetTopLiege() == theirTop;
    // Between separate realms our side counts just the provinces our ruler rules, while the other
    // side counts all land under the target's top liege. Provinces of third realms count for
    // nobody.
    if (!sameRealm) {
      if (u)
        ours += troops;
      else if (theirRealm)
        theirs += troops;
    } else if (u && !t) {
      ours += troops;
    } else if (ourVassal ? t : theirRealm) {
      // Within one realm a province that both rulers rule counts for the target.
      theirs += troops;
    }
  }
  // Armies are counted more narrowly than levies: just the two countries' own units, without those
  // of lieges or fellow vassals.
  return {int32_t(double(parties.player->GetUnits().GetTotalMen()) + double(ours)),
          int32_t(double(parties.target->GetUnits().GetTotalMen()) + double(theirs))};
}

std::string CDeclareWarAction::StrengthText() const {
  // This walks the whole province range, and Draw asks for the text on each frame.
  const Strengths strengths = EstimateStrengths();
  return FormatPattern(Text("WARINFO"), {strengths.ours, strengths.theirs});
}

void CDeclareWarAction::DrawBox(const char* text, const CPoint& at, int32_t layer) const {
  // The box lives for this one call, so it never takes events or tooltips, and a changed text
  // needs no update.
  CScrollList box(BoxWidth, BoxHeight, false, 0);
  box.colour = White();
  box.SetPosition(at.x, at.y);
  box.AddText(text);
  box.Draw(layer);
}

int32_t CDeclareWarAction::Draw(const CPoint& at, int32_t layer) {
  CCharacterAction::Draw(at, layer);
  // With the plate at (0, 0) the origin is (4, 10), which puts the strength box at (20, 340).
  const CPoint origin = Offset(at, ViewOffset);
  CFont* font = CFontRegistry::GetFont(Font);
  CDrawImage* frame = CDisplayManager::GetFrameImage();

  // 1. The claims of both sides, or against another faith the enmity alone.
  if (!AreFaithEnemies()) {
    const CPoint our = Offset(origin, OurClaimsAt), their = Offset(origin, TheirClaimsAt);
    if (ourClaims_ && theirClaims_) {
      ourClaims_->SetPosition(our.x, our.y);
      ourClaims_->Draw(layer);
      theirClaims_->SetPosition(their.x, their.y);
      theirClaims_->Draw(layer);
      // Set only once both boxes have their places, since RolloverText tests them by position.
      claimsPlaced_ = true;
    }
    const CPoint ourLabel = Offset(origin, OurClaimsLabelAt), theirLabel = Offset(origin, TheirClaimsLabelAt);
    font->DrawText(OurClaimsHeader().c_str(), ourLabel.x, ourLabel.y, frame, White());
    font->DrawText(Text("THEIRCLAIMS"), theirLabel.x, theirLabel.y, frame, White());
  } else {
    // The boxes may still stand where an earlier frame drew them; clearing the flag keeps their
    // tooltips silent.
    claimsPlaced_ = false;
    DrawBox(Text("REL_ENEMY"), Offset(origin, FaithAt), layer);
  }

  // 2. The price of breaking a truce.
  if (const std::string truce = TruceText(); !truce.empty()) DrawBox(truce.c_str(), Offset(origin, TruceAt), layer);

  // 3. The men of both sides.
  DrawBox(StrengthText().c_str(), Offset(origin, StrengthAt), layer);

  // 4. The button stands on the screen, not in the view.
  button_->SetPosition(ButtonCentreX - button_->GetWidth() / 2, ButtonTop);
  // A button 100 wide stands at x 74, which is 124 - 50, wherever the plate is.
  button_->Draw(0);
  return 0;
}

std::string CDeclareWarAction::RolloverText(int32_t x, int32_t y) {
  if (!claimsPlaced_) return {};
  if (ourClaims_ && ourClaims_->HitTest(x, y)) return ourClaims_->RolloverText({x, y});
  if (theirClaims_ && theirClaims_->HitTest(x, y)) return theirClaims_->RolloverText({x, y});
  return {};
}

// The point is ignored. The tests run in a fixed order and the first match wins, so a claim is
// named even when the rulers are also of other faiths.
std::string CDeclareWarAction::RowRolloverText(int32_t, int32_t) {
  if (!IsAvailable()) return Text("WAR_NO_IRO");
  const Parties parties = GetParties();
  if (parties.player->HasClaimOn(parties.target->GetCountryId())) return Text("WAR_CLAIMS_IRO");
  // A cause exists, so both rulers do.
  CCharacter& ruler = *parties.ruler;
  const CCharacter& targetRuler = *parties.targetRuler;
  if (ruler.HasVassalAtWarWith(targetRuler)) return Text("WAR_VASSAL_IRO");
  // An ally gives the cause when one of his wars has the target's ruler as the opponent from that
  // ally's side.
  for (auto it = ruler.allies.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCharacter* ally = it.GetElement();
    if (!ally) continue;
    for (const CWar* war : ally->GetWars())
      if (war && war->GetOpponent(ally) == &targetRuler) return Text("WAR_ALLY_IRO");
  }
  // Tested last; a cause that fits none of these tests leaves the tooltip empty.
  if (ruler.IsOfOtherFaith(targetRuler)) return Text("WAR_RELENEMY_IRO");
  return {};
}
