/*
 * Shows the player's court posts and fills them through a candidate list laid over the same panel.
 * The panel asks the country for each holder on every frame and compares his id with the one his
 * portrait box was built for, so a change made elsewhere leads to new boxes. An APPOINT click
 * creates the list, which from then on receives the events in place of the panel's own buttons. A
 * chosen row posts the change of position to the character, and the list answers 1, on which the
 * panel drops it and rebuilds the boxes.
 */
#include "ui/court_panel.h"

#include <vector>

#include "app/static_fonts.h"
#include "character/attributes.h"
#include "character/character.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/character_world.h"
#include "country/country.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/gfx_hooks.h"
#include "gfx/list_box.h"
#include "gfx/text_button.h"
#include "ui/panel_owner.h"
#include "ui/portrait_icon.h"

namespace {

// The hotkey of both BACK buttons. They never compete for it: while the list is open, the panel
// does not offer events to its own BACK.
constexpr char CourtKeyEscape = 14;

uint16_t Yellow() { return FormColour(0xF6F6, 0x7B76); }

std::unique_ptr<CTextButton> Button(const char* key, const char* font, char hotkey) {
  auto button = std::make_unique<CTextButton>(TextDatabase().GetText(key), Font(font), 0);
  button->hotkey = hotkey;
  return button;
}

// The attribute of a court position 2..5 (diplomacy, stewardship, martial, intrigue); -1 for the rest.
int32_t PositionAttribute(uint32_t position) {
  // Indexed by position - 2: position 2 gives attribute 1, 3 gives 3, 4 gives 0 and 5 gives 2.
  // Position 6 lies past the table and gets -1, which callers take as "show no attribute".
  static constexpr int32_t attributes[] = {1, 3, 0, 2};
  return position >= 2 && position <= 5 ? attributes[position - 2] : -1;
}

}  // namespace

// --- CAppointRow ---

CAppointRow::CAppointRow(const CObjectId& character, uint32_t position)
    : CCharacterLabel(character), position(position) {}

int32_t CAppointRow::Draw(int32_t) {
  // The character is looked up again for each frame, so a row whose character can no longer be
  // found draws nothing.
  CCharacter* who = dynamic_cast<CCharacter*>(GetCharacter());
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (!who || !frame) return 0;
  const uint16_t colour = IsFlagSet() ? Yellow() : White();
  if (const auto& draw = GfxHooks().drawPortrait) draw(*who, frame, x + 16, y, 2);
  const CRect clip{0, 0, GetWidth() - 8, 5000};
  if (CFont* plain = Font(kFontProforma12))
    plain->DrawText(who->FormatFullName().c_str(), x + 56, y, frame, colour, &clip);
  const int32_t attribute = PositionAttribute(position);
  if (attribute >= 0)
    if (CFont* bold = Font(kFontProformaB12)) {
      // A hex escape runs on as long as hex digits follow. Y and W end it here, but a code letter
      // from A to F written directly after \xA7 would be swallowed into the number.
      const std::string line =
          FormatPattern("%s: \xA7Y%d\xA7W", {AttributeName(attribute), who->GetAttributes().Get(attribute)});
      bold->DrawText(line.c_str(), x + 56, y + 12, frame, colour);
    }
  return 0;
}

// --- CAppointList ---

CAppointList::CAppointList(CCountry& country, uint32_t position)
    : CCharacterScrollList(202, 466, false, 0), position_(position) {
  // A copy: appointing may change the court while the list is built.
  std::vector<CCharacter*> court;
  for (auto it = country.GetCourt().Begin(); !it.IsEnd(); it.PostIncrement()) court.push_back(it.GetElement());
  for (CCharacter* member : court) {
    if (!member || !member->IsAlive() || !member->IsAdult()) continue;
    // The present holder is offered again, but the holder of another post is not: for position 3,
    // a courtier and the man in position 3 pass, while the man in position 4 is left out.
    const uint32_t held = member->GetCourtPosition();
    if ((held == Court::Courtier || held == position) && member->CanHoldCourtPosition(position))
      AddTail(new CAppointRow(member->GetId(), position));
  }
  // Shown from its first row in the first frame, before any event has come.
  ScrollToTop();
  background_ = std::make_unique<CGraphicElement>("gfx\\interface\\court_bground_appoint.bmp");
  back_ = Button("BACK", kFontProformaB12, CourtKeyEscape);
}

// Defined here because the header only declares CTextButton, and unique_ptr needs the complete
// type to delete it.
CAppointList::~CAppointList() = default;

// A null row, a row that is no character label, or a label whose character is gone selects without
// posting anything.
void CAppointList::SetSelected(CTextWidget* row) {
  CCharacterScrollList::SetSelected(row);
  auto* label = dynamic_cast<CCharacterLabel*>(row);
  if (CCharacter* chosen = label ? dynamic_cast<CCharacter*>(label->GetCharacter()) : nullptr)
    chosen->PostChangeCourtPosition(position_);
}

// The rows see the event before BACK does. A selection is tested ahead of the base class's answer,
// so it ends the list with 1 whatever that answer was.
int CAppointList::HandleEvent(CQZEvent& event) {
  const int answer = CCharacterScrollList::HandleEvent(event);
  if (selected) return 1;
  if (answer != 0) return answer;
  const int backAnswer = back_->HandleEvent(event);
  if (back_->clicked) return 1;
  return backAnswer;
}

int32_t CAppointList::Draw(int32_t layer) {
  background_->Draw(layer);
  CCharacterScrollList::Draw(layer);
  // The height comes from the background's screen position, so SetPosition has to run before Draw;
  // the panel calls them in that order on each frame.
  back_->SetPosition(background_->GetWidth() / 2 - back_->GetWidth() / 2, background_->GetScreenPosition().y + 558);
  back_->Draw(0);
  return 0;
}

void CAppointList::SetPosition(int32_t px, int32_t py) {
  CCharacterScrollList::SetPosition(px, py);
  // The panel places the list at (x + 10, y + 60), which puts this background at (x, y + 22),
  // flush with the panel's left edge.
  background_->SetPosition(px - 10, py - 38);
}

// --- CCourtPanel ---

CCourtPanel::CCourtPanel(CPanelOwner* owner)
    : CInfoPanel(owner),
      background_(std::make_unique<CGraphicElement>("gfx\\interface\\court_bground.bmp")),
      icons_(std::make_unique<CGraphicElement>("gfx\\interface\\court_bground_icons.bmp")),
      back_(Button("BACK", kFontProformaB12, CourtKeyEscape)) {
  for (auto& button : appoint_) button = Button("APPOINT", kFontProforma12, char(CControl::NoHotkey));
}

CCourtPanel::~CCourtPanel() = default;

// Post 0 is position 2 and gives attribute 1; post 4 is position 6 and gives -1.
int32_t CCourtPanel::PostAttribute(int32_t post) { return PositionAttribute(PostPosition(post)); }

// A missing owner or player country ends like an empty post, so callers have just two cases to
// test: null and AnonymousSoldierId.
CCharacter* CCourtPanel::Councillor(int32_t post) const {
  const CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
  CCharacter* holder = player ? player->GetCourtPosition(PostPosition(post)) : nullptr;
  // A holder who died keeps the post until the day's step clears it; he shows as gone at once.
  return holder && holder->IsAlive() ? holder : CCharacter::FromObjectId(AnonymousSoldierId);
}

std::string CCourtPanel::HolderLine(int32_t post) const {
  const CCharacter* councillor = Councillor(post);
  if (!councillor || councillor->GetId() == AnonymousSoldierId) return TextDatabase().GetText("NONE_EMPLOYED");
  return "\xA7Y" + councillor->FormatFullName();
}

// Box and recorded id must change together. With a stale id, Draw would find a difference on each
// frame and rebuild without end. The boxes start at (100, 100), and Draw moves them to their rows.
void CCourtPanel::RebuildCouncillorBoxes() {
  for (int32_t post = 0; post < PostCount; ++post) {
    const CCharacter* councillor = Councillor(post);
    shown_[size_t(post)] = councillor ? councillor->GetId() : NullObjectId;
    // Without even the anonymous soldier the box stays empty.
    CListItems items;
    if (councillor) items.push_back(std::make_unique<CPortraitIcon>(councillor->GetId()));
    boxes_[size_t(post)] = std::make_unique<CListBox>(100, 100, 64, 64, std::move(items), 1, false);
  }
}

void CCourtPanel::Refresh() {
  CPanelOwner* owner = GetOwner();
  const CCountry* player = owner ? owner->GetPlayerCountry() : nullptr;
  if (owner && player) owner->SetPanelTitle(player->GetName());
  // An open candidate list does not outlive a refresh; the panel comes back with its posts.
  appointList_.reset();
  RebuildCouncillorBoxes();
}

int32_t CCourtPanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  changed_ = 0;
  const int32_t x = GetX(), y = GetY();
  background_->SetPosition(x, y + 24);
  background_->Draw(0);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CFont* title = Font(kFontLafayette30);
  CFont* bold = Font(kFontProformaB12);
  CFont* plain = Font(kFontProforma12);
  const CRect nameClip{0, 0, GetWidth() - 8, 5000};
  for (int32_t post = 0; post < PostCount; ++post) {
    // Rows stand 90 apart: post 0 at y + 76, post 4 at y + 436.
    const int32_t r = y + 76 + 90 * post;
    const CCharacter* councillor = Councillor(post);
    // A holder's death shows up here too: Councillor then returns the anonymous soldier, whose id
    // differs from the recorded one. The rebuild waits until after the loop, so this frame still
    // draws the old portrait beside the new name.
    if ((councillor ? councillor->GetId() : NullObjectId) != shown_[size_t(post)]) changed_ = 1;
    if (CListBox* box = boxes_[size_t(post)].get()) {
      box->SetPosition(x + 12, r);
      box->Draw(0);
    }
    // Without a frame image the portraits are still drawn, but the texts and the APPOINT buttons
    // are skipped.
    if (!frame) continue;
    if (title) title->DrawTextShadowed(CourtPositionName(PostPosition(post)), x + 78, r, frame, White());
    // This also guards the attribute lines below, which read the councillor without another null
    // test.
    const bool empty = !councillor || councillor->GetId() == AnonymousSoldierId;
    if (bold)
      bold->DrawTextShadowed(HolderLine(post).c_str(), x + 84, r + 24, frame, White(), empty ? nullptr : &nameClip);
    const int32_t attribute = PostAttribute(post);
    if (!empty && attribute >= 0) {
      if (plain) plain->DrawTextShadowed(AttributeName(attribute), x + 84, r + 38, frame, White());
      const std::string value = FormatPattern("\xA7Y%d\xA7W", {councillor->GetAttributes().Get(attribute)});
      if (title) title->DrawTextCentredShadowed(value.c_str(), x + 110, r + 52, frame, White());
    }
    appoint_[size_t(post)]->SetPosition(x + 158, r + 49);
    appoint_[size_t(post)]->Draw(layer);
  }
  // A post filled or emptied elsewhere shows its new holder from the next frame on.
  if (changed_) RebuildCouncillorBoxes();
  // The list replaces the icons and BACK, just as HandleEvent stops offering BACK while it is
  // open.
  if (appointList_) {
    appointList_->SetPosition(x + 10, y + 60);
    appointList_->Draw(layer);
  } else {
    icons_->SetPosition(x + 164, y + 54);
    icons_->Draw(0);
    back_->SetPosition(GetWidth() / 2 - back_->GetWidth() / 2, y + 590);
    back_->Draw(0);
  }
  // The leaf comes last, above the rest, at a fixed height that does not follow the panel's y.
  GetBottomLeaf().SetPosition(x, BottomLeafY);
  GetBottomLeaf().Draw(0);
  return 0;
}

int CCourtPanel::HandleEvent(CQZEvent& event) {
  if (appointList_) {
    const int answer = appointList_->HandleEvent(event);
    if (answer == 1) {
      // The list is destroyed here, after its own HandleEvent has returned. Dropping it from
      // within SetSelected would delete it while its code is still running.
      appointList_.reset();
      RebuildCouncillorBoxes();
      return 1;
    }
    return answer != 0 ? answer : CInfoPanel::HandleEvent(event);
  }
  int answer = 0;
  CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
  // The first button or box to answer ends the loop, so later posts do not see the event.
  for (int32_t post = 0; post < PostCount && answer == 0; ++post) {
    CTextButton& appoint = *appoint_[size_t(post)];
    answer = appoint.HandleEvent(event);
    if (appoint.clicked && player) appointList_ = std::make_unique<CAppointList>(*player, PostPosition(post));
    if (answer == 0 && boxes_[size_t(post)]) answer = boxes_[size_t(post)]->HandleEvent(event);
  }
  if (answer == 0) {
    answer = back_->HandleEvent(event);
    if (back_->clicked) {
      // After the switch the event goes no further, not even to the base class.
      if (CPanelOwner* owner = GetOwner()) owner->ShowPanel(CPanelOwner::CountryPanel, 1);
      return answer;
    }
  }
  return answer != 0 ? answer : CInfoPanel::HandleEvent(event);
}
