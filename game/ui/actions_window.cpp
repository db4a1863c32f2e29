/*
 * Runs the panel of actions the player can take towards the viewed realm: it chooses the rows,
 * routes the events and draws the selected action's view or its approval. Refresh rebuilds the
 * rows from how the two realms stand to each other; after that an event passes the row list, the
 * approval, the selected action and the back button until one gives a nonzero answer. The selected
 * action and approval_ are the state that input and drawing branch on. The action objects last as
 * long as the window, while the rows that point at them come and go. Actions open the approval
 * through the static ShowApproval, which finds the window through the main interface.
 */
#include "ui/actions_window.h"

#include "app/static_fonts.h"
#include "character/character.h"
#include "core/text_database.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/list_box.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "military/diplomatic_request.h"
#include "ui/action_information.h"
#include "ui/action_list.h"
#include "ui/declare_war_action.h"
#include "ui/main_interface.h"
#include "ui/panel_owner.h"
#include "ui/portrait_icon.h"

namespace {

constexpr char KeyReturn = 13;
constexpr char KeyEscape = 14;
constexpr int32_t PortraitSize = 130;
// The approval and its buttons use fixed coordinates, not offsets from the panel's corner. The
// buttons stand 134 pixels below its top edge.
constexpr int32_t ApprovalY = 400;
constexpr int32_t ApprovalButtonsY = 534;

// An entry is found by position alone, so the table has to follow the order of ActionKind. An
// entry missing at the end would still compile and leave null pointers.
struct ActionEntry {
  const char* nameKey;
  const char* icon;
};

// By ActionKind.
constexpr ActionEntry ActionTable[CActionsWindow::ActionCount] = {
    {"IW_MOBILIZE_HOST", "gfx\\interface\\action_mobilize.bmp"},
    {"IW_GRAND_MOBILZATION", "gfx\\interface\\action_mobilize.bmp"},
    {"IW_OFFER_VASSALIZATION", "gfx\\interface\\action_vassalize.bmp"},
    {"IW_PLEDGE_ALLEGIENCE", "gfx\\interface\\action_vassalize.bmp"},
    {"IW_OFFER_MARRIAGE", "gfx\\interface\\action_marriage.bmp"},
    {"IW_SEND_ASSASSIN", "gfx\\interface\\action_assassin.bmp"},
    {"IW_DECLARE_WAR", "gfx\\interface\\action_war.bmp"},
    {"IW_REVOKE_TITLE", "gfx\\interface\\action_revoketitle.bmp"},
    {"IW_GRANT_TITLE", "gfx\\interface\\action_vassalize.bmp"},
    {"IW_GRAB_TITLE", "gfx\\interface\\action_grab.bmp"},
    {"IW_USURP_TITLE", "gfx\\interface\\action_usurp.bmp"},
    {"IW_CREATE_BISHOPRY", "gfx\\interface\\action_bishopry.bmp"},
    {"IW_CLAIM_TITLE", "gfx\\interface\\action_claimtitle.bmp"},
    {"IW_SEND_GIFT", "gfx\\interface\\action_gift.bmp"},
    {"IW_OFFER_ALLIANCE", "gfx\\interface\\action_treaty.bmp"},
    {"IW_SUE_FOR_PEACE", "gfx\\interface\\action_peace.bmp"},
    {"IW_EXCOMMUNICATE", "gfx\\interface\\action_excommunicate.bmp"},
    {"IW_REVOKE_EXCOMMUNICATION", "gfx\\interface\\action_revoke_excommunication.bmp"},
    {"IW_SEND_FOSTERING", "gfx\\interface\\action_fosterling.bmp"},
};

// An action whose own part of the interface is not there: its row stands in the list, grey, and is
// never selected.
class CPlainAction : public CCharacterAction {
public:
  using CCharacterAction::CCharacterAction;
  void Perform() override {}
};

// Never answers null, which the loops over actions_ rely on. A kind whose maker is empty, or whose
// maker returns nothing, falls through to a plain action.
std::unique_ptr<CCharacterAction> MakeAction(ActionKind kind) {
  if (kind == ActionKind::DeclareWar) return std::make_unique<CDeclareWarAction>();
  if (const ActionMaker& make = ActionMakerOf(kind))
    if (std::unique_ptr<CCharacterAction> made = make()) return made;
  const ActionEntry& entry = ActionTable[size_t(kind)];
  return std::make_unique<CPlainAction>(TextDatabase().GetText(entry.nameKey), entry.icon, CCharacterAction::Plate);
}

std::unique_ptr<CTextButton> Button(const char* key, char hotkey) {
  auto button = std::make_unique<CTextButton>(TextDatabase().GetText(key), Font(kFontProformaB12), 0);
  button->hotkey = hotkey;
  return button;
}

// A country without a tier counts as level 0, so AddRows can compare any two countries.
int32_t TierLevel(const CCountry& country) {
  const CTitleTier* tier = country.GetTier();
  return tier ? tier->GetLevel() : 0;
}

}  // namespace

CActionsWindow::CActionsWindow(CPanelOwner* owner)
    : CInfoPanel(owner),
      background_(std::make_unique<CGraphicElement>(BackgroundFile)),
      portraitBox_(std::make_unique<CListBox>(0, 0, PortraitSize, PortraitSize, CListItems{}, 0, false)),
      back_(Button("BACK", KeyEscape)),
      ok_(Button("OK", KeyReturn)),
      cancel_(Button("CANCEL", KeyEscape)),
      actionList_(std::make_unique<CActionList>(188, 88)),
      informationList_(std::make_unique<CScrollList>(202, 250, false, 0)),
      approvalBox_(std::make_unique<CScrollList>(216, 140, false, 0)),
      requestBox_(std::make_unique<CScrollList>(216, 90, false, 0)) {
  // The actions are made first because the rows hold pointers to them. This first list has a row
  // for every kind; Refresh replaces it with the rows that fit the viewed realm.
  for (int32_t kind = 0; kind < ActionCount; ++kind) actions_[size_t(kind)] = MakeAction(ActionKind(kind));
  for (const auto& action : actions_) actionList_->AddTail(new CActionRow(*action));
  informationList_->colour = White();
}

// The list is destroyed by hand so that it goes before the actions, whatever the order in which
// the members are declared.
CActionsWindow::~CActionsWindow() {
  // The rows point at the actions.
  actionList_.reset();
}

// --- Reaching the window ---

CActionsWindow* CActionsWindow::Find() {
  CMainInterface* face = GetMainInterface();
  // Null without an interface, or when the panel there is of another type. ShowApproval then does
  // nothing and IsApprovalShown answers false.
  return face ? dynamic_cast<CActionsWindow*>(face->GetPanel(CPanelOwner::ActionsPanel)) : nullptr;
}

bool CActionsWindow::IsApprovalShown() {
  const CActionsWindow* window = Find();
  return window && window->HasApproval();
}

void CActionsWindow::ShowApproval(const std::string& text) {
  if (CActionsWindow* window = Find()) window->OpenApproval(text);
}

void CActionsWindow::OpenApproval(const std::string& text) {
  // Text beyond MaxApproval bytes is cut. PlaceButtons comes last in this method because it
  // measures the new approval graphic.
  approvalText_.assign(text, 0, MaxApproval);
  approval_ = std::make_unique<CGraphicElement>(ApprovalFile);
  FillTextBox(*approvalBox_, approvalText_);
  PlaceButtons();
}

// The graphic doubles as the sign that an approval is shown. The text and its box stay as they are
// until the next OpenApproval fills them again.
void CActionsWindow::RemoveApproval() { approval_.reset(); }

void CActionsWindow::ClearSelection() { actionList_->ClearSelection(); }

CCountry* CActionsWindow::GetPlayer() const {
  const CPanelOwner* owner = GetOwner();
  return owner ? owner->GetPlayerCountry() : nullptr;
}

CCountry* CActionsWindow::GetViewed() const {
  const CPanelOwner* owner = GetOwner();
  CCountry* viewed = owner ? owner->GetViewedCountry() : nullptr;
  // Falling back to the player's country means this is null only when there is no player country
  // either.
  return viewed ? viewed : GetPlayer();
}

bool CActionsWindow::IsBlockedByRequest() const {
  const CCountry* viewed = GetViewed();
  const CCountry* player = GetPlayer();
  // The player's own realm never blocks. While this holds, the request's text takes the place of
  // the rows, the selection is cleared at each event and RolloverText is empty.
  return viewed && player && viewed != player && player->HasPendingRequest(viewed);
}

CCharacterAction* CActionsWindow::GetSelectedAction() const { return actionList_->GetSelectedAction(); }

void CActionsWindow::FillTextBox(CScrollList& box, const std::string& text) {
  DeleteAll<CTextWidget>(box);
  box.AddTextWithColour((text + "\n").c_str(), White());
}

void CActionsWindow::PlaceButtons() {
  const int32_t width = approval_ ? approval_->GetWidth() : 0;
  // Centres OK at three quarters of the approval's width and Cancel at one quarter: with a width
  // of 400 and buttons 80 wide, they start at 260 and 60. Without an approval the width is 0 and
  // both land partly off the left edge, but then they are neither drawn nor offered events.
  ok_->SetPosition(width * 3 / 4 - ok_->GetWidth() / 2, ApprovalButtonsY);
  cancel_->SetPosition(width / 4 - cancel_->GetWidth() / 2, ApprovalButtonsY);
  back_->SetPosition(GetX() + (GetWidth() - back_->GetWidth()) / 2, GetY() + 590);
}

// --- Refresh ---

void CActionsWindow::AddRow(ActionKind kind) { actionList_->AddTail(new CActionRow(GetAction(kind))); }

// Chooses which actions are listed, not which can be taken; that is the mark, set at each event.
// The branches are tried in order: own realm, direct vassal, enemy, then everyone else.
void CActionsWindow::AddRows(const CCountry& viewed, const CCountry& player) {
  using K = ActionKind;
  const CCharacter* viewedRuler = viewed.GetRuler();
  const CCharacter* ownRuler = player.GetRuler();
  // A realm without ruler offers nothing to act on.
  if (!viewedRuler) return;
  // Without a ruler of our own this is false, so the rows tied to faith are still listed.
  const bool otherFaith = ownRuler && viewedRuler->IsOfOtherFaith(*ownRuler);
  const uint32_t viewedId = viewed.GetCountryId();
  // The range test comes first because the id indexes atWarWith.
  const bool atWar = viewedId < CountryTagCount && player.atWarWith[viewedId];
  if (&viewed == &player) {
    for (K kind : {K::MobilizeHost, K::GrandMobilization, K::OfferMarriage, K::SendAssassin, K::GrantTitle,
                   K::CreateBishopry, K::ClaimTitle})
      AddRow(kind);
  } else if (ownRuler && viewedRuler->GetLiege() == ownRuler) {
    // This branch comes before the one for war, so a vassal we are at war with keeps these rows
    // and gains the one for peace. Only a direct vassal counts; a vassal's vassal falls to the
    // branches below.
    for (K kind : {K::MobilizeHost, K::OfferMarriage, K::SendAssassin, K::DeclareWar}) AddRow(kind);
    if (atWar) AddRow(K::SueForPeace);
    for (K kind : {K::SendGift, K::SendFostering, K::GrantTitle, K::RevokeTitle}) AddRow(kind);
  } else if (atWar) {
    AddRow(K::SueForPeace);
    AddRow(K::SendAssassin);
    if (!otherFaith) {
      AddRow(K::UsurpTitle);
      AddRow(K::GrabTitle);
    }
  } else {
    for (K kind : {K::DeclareWar, K::SendAssassin, K::OfferAlliance}) AddRow(kind);
    // Marriage, homage either way, gifts, fosterlings and titles only between rulers of one faith.
    if (!otherFaith) {
      AddRow(K::OfferMarriage);
      // A viewed realm of level 1 against our level 3 is offered vassalization; one of equal or
      // higher level gets our pledge instead.
      AddRow(TierLevel(viewed) < TierLevel(player) ? K::OfferVassalization : K::PledgeAllegiance);
      for (K kind : {K::SendGift, K::SendFostering, K::GrabTitle, K::UsurpTitle}) AddRow(kind);
    }
  }
  // Outside the branches, so the papal controller gets these two rows in addition to those of any
  // relation.
  if (!otherFaith && ownRuler && ownRuler->IsPapalController()) {
    AddRow(K::Excommunicate);
    AddRow(K::RevokeExcommunication);
  }
}

// Rebuilds the panel for the viewed realm. Without an owner or a player country it stops with an
// empty list. Step 6 calls OnSelect on every action, listed or not, and has to follow step 2
// because an action may read the viewed country there.
void CActionsWindow::Refresh() {
  CPanelOwner* owner = GetOwner();
  // 1.
  DeleteAll<CTextWidget>(*actionList_);
  RemoveApproval();
  if (!owner || !GetPlayer()) return;
  // 2.
  if (!owner->GetViewedCountry()) owner->SetViewedCountry(GetPlayer());
  // Neither pointer can be null here: the player was tested above, and GetViewed falls back to the
  // player.
  CCountry& viewed = *GetViewed();
  CCountry& player = *GetPlayer();
  // 3.
  AddRows(viewed, player);
  // 4.
  actionList_->ScrollToTop();
  actionList_->ClearSelection();
  // 5.
  owner->SetPanelTitle(viewed.GetName());
  // 6.
  for (const auto& action : actions_) action->OnSelect();
  // 7.
  const CCharacter* ruler = viewed.GetRuler();
  // The box is made anew for each realm, so no pointer to the old one may be kept. A realm without
  // ruler gets a portrait with the null id.
  portraitBox_ =
      std::make_unique<CListBox>(0, 0, PortraitSize, PortraitSize,
                                 std::make_unique<CPortraitIcon>(ruler ? ruler->GetId() : NullObjectId), 0, false);
  portraitBox_->SetPosition(GetX() + 60, GetY() + 38);
  // 8.
  FillActionInformation(*informationList_, viewed, player);
  PlaceButtons();
}

// --- Input ---

int CActionsWindow::HandleEvent(CQZEvent& event) {
  CPanelOwner* owner = GetOwner();
  // Without an owner or a player country there is nothing to act on, so only the base panel sees
  // the event.
  if (!owner || !GetPlayer()) return CInfoPanel::HandleEvent(event);
  int answer = 0;
  // 1.
  if (!IsBlockedByRequest()) {
    // The marks are renewed before the list sees the event, because SetSelected trusts them: an
    // old mark would let a click select an action that has since become unavailable.
    for (auto* node = actionList_->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CActionRow*>(node->element)) row->SetMark(row->GetAction().IsAvailable() ? 1 : 0);
    const CCharacterAction* before = GetSelectedAction();
    answer = actionList_->HandleEvent(event);
    // An approval belongs to the action that asked for it, so it goes when the selection changes.
    // One opened inside OnSelect during such a change would go as well, which is why instant
    // actions open theirs from Draw.
    if (GetSelectedAction() != before) RemoveApproval();
  } else {
    // With the selection gone, the next step also removes any approval that stands.
    ClearSelection();
  }
  // 2.
  if (approval_) {
    if (!GetSelectedAction()) {
      RemoveApproval();
    } else {
      bool okClicked = false, cancelClicked = false;
      // The button's clicked flag is read only after it has been given this event, so a value left
      // from an earlier one is not taken for a click.
      if (!answer) {
        answer = ok_->HandleEvent(event);
        okClicked = ok_->clicked;
      }
      if (okClicked) {
        // Performing may show the panel anew, which returns it to the list itself.
        GetSelectedAction()->Perform();
        ClearSelection();
      }
      if (!answer) {
        answer = cancel_->HandleEvent(event);
        cancelClicked = cancel_->clicked;
      }
      if (cancelClicked) {
        // The selection is asked for again because the OK step clears it.
        if (CCharacterAction* action = GetSelectedAction()) {
          // Cancel either goes back to the list or restarts the action's view. OnSelect lets the
          // action drop its old choice, which would otherwise ask for approval again at once.
          if (action->ReturnsToListOnCancel())
            ClearSelection();
          else
            action->OnSelect();
        }
      }
      if (okClicked || cancelClicked) RemoveApproval();
    }
  }
  // 3.
  if (CCharacterAction* action = GetSelectedAction()) {
    // An approval does not shut off the view beneath it: an event its buttons did not take still
    // reaches the action, which therefore has to test IsApprovalShown itself.
    if (!answer) {
      answer = action->HandleEvent(event);
      // 1 is the action's way back to the list; to the caller the event was taken.
      if (answer == 1) {
        ClearSelection();
        answer = 3;
      }
    }
  } else if (!answer) {
    // The information list and the portrait get events only while no action is selected, the same
    // condition under which Draw shows them.
    answer = informationList_->HandleEvent(event);
    if (!answer && portraitBox_) answer = portraitBox_->HandleEvent(event);
  }
  // 4.
  if (!approval_ && !answer) {
    // Back has the same hotkey as Cancel. It is offered nothing while an approval stands, and the
    // answer Cancel gave keeps the closing key press from leaving the panel too.
    answer = back_->HandleEvent(event);
    if (back_->clicked) {
      owner->ShowPanel(CPanelOwner::CountryPanel, 1);
      // The panel has just been switched, so the base handling is skipped.
      return answer;
    }
  }
  // 5.
  if (!answer) answer = CInfoPanel::HandleEvent(event);
  return answer;
}

// --- Drawing ---

int32_t CActionsWindow::Draw(int32_t layer) {
  // 1.
  CInfoPanel::Draw(layer);
  const int32_t x = GetX(), y = GetY();
  CCountry* viewed = GetViewed();
  // Read once for the whole drawing. The approval is tested afresh at each step instead, since
  // drawing an instant action in step 4 may open it; step 5 then shows it in the same pass.
  CCharacterAction* selected = GetSelectedAction();
  // 2.
  if (selected)
    selected->DrawIcon({x, y - 20}, layer);
  else if (viewed)
    DrawCountryBackground(*viewed, y);
  // 3.
  background_->SetPosition(x, y + 160);
  background_->Draw(layer);
  // 4. An instant action shows its approval from here.
  if (selected && !approval_) selected->Draw({x, y - 20}, layer);
  // 5.
  if (approval_) {
    approval_->SetPosition(0, ApprovalY);
    approval_->Draw(layer);
    PlaceButtons();
    ok_->Draw(layer);
    cancel_->Draw(layer);
    approvalBox_->SetPosition(40, 452);
    approvalBox_->Draw(layer);
    if (selected)
      if (CFont* font = Font(kFontLafayette30))
        font->DrawTextCentred(selected->GetName(), approval_->GetWidth() / 2, 422, GetFrameImage(), White());
  } else if (!selected) {
    if (portraitBox_) {
      portraitBox_->SetPosition(x + 60, y + 38);
      portraitBox_->Draw(layer);
    }
    informationList_->SetPosition(x + 20, y + 320);
    informationList_->Draw(layer);
  }
  // 6.
  if (!IsBlockedByRequest()) {
    actionList_->SetPosition(x + 12, y + 192);
    actionList_->Draw(layer);
  } else {
    // GetPlayer and viewed cannot be null here, because IsBlockedByRequest is true only when both
    // countries exist.
    const CDiplomaticRequest* request = GetPlayer()->FindPendingRequestTo(viewed);
    const std::string text = request ? request->GetCurrentInfo() : std::string();
    // The rows are rebuilt only when the text changes, not at each draw. The test for an empty box
    // covers a first text that is itself empty: it equals requestText_, yet the box has no row so
    // far.
    if (text != requestText_ || requestBox_->IsEmpty()) {
      requestText_ = text;
      FillTextBox(*requestBox_, requestText_);
    }
    requestBox_->SetPosition(x + 12, y + 192);
    requestBox_->Draw(layer);
  }
  // 7.
  if (!approval_) {
    // Hidden under an approval, just as HandleEvent offers it no events then.
    back_->SetPosition(x + (GetWidth() - back_->GetWidth()) / 2, y + 590);
    back_->Draw(layer);
  }
  // 8.
  CGraphicElement& leaf = GetBottomLeaf();
  // The leaf follows the panel sideways, but its height on the screen is fixed.
  leaf.SetPosition(x, BottomLeafY);
  leaf.Draw(layer);
  return 0;
}

// --- Tooltips ---

std::string CActionsWindow::RolloverText(int32_t px, int32_t py) {
  // 1.
  if (IsBlockedByRequest()) return {};
  // 2. Rows scrolled out of the box keep a place below it, over the view: only the box's rows count.
  if (actionList_->HitTest(px, py))
    for (auto* node = actionList_->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CActionRow*>(node->element); row && row->HitTest(px, py))
        return row->RolloverText(px, py);
  // 3.
  CCharacterAction* selected = GetSelectedAction();
  // The view's tooltips are held back while an approval covers it.
  return selected && !approval_ ? selected->RolloverText(px, py) : std::string();
}

std::string CActionsWindow::SecondRolloverText(int32_t px, int32_t py) {
  CCharacterAction* selected = GetSelectedAction();
  // Pending requests are not tested here; this goes quiet once HandleEvent has cleared the
  // selection for one.
  return selected && !approval_ ? selected->SecondRolloverText(px, py) : std::string();
}
