/*
 * Turns picks in a candidate list into a marriage offer. OnSelect clears both choices and fills
 * the list; HandleEvent passes the event on, then reads the selected row, and the first pick flips
 * the stage flag and rebuilds the list from the other side. Search feeds both that list and the
 * availability test, so the two agree for the current stage. People are kept as object ids and
 * resolved again at each use, so someone who has gone shows up as null. With a valid pair the
 * approval is requested, and Perform checks the pair once more before sending.
 */
#include "ui/marriage_action.h"

#include "character/character.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/list_box.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "ui/action_parties.h"
#include "ui/actions_window.h"
#include "ui/main_interface.h"
#include "ui/portrait_icon.h"

namespace {

// The ruler, then the court in court order; people who no longer resolve are left out.
std::vector<CCharacter*> SideOf(const CCountry* country) {
  std::vector<CCharacter*> side;
  if (!country) return side;
  if (CCharacter* ruler = country->GetRuler()) side.push_back(ruler);
  for (auto it = country->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* member = it.GetElement()) side.push_back(member);
  return side;
}

// Asked both ways, so an objection that just one of the two CanMarry calls raises still rules out
// the pair.
bool CanWed(const CCharacter& a, const CCharacter& b) { return a.CanMarry(b) && b.CanMarry(a); }

std::unique_ptr<CListBox> PortraitOf(const CCharacter& character) {
  return std::make_unique<CListBox>(0, 0, CMarriageAction::Portrait, CMarriageAction::Portrait,
                                    std::make_unique<CPortraitIcon>(character.GetId()), 0, false);
}

}  // namespace

CMarriageAction::CMarriageAction()
    : CCharacterAction(Text("IW_OFFER_MARRIAGE"), Icon, Plate),
      firstBackground_(std::make_unique<CGraphicElement>(FirstBackground)),
      secondBackground_(std::make_unique<CGraphicElement>(SecondBackground)) {}

CMarriageAction::~CMarriageAction() = default;

CCharacter* CMarriageAction::GetOwnMember() const { return CCharacter::FromObjectId(ownMember_); }
CCharacter* CMarriageAction::GetPartner() const { return CCharacter::FromObjectId(partner_); }

// Stage and ids are cleared before the list is built, because Search reads both: a leftover
// ownMember_ would narrow the first stage to people who can marry that one person.
void CMarriageAction::OnSelect() {
  choosingOwn_ = true;
  ownPortrait_.reset();
  partnerPortrait_.reset();
  ownMember_ = CObjectId();
  partner_ = CObjectId();
  BuildCandidateList();
}

std::vector<CCharacter*> CMarriageAction::Search(bool firstOnly) {
  std::vector<CCharacter*> found;
  CMainInterface* own = GetMainInterface();
  const CCountry* viewed = own ? own->GetViewedCountry() : nullptr;
  const CCharacter* ruler = own ? own->GetRuler() : nullptr;
  // Every test here fails for a side without a ruler.
  if (!viewed || !ruler || !viewed->GetRuler()) return found;
  const std::vector<CCharacter*> ownSide = SideOf(own), viewedSide = SideOf(viewed);
  // The stage swaps the roles: candidates is the side being listed, others the side it is tested
  // against. When the player views their own country both hold the same people.
  const std::vector<CCharacter*>& candidates = choosingOwn_ ? ownSide : viewedSide;
  const std::vector<CCharacter*>& others = choosingOwn_ ? viewedSide : ownSide;
  const CCharacter* chosen = GetOwnMember();
  for (CCharacter* candidate : candidates) {
    // The first stage offers just those who share the dynasty of the player's ruler, so other
    // courtiers drop out; the partner's side has no such test.
    if (choosingOwn_ && candidate->GetDynastyId() != ruler->GetDynastyId()) continue;
    if (!candidate->IsAlive()) continue;
    bool eligible = false;
    // A chosen own member is the sole person tested against. Before that choice one possible match
    // on the other side is enough, hence the break.
    if (chosen) {
      eligible = CanWed(*chosen, *candidate);
    } else {
      for (const CCharacter* member : others)
        if (CanWed(*member, *candidate)) {
          eligible = true;
          break;
        }
    }
    if (!eligible) continue;
    found.push_back(candidate);
    if (firstOnly) break;
  }
  return found;
}

void CMarriageAction::BuildCandidateList() {
  candidates_ = std::make_unique<CScrollList>(ListWidth, choosingOwn_ ? FirstHeight : SecondHeight, false, 0);
  for (CCharacter* candidate : Search(false)) candidates_->AddTail(new CCharacterLabel(candidate->GetId()));
  candidates_->ScrollToTop();
}

bool CMarriageAction::IsAvailable() { return !Search(true).empty(); }

bool CMarriageAction::CanPerform() {
  CMainInterface* own = GetMainInterface();
  CCharacter* member = GetOwnMember();
  CCharacter* partner = GetPartner();
  if (!own || !member || !partner || !own->GetViewedCountry() || !own->GetViewedCountry()->GetRuler()) return false;
  // A request already pending with the partner's country blocks a new one, even for a pair that
  // could marry.
  if (own->HasPendingRequest(partner->GetCountry())) return false;
  return member->CanMarry(*partner);
}

void CMarriageAction::Perform() {
  if (!CanPerform()) return;
  CMainInterface* own = GetMainInterface();
  // The dereferences hold because CanPerform has just found the viewed country and both people
  // non-null.
  own->ProposeMarriage(*own->GetViewedCountry(), *GetOwnMember(), *GetPartner());
}

const std::string& CMarriageAction::PairText() {
  const CCharacter* member = GetOwnMember();
  const CCharacter* partner = GetPartner();
  const std::string first = member ? member->FormatFullName() : std::string();
  // The result lives in text_, so the returned reference may read differently after the next call.
  // A member who no longer resolves is printed as an empty name.
  text_ = partner ? FormatPattern(Text("MARRY_ALL"), {first, partner->FormatFullName()})
                  : FormatPattern(Text("MARRY_ONE"), {first});
  return text_;
}

int CMarriageAction::HandleEvent(CQZEvent& event) {
  int answer = 0;
  if (candidates_) {
    answer = candidates_->HandleEvent(event);
    if (const auto* label = dynamic_cast<const CCharacterLabel*>(candidates_->selected)) {
      const CCharacter* picked = CCharacter::FromObjectId(label->character);
      if (picked && choosingOwn_) {
        ownMember_ = picked->GetId();
        ownPortrait_ = PortraitOf(*picked);
        choosingOwn_ = false;
        // The rebuild replaces the list that label came from, so label must not be read after
        // this.
        BuildCandidateList();
      } else if (picked && partner_ != picked->GetId()) {
        // The selected row is read after every event, not just after a click, so the id test above
        // keeps the portrait from being remade each time.
        partner_ = picked->GetId();
        partnerPortrait_ = PortraitOf(*picked);
      }
    }
  }
  // This also runs on every event; IsApprovalShown stops the approval from being requested again
  // while it is up.
  if (GetOwnMember() && GetPartner() && !CActionsWindow::IsApprovalShown() && CanPerform())
    CActionsWindow::ShowApproval(PairText());
  return answer;
}

std::string CMarriageAction::RolloverText(int32_t x, int32_t y) {
  CCharacterLabel* label = candidates_ ? CharacterLabelAt(*candidates_, x, y) : nullptr;
  return label ? label->RolloverText(x, y) : std::string();
}

std::string CMarriageAction::RowRolloverText(int32_t, int32_t) {
  if (!IsAvailable()) return Text("MARRY_NO_POSSIBLE");
  CMainInterface* own = GetMainInterface();
  return Text(own && own->GetViewedCountry() == own ? "MARRY_INTERNAL" : "MARRY_EXTERNAL");
}

// The view lies below the window's list of actions, from the backgrounds down.
int32_t CMarriageAction::Draw(const CPoint& at, int32_t layer) {
  CCharacterAction::Draw(at, layer);
  const int32_t x = at.x, y = at.y;
  if (choosingOwn_) {
    firstBackground_->SetPosition(x, y + 328);
    firstBackground_->Draw(layer);
    if (CFont* font = CFontRegistry::GetFont(Font))
      font->DrawText(Text("MARRY_SEL"), x + 22, y + 336, CDisplayManager::GetFrameImage(), White());
    if (candidates_) {
      candidates_->SetPosition(x + 22, y + 354);
      candidates_->Draw(layer);
    }
    return 0;
  }
  secondBackground_->SetPosition(x, y + 328);
  secondBackground_->Draw(layer);
  if (ownPortrait_) {
    ownPortrait_->SetPosition(x + 8, y + 336);
    ownPortrait_->Draw(layer);
  }
  if (partnerPortrait_) {
    partnerPortrait_->SetPosition(x + 8, y + 336 + Portrait);
    partnerPortrait_->Draw(layer);
  }
  CScrollList box(BoxWidth, BoxHeight, false, 0);
  box.colour = White();
  box.SetPosition(x + 8 + Portrait + 8, y + 336);
  box.AddText(PairText().c_str());
  box.Draw(layer);
  if (candidates_) {
    // 336 + 2 * 64 + 4 puts the list at y + 468, four rows below the second portrait; in the first
    // stage it starts at y + 354.
    candidates_->SetPosition(x + 22, y + 336 + 2 * Portrait + 4);
    candidates_->Draw(layer);
  }
  return 0;
}

void FillMarriageSlots() {
  // Registers a maker, not an instance, so each call yields a fresh action with no choices made.
  ActionMakerOf(ActionKind::OfferMarriage) = [] { return std::make_unique<CMarriageAction>(); };
}
