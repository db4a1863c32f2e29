/*
 * Shows the players whose connection has stalled and lets the local player wait, save and quit or,
 * as host, drop them; a separate control shows the lag of whoever plays a country. Open must come
 * first: it builds the buttons and list, records the stalled players and stops the clock, which
 * the destructor starts again. HandleEvent answers 1 once the dialog is finished, because the
 * stall ended or a choice was carried out. The session is asked for anew at each use and may be
 * null. Listed players are found again by id, as their index may have changed.
 */
#include "ui/player_drop_dialog.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/game.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "events/animation_tick_event.h"
#include "events/event_catalogue.h"
#include "events/game_clock.h"
#include "events/posting.h"
#include "events/value_event.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"

namespace {

constexpr int32_t TileSize = 16;
constexpr int32_t ButtonGap = 16;

// The cap keeps every loop over the records within MaxPlayers; no session counts as no records.
uint32_t RecordCount(const INetTransport* session) {
  return session ? std::min(session->PlayerCount(), INetTransport::MaxPlayers) : 0;
}

int32_t LocalIndex(const INetTransport& session) { return session.FindPlayer(session.OwnPlayerId()); }

}  // namespace

// --- A row ---

CPlayerDropRow::CPlayerDropRow(int32_t country, const std::string& name) : country(country), name(name) {}

int32_t CPlayerDropRow::Draw(int32_t) {
  CFont* font = CFontRegistry::GetFont(Font);
  if (!font || !target) return 0;
  // Centres the text in the row's height, whatever the font's own height.
  const int32_t top = y + (RowHeight - font->GetHeight()) / 2;
  font->DrawTextShadowed(name.c_str(), x + 56, top, target, FormColour(0xF6F6, 0x7B76), &clip);
  font->DrawTextRightShadowed(Mark, x + 140, top, target, FormColour(0xF800, 0x7C00), &clip);
  return 0;
}

// --- The dialog ---

CPlayerDropDialog::CPlayerDropDialog(SessionSource session, DestroyPlayer destroy)
    : session_(std::move(session)), destroy_(std::move(destroy)) {}

CPlayerDropDialog::~CPlayerDropDialog() {
  // The end of the game's last day would never pass again: the clock stays stopped there.
  CGameClock* clock = GetGameClock();
  // A zero end date means there is no last day to wait for, so the clock is resumed.
  const CDate end = GetScenarioEndDate();
  if (clock && (end.IsZero() || clock->GetDate()->ToDayNumber() < end.ToDayNumber())) clock->Resume();
}

bool CPlayerDropDialog::Open(uint32_t elapsed) {
  INetTransport* net = session_ ? session_() : nullptr;
  // Remembered for StillStalled, which ends the dialog when the number of records changes.
  playerCount_ = RecordCount(net);
  const int32_t count = int32_t(playerCount_);
  Create(nullptr, Width, 18 * count + 104, TileSize);
  header_ = TextDatabase().GetText("PLAYERLAG_HEADER");
  CFont* bold = CFontRegistry::GetFont(ButtonFont);
  drop_ = std::make_unique<CTextButton>(TextDatabase().GetText("BTN_DROPCONT"), bold, 0);
  save_ = std::make_unique<CTextButton>(TextDatabase().GetText("BTN_SAVEQUIT"), bold, 0);
  wait_ = std::make_unique<CTextButton>(TextDatabase().GetText("HOST_DROP_MSG_CLIENT_BTN2"), bold, 0);
  for (CTextButton* button : {drop_.get(), save_.get(), wait_.get()}) button->SetTarget(GetSurface());
  drop_->Disable();
  // One row less than there are records, since the local player is never listed: 4 records give
  // 54. The lower limit keeps an empty session from giving -18.
  list_ = std::make_unique<CScrollList>(Width - 40, std::max(18 * count - 18, 0), false, 0);
  list_->SetTarget(GetSurface());
  list_->SetPosition(20, 34);
  if (net) {
    const int32_t local = LocalIndex(*net);
    for (uint32_t i = 0; i < playerCount_; ++i) {
      const CNetPlayer& player = net->Player(i);
      // The lag is widened to 64 bits before elapsed is added, so a large sum can't wrap round and
      // pass for a short one.
      if (int32_t(i) == local || !player.active || int64_t(player.lag) + elapsed < StallTicks) continue;
      listed_[listedCount_++] = player;
      auto* row = new CPlayerDropRow(player.country, player.name.value_or(""));
      row->target = list_->GetTarget();
      list_->AddTail(row);
    }
  }
  list_->ScrollToTop();
  saveChosen_ = 0;
  openTime_ = 0;
  CScreenRoot* root = GetScreenRoot();
  // Without a screen root Open fails before it touches the clock; the buttons and list exist by
  // then all the same.
  if (!root) return false;
  root->AddWindow(this);
  if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
  return true;
}

bool CPlayerDropDialog::StillStalled() const {
  const INetTransport* net = session_ ? session_() : nullptr;
  return stalled && net && net->IsActive() && RecordCount(net) == playerCount_;
}

// Centred, from the bottom up: save-and-quit, drop-and-continue, wait; in the window's own coordinates.
void CPlayerDropDialog::PlaceButtons() {
  // In a window 158 high the lowest button ends at 142. If it is 20 high, the next one ends at
  // 106.
  int32_t bottom = GetHeight() - ButtonGap;
  for (CTextButton* button : {save_.get(), drop_.get(), wait_.get()}) {
    button->SetPosition((GetWidth() - button->GetWidth()) / 2, bottom - button->GetHeight());
    bottom -= button->GetHeight() + ButtonGap;
  }
}

// With the lag at 0 a player has to fall behind afresh before being listed again. A player who has
// left the session is passed over.
void CPlayerDropDialog::ResetListedLag() {
  INetTransport* net = session_ ? session_() : nullptr;
  if (!net) return;
  for (uint32_t i = 0; i < listedCount_; ++i) {
    const int32_t index = net->FindPlayer(listed_[i].id);
    if (index >= 0) net->Player(uint32_t(index)).lag = 0;
  }
}

int CPlayerDropDialog::HandleEvent(CQZEvent& event) {
  if (!drop_) return 1;
  // The buttons must stand in their places before they are tested against the pointer, as an event
  // can come before the first draw.
  PlaceButtons();
  INetTransport* net = session_ ? session_() : nullptr;
  if (const auto* tick = dynamic_cast<const CAnimationTickEvent*>(&event)) {
    openTime_ += int32_t(tick->GetData().elapsedTicks);
    // Judged again at each tick, so the button follows a change of host in either direction.
    if (openTime_ >= DropDelayTicks && net && net->IsHost())
      drop_->Enable();
    else
      drop_->Disable();
  }
  if (!StillStalled()) {
    ResetListedLag();
    return 1;
  }
  // Reached with the event after the click on save and quit, so the save request is already set
  // when the winner event goes out.
  if (saveChosen_) {
    auto winner = std::make_unique<CValueEvent>(_CQZEVT_GAME_WINNER_, BroadcastObjectId);
    winner->GetData().value = uint32_t(-1);
    BroadcastEvent(std::move(winner));
    return 1;
  }
  // The buttons' positions count from the window's corner, so the event is shifted for them. It
  // must be shifted back before the base class sees it.
  EnterLocalCoordinates(event);
  // At most one button answers: a later one gets the event only if those before it gave 0.
  const int saveAnswer = save_->HandleEvent(event);
  const int dropAnswer = saveAnswer ? 0 : drop_->HandleEvent(event);
  const int waitAnswer = saveAnswer || dropAnswer ? 0 : wait_->HandleEvent(event);
  LeaveLocalCoordinates(event);
  if (saveAnswer) {
    if (save_->clicked) {
      char name[64];
      const CGameClock* clock = GetGameClock();
      // The year makes the name, so 1450 gives playerdrop1450.qzg and a second save in that year
      // has the same name. The longest number still fits the 64 characters.
      std::snprintf(name, sizeof name, "scenarios\\save games\\playerdrop%d.qzg",
                    clock ? int(clock->GetDate()->year) : 0);
      if (CGame* game = GetGame()) {
        game->SetFileName(name);
        game->saveRequested = 1;
      }
      saveChosen_ = 1;
    }
    return 3;
  }
  if (dropAnswer) {
    // A button may take an event without being clicked, such as a press; the dialog then stays
    // open.
    if (!drop_->clicked) return 3;
    for (uint32_t i = 0; i < listedCount_; ++i) {
      if (destroy_) destroy_(listed_[i].id);
      // Looked up only after destroy_ has run, which may already have removed the record. One that
      // is still there is made inactive, so Open won't list it again.
      const int32_t index = net ? net->FindPlayer(listed_[i].id) : -1;
      if (index >= 0) net->Player(uint32_t(index)).active = 0;
    }
    ResetListedLag();
    return 1;
  }
  if (waitAnswer) {
    if (!wait_->clicked) return 3;
    ResetListedLag();
    return 1;
  }
  return CWindow::HandleEvent(event);
}

int32_t CPlayerDropDialog::Draw(int32_t layer) {
  // A dialog whose stall has ended vanishes at once, even before the next event closes it.
  if (!drop_ || !StillStalled()) return 0;
  PlaceButtons();
  // The frame comes first, as the header, list and buttons are drawn over it on the window's own
  // surface. CWindow::Draw follows when that surface is complete.
  RenderFrame();
  CDrawImage* surface = GetSurface();
  if (CFont* font = CFontRegistry::GetFont(HeaderFont))
    font->DrawTextCentredShadowed(header_.c_str(), GetWidth() / 2, 8, surface, 0xFFFF);
  list_->Draw(0);
  for (CTextButton* button : {drop_.get(), save_.get(), wait_.get()}) button->Draw(0);
  return CWindow::Draw(layer);
}

// --- The lag meter ---

CLagMeter::CLagMeter(const char* fileName, int32_t country, SessionSource session)
    : CControl(fileName, 0, char(NoHotkey)),
      country(country),
      session_(std::move(session)),
      dots_(std::make_unique<CGraphicElement>(DotPicture)) {
  dots_->SetFrameCount(5);
}

CLagMeter::~CLagMeter() = default;

// Dots and frame fall together as the lag grows: 45 gives step 2, so three dots of frame 2. Above
// the limit there are none, and Draw writes a word instead.
CLagMeter::Dots CLagMeter::DotsFor(int32_t lag) {
  if (lag > LaggingAbove) return {0, 0};
  const int32_t step = std::max(lag - 1, 0) / 20;  // 0..20 -> 0, 21..40 -> 1, ...
  return {5 - step, 4 - step};
}

int32_t CLagMeter::Draw(int32_t layer) {
  meterDisabled ? ShowDisabled() : ShowUp();
  // Cleared at each draw, so the values tell only what this draw showed.
  shownDots = {0, 0};
  shownLagging = false;
  const int32_t anchorX = GetX() + GetWidth() / 2;
  const int32_t anchorY = GetY() + CGraphicElement::GetHeight();
  CImageBase* target = GetTarget() ? GetTarget() : GetFrameImage();
  CFont* font = CFontRegistry::GetFont("gfx\\fonts\\proformaB12.bmp");
  INetTransport* net = session_ ? session_() : nullptr;
  bool played = false;
  if (net) {
    const int32_t local = net->FindPlayer(net->OwnPlayerId());
    for (uint32_t i = 0; i < RecordCount(net); ++i) {
      const CNetPlayer& player = net->Player(i);
      // The local player's own record is passed over, so a country only they play gets neither
      // dots nor grey.
      if (int32_t(i) == local || player.country != country) continue;
      played = true;
      ShowDisabled();
      if (player.lag <= LaggingAbove) {
        shownDots = DotsFor(player.lag);
        const int32_t dotWidth = dots_->GetWidth();
        // Centres the dots on the picture: five dots 8 wide start 20 left of its middle.
        int32_t x = anchorX - shownDots.count * dotWidth / 2;
        dots_->SetTarget(target);
        dots_->SetFrame(shownDots.frame);
        for (int32_t d = 0; d < shownDots.count; ++d, x += dotWidth) {
          dots_->SetPosition(x, anchorY - dots_->GetHeight() / 2);
          dots_->Draw(layer);
        }
      } else {
        shownLagging = true;
        if (font) font->DrawTextCentredShadowed("Lagging", anchorX, GetY() - 12, target, FormColour(0xF800, 0x7C00));
      }
    }
  }
  // The picture is drawn after the loop, which may have switched it to the disabled one.
  CControl::Draw(layer);
  if (font) {
    // A played or disabled country is grey even under the pointer.
    const uint16_t colour = played || meterDisabled ? FormColour(0x8410, 0x4210)
                            : hover || IsDown()     ? FormColour(0xFFE0, 0x7FE0)
                                                    : FormColour(0xFFFF, 0x7FFF);
    // A negative country is raised to 0, as it would otherwise turn into a huge unsigned number.
    font->DrawTextCentredShadowed(GetCountryName(uint32_t(std::max(country, 0))), anchorX, anchorY + 3, target, colour);
  }
  return 0;
}
