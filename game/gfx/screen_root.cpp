/*
 * Routes input and drawing for the whole screen among the windows, the buttons, the listeners and
 * the hooked subsystems. Handlers are offered an event in turn, and in general a non-zero answer
 * keeps it from those behind. Who takes part depends on state asked from the hooks at each call,
 * such as the front end, the report, a dialog or the chat entry. Draw picks its part by layer, and
 * its window pass leaves behind the coverage table that IsPointCovered reads later.
 */
#include "gfx/screen_root.h"

#include <cstdio>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "core/object_id.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "events/posting.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"
#include "gfx/handler_group.h"
#include "gfx/input_listener.h"
#include "gfx/input_translator.h"
#include "gfx/palette.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/window.h"

// The header only declares this type, so code that needs it complete, such as the root's
// destructor, has to stay below this line.
class CWindowGroup : public CHandlerGroup {};

namespace {

// The chain entries of the root: the column and the message log over the map, the interface buttons,
// the windows. The first also takes the animation tick.
constexpr int32_t kColumnPriority = 1000;
constexpr int32_t kButtonPriority = 2200;
constexpr int32_t kWindowPriority = 2500;
// Draw tells its entries apart by these numbers: it tests for the button layer, takes any other
// non-zero layer as the window pass and 0 as the column.
constexpr uint32_t kColumnLayer = 0;
constexpr uint32_t kButtonLayer = 4;
constexpr uint32_t kWindowLayer = 2;

constexpr uint32_t kTopSpeed = CGameClock::SpeedCount - 1;
// The waiting line is centred over the map, right of the column.
constexpr int32_t kWaitingLineY = 58;

bool IsRunningGame() { return EventHooks().IsGameRunning() && !IsFrontEndShown(); }

bool MainInterfaceExists() { return AskFlag(ScreenRootHooks().mainInterfaceExists); }

// The settings keep the chosen speed and the clock runs at it, so both are written together;
// whichever does not exist is passed over.
void WriteGameSpeed(uint32_t speed) {
  if (CSettings* settings = GetSettings()) settings->record.gameSpeed = speed;
  if (CGameClock* clock = GetGameClock()) clock->SetGameSpeed(speed);
}

}  // namespace

CScreenRoot::CScreenRoot() : windows_(std::make_unique<CWindowGroup>()), buttons_(std::make_unique<CHandlerGroup>()) {
  palette_ = ::GetPalette("topblob.act");
  LoadFrameImages();
  if (g_handlerChain) {
    g_handlerChain->Insert(this, kColumnPriority, kColumnLayer);
    g_handlerChain->Insert(this, kButtonPriority, kButtonLayer);
    g_handlerChain->Insert(this, kWindowPriority, kWindowLayer);
  }
  ResetCoverageTable();
  ReloadCursors();
}

CScreenRoot::~CScreenRoot() {
  ClearCursors();
  // The chain entries go before the pictures, because Draw uses the three column pictures without
  // a null check.
  if (g_handlerChain) g_handlerChain->Remove(this);
  top_.reset();
  middle_.reset();
  bottom_.reset();
  searchPanel_.reset();
  CloseAllWindows();
  listeners_.RemoveAll();
}

void CScreenRoot::LoadFrameImages() {
  top_ = std::make_unique<CGraphicElement>(TopPicture);
  bottom_ = std::make_unique<CGraphicElement>(BottomPicture);
  middle_ = std::make_unique<CGraphicElement>(MiddlePicture);
  const CScreenRootHooks& hooks = ScreenRootHooks();
  // The old panel is destroyed before a new one is made, and with an empty slot the root is left
  // without a panel.
  searchPanel_.reset();
  if (hooks.makeSearchPanel) searchPanel_ = hooks.makeSearchPanel();
}

void CScreenRoot::ReloadCursors() {
  // Clearing drops the pictures behind both stored cursor numbers, so the two are always loaded
  // and stored anew together.
  ClearCursors();
  inactiveCursor_ = AddCursor(InactiveCursorFile);
  activeCursor_ = AddCursor(ActiveCursorFile);
}

CHandlerGroup& CScreenRoot::GetWindows() { return *windows_; }

void CScreenRoot::AddWindow(CWindow* window) { windows_->Add(window); }
void CScreenRoot::AddWindowAtBack(CWindow* window) { windows_->AddHead(window); }
void CScreenRoot::RemoveWindow(CWindow* window) { windows_->Remove(window); }

void CScreenRoot::CloseAllWindows() {
  for (CHandlerGroup::Node* node = windows_->GetHeadNode(); node;) {
    // The next node is read first, since the current one may not outlive the removal of its
    // window.
    CHandlerGroup::Node* next = node->next;
    if (!node->deleted) windows_->COwningList::RemoveAndDelete(node->element);
    node = next;
  }
}

// Walks from the tail because the newest window lies in front. The first window hit decides, even
// when its text is null, so a window behind it never shows its text through.
const char* CScreenRoot::WindowRolloverText(const CPoint& point) {
  for (CHandlerGroup::Node* node = windows_->GetTailNode(); node; node = node->prev) {
    auto* window = dynamic_cast<CWindow*>(node->element);
    if (!node->deleted && window && window->HitTest(point.x, point.y)) return window->RolloverText(point);
  }
  return nullptr;
}

const char* CScreenRoot::WindowSecondRolloverText(const CPoint& point) {
  for (CHandlerGroup::Node* node = windows_->GetTailNode(); node; node = node->prev) {
    auto* window = dynamic_cast<CWindow*>(node->element);
    if (!node->deleted && window && window->HitTest(point.x, point.y)) return window->SecondRolloverText(point);
  }
  return nullptr;
}

void CScreenRoot::AddButton(CDrawable* button) { buttons_->Add(button); }
void CScreenRoot::RemoveButton(CDrawable* button) { buttons_->Remove(button); }

int32_t CScreenRoot::ButtonIdAt(int32_t x, int32_t y) {
  for (CHandlerGroup::Node* node = buttons_->GetHeadNode(); node; node = node->next) {
    auto* button = dynamic_cast<CControl*>(node->element);
    if (!node->deleted && button && button->HitTest(x, y)) return int32_t(button->id);
  }
  return -1;
}

void CScreenRoot::AddKeyListener(CInputListener* listener) { listeners_.AddTail(listener); }
void CScreenRoot::RemoveKeyListener(CInputListener* listener) { listeners_.Remove(listener); }

CPoint CScreenRoot::GetLeftColumnBottom() const {
  // Where the drawing puts it: under the top and middle pictures.
  return {0, top_->GetHeight() + middle_->GetHeight() + bottom_->GetHeight()};
}

// The row's spans are the stretches left uncovered, with both ends included and counted in half
// pixels. A span from 200 to 400 leaves x 100 to 200 open, while x 201 gives 402 and is covered
// unless another span holds it. An empty row has nothing left open.
bool CScreenRoot::IsPointCovered(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= GetScreenWidth() || y >= GetScreenHeight()) return false;
  const CCoverageTable* table = GetCoverageTable();
  const CCoverageTable::Row* row = table ? table->GetRow(y) : nullptr;
  if (!row) return false;  // no window pass has run over rows the table does not hold yet
  if (row->empty()) return true;
  for (const CCoverageSpan& span : *row)
    if (2 * x >= span.start && 2 * x <= span.end) return false;
  return true;
}

// Any other kind leaves the present cursor as it is.
void CScreenRoot::SetCursorKind(int32_t kind) {
  if (kind == 0) SetCursor(activeCursor_);
  if (kind == 1) SetCursor(inactiveCursor_);
}

int CScreenRoot::HandleEvent(CQZEvent& event) {
  const CScreenRootHooks& hooks = ScreenRootHooks();
  if (!IsRunningGame()) {
    // The front end's answer is ignored here, so the windows get the event in any case.
    OfferEvent(EventHooks().frontEndUpdate, event);
    return windows_->HandleEvent(event);
  }
  int r = MainInterfaceExists() ? OfferEvent(hooks.dialogInput, event) : 0;
  if (r == 0) r = windows_->HandleEvent(event);
  // With the report open the windows have still seen the event, but their answer is replaced by 0
  // and nothing behind them is offered it.
  if (AskFlag(hooks.reportOpen)) return 0;
  if (r != 0) return r;
  if ((r = DispatchChatInput(event)) != 0) return r;
  if ((r = OfferEvent(hooks.messageLogInput, event)) != 0) return r;
  return buttons_->HandleEvent(event);
}

int32_t CScreenRoot::HandleKeysAndMouse(CQZEvent& event) {
  const CScreenRootHooks& hooks = ScreenRootHooks();
  CEventHooks& events = EventHooks();
  const bool report = AskFlag(hooks.reportOpen);
  const bool running = events.IsGameRunning();
  int32_t r = 0;
  if (!report) r = OfferEvent(events.consoleInput, event);
  // An open menu gets whatever the console has not taken, and its answer is final: nothing below
  // sees the event.
  if (AskFlag(events.inGameMenuOpen)) {
    if (r == 0) return OfferEvent(events.inGameMenu, event);
  } else if (r == 0 && searchPanel_ && running && !AskFlag(hooks.chatEntryOpen) && hooks.searchPanelInput) {
    r = hooks.searchPanelInput(*searchPanel_, event);
  }

  if (r == 0 && (!running || IsFrontEndShown())) {
    // Only a 3 from the listeners stops the event here; other answers let it go on to the windows
    // and then the front end.
    if (OfferKeyListeners(event) == 3) return 3;
    if (const int answer = windows_->HandleEvent(event)) return answer;
    return OfferEvent(events.frontEndUpdate, event);
  }

  // Not tied to r, so the speed keys work even when an earlier handler has answered.
  if (ChangeGameSpeed(event)) return 3;
  const bool mainInterface = MainInterfaceExists();
  if (r == 0 && mainInterface) {
    r = OfferEvent(hooks.dialogInput, event);
    if (r == 0) r = OfferEvent(hooks.keysAndMouse, event);
  }
  if (!report) {
    if (r == 0) r = DispatchChatInput(event);
    if (r == 0) r = windows_->HandleEvent(event);
    if (r == 0 && !AskFlag(hooks.dialogOpen)) r = OfferEvent(hooks.messageLogInput, event);
    if (r == 0) r = buttons_->HandleEvent(event);
    if (mainInterface) {
      if (r != 0) return r;
      // A dialog keeps the event from the minimap as well as from the message log above.
      if (!AskFlag(hooks.dialogOpen)) r = OfferEvent(hooks.minimapInput, event);
    }
  } else if (r == 0) {
    // Under the report the chat, the message log, the buttons and the minimap are left out; the
    // windows still get their turn.
    r = windows_->HandleEvent(event);
  }
  if (r != 0) return r;
  if (const int32_t last = OfferKeyListeners(event)) return last;
  return OfferEvent(hooks.mapViewInput, event);
}

// A later listener overwrites an earlier answer: 1 followed by 0 gives 0, and the caller goes on
// to the map view.
int32_t CScreenRoot::OfferKeyListeners(CQZEvent& event) {
  int32_t answer = 0;
  CListWalk<CInputListener*> walk(listeners_);
  for (CList<CInputListener*>::Node* node = listeners_.GetHeadNode(); node; node = node->next) {
    if (node->deleted || !node->element) continue;
    answer = node->element->OnEvent(event);
    if (answer == 3) return 3;
  }
  return answer;
}

// Acts when the key is released with Ctrl held. The key also counts as used, with nothing changed,
// at either end of the range and on a machine that is neither host nor single player.
bool CScreenRoot::ChangeGameSpeed(CQZEvent& event) {
  if (event.GetType() != _CQZEVT_KEYUP_ || !InputState().ctrlDown) return false;
  auto* input = dynamic_cast<CInputEvent*>(&event);
  if (!input) return false;
  const uint32_t key = input->GetData().key;
  if (key != '+' && key != '-') return false;
  const CSettings* settings = GetSettings();
  const uint32_t speed = settings ? settings->record.gameSpeed : 0;
  const bool faster = key == '+';
  // The test for 0 also guards the subtraction below, where an unsigned 0 would wrap round to a
  // huge speed.
  if (!EventHooks().IsHostOrSinglePlayer() || (faster ? speed >= kTopSpeed : speed == 0)) return true;
  const uint32_t next = faster ? speed + 1 : speed - 1;
  WriteGameSpeed(next);
  char name[32];
  // A step up from 2 looks up the text GAMESPEED3.
  std::snprintf(name, sizeof name, "GAMESPEED%u", next);
  if (ScreenRootHooks().addMessageLogEntry) ScreenRootHooks().addMessageLogEntry(TextDatabase().GetText(name), -1, -1);
  return true;
}

// Answer 1 from the entry drops the line unsent and is passed on as 3. Other non-zero answers go
// back unchanged while the line is still being typed. Once it is finished, the text goes out to
// the players and the entry is deleted.
int32_t CScreenRoot::DispatchChatInput(CQZEvent& event) {
  const CScreenRootHooks& hooks = ScreenRootHooks();
  if (!AskFlag(hooks.chatEntryOpen)) return 0;
  const int answer = OfferEvent(hooks.chatEntryInput, event);
  if (answer == 0) return 0;
  if (answer == 1) {
    if (hooks.deleteChatEntry) hooks.deleteChatEntry();
    return 3;
  }
  if (!AskFlag(hooks.chatLineFinished)) return answer;
  if (hooks.restoreMessageLogVisibility) hooks.restoreMessageLogVisibility();
  // The text is copied out while the entry still exists; it is deleted only after the events are
  // made.
  const std::string text = hooks.chatText ? hooks.chatText() : std::string();
  const std::vector<CChatPeer> peers = hooks.sessionPlayers ? hooks.sessionPlayers() : std::vector<CChatPeer>{};
  // Every copy carries the sender's own number; receivers look the sender up in their session.
  uint32_t sender = 0;
  for (const CChatPeer& peer : peers)
    if (peer.local) sender = peer.playerNumber;
  // One event is made per receiver, carrying that receiver's country. The local player's copy is
  // queued whether or not it is marked as a recipient; with one local peer and two others, one of
  // them a recipient, one event is queued and one sent.
  for (const CChatPeer& peer : peers) {
    const CObjectId country(ObjectKind::Country, peer.countryId);
    if (peer.local)
      QueueEvent(std::make_unique<CChatEvent>(text.c_str(), sender, country));
    else if (peer.chatRecipient)
      SendEventOnly(std::make_unique<CChatEvent>(text.c_str(), sender, country));
  }
  if (hooks.deleteChatEntry) hooks.deleteChatEntry();
  return answer;
}

int32_t CScreenRoot::Draw(int32_t layer) {
  const CScreenRootHooks& hooks = ScreenRootHooks();
  if (IsFrontEndShown()) {
    ResetCoverageTable();
    windows_->DrawNewestFirst(layer);
    return 0;
  }
  if (!EventHooks().IsGameRunning()) return 0;
  // The help picture takes the place of every layer of the running game.
  if (AskFlag(hooks.hintPictureUp)) {
    if (hooks.drawHintPicture) hooks.drawHintPicture();
    return 0;
  }
  if (layer == int32_t(kButtonLayer)) {
    buttons_->Draw(layer);
    return 0;
  }
  if (layer != 0) {
    // The table must be emptied before the windows are drawn, or the spans of the last pass would
    // still count as covered.
    ResetCoverageTable();
    windows_->DrawNewestFirst(layer);
    if (searchPanel_ && hooks.drawSearchPanel) hooks.drawSearchPanel(*searchPanel_);
    return 0;
  }
  const CShellHooks& shell = ShellHooks();
  // The line shows only between the making of a multiplayer game and its start. With a screen 1000
  // wide and a column of 200 its centre would be at (1000 - 200) / 2 + 200 = 600.
  if (AskHook(shell.isMultiplayerGame) && AskHook(shell.gameExists) && !AskHook(shell.gameStarted)) {
    if (CFont* font = CFontRegistry::GetFont(kFontProformaB12))
      font->DrawTextCentredShadowed(TextDatabase().GetText("WAITING_FOR_PLAYERS"),
                                    (GetScreenWidth() - LeftColumnWidth) / 2 + LeftColumnWidth, kWaitingLineY,
                                    GetFrameImage(), 0xFFFF);
  }
  if (hooks.drawMessageLog) hooks.drawMessageLog(0);
  top_->SetPosition(0, 0);
  top_->Draw(0);
  // Each picture starts where the one above ends, so heights of 100 and 300 put the bottom one at
  // y 400. GetLeftColumnBottom adds up the same heights and has to match.
  middle_->SetPosition(0, top_->GetHeight());
  middle_->Draw(0);
  bottom_->SetPosition(0, top_->GetHeight() + middle_->GetHeight());
  bottom_->Draw(0);
  return 0;
}
