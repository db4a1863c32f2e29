/*
 * Runs the window that shows advice one page at a time and can cover the screen with a help
 * picture. The settings record carries the page number from one window to the next: NextHint and
 * PreviousHint take it from there, fill a new text list and store the number to go on from.
 * Whether a window is open and whether the picture is up are kept in file-wide variables, which
 * the slots filled at the end read for the main interface and the screen root. The constructor
 * sets this state up, the destructor clears it and saves the settings.
 */
#include "ui/windows/hint_window.h"

#include <cstring>
#include <string>

#include "app/game_hooks.h"
#include "app/shell.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/screen_root.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "ui/main_interface.h"

namespace {

constexpr const char* ButtonFont = "gfx\\fonts\\proforma12.bmp";
constexpr const char* HeaderFont = "gfx\\fonts\\proformaB12.bmp";
constexpr char EnterKey = 13;

// Kept outside the window because the slots are asked when there may be no window; the constructor
// and destructor keep them in step with it.
bool g_open = false;
bool g_fullScreenHelp = false;
std::unique_ptr<CGraphicElement> g_fullScreenPicture;

// The record the pages are counted in; without a settings object a record of this file's own.
CSettingsRecord& Record() {
  // Static, so without settings the page count still carries over from one window to the next
  // while the program runs.
  static CSettingsRecord spare;
  CSettings* settings = GetSettings();
  return settings ? settings->record : spare;
}

// The page's text, or null for a page the language files do not define.
const char* PageText(int32_t page) {
  const std::string key = "HINT_" + std::to_string(page);
  const char* text = TextDatabase().GetText(key.c_str());
  if (!text || !*text || std::strcmp(text, CTextDatabase::UnknownText) == 0) return nullptr;
  return text;
}

struct CPlace {
  int32_t x, y;
};
// Measured from the window's top left corner; PlaceControls adds the window's own position where
// screen places are needed.
constexpr CPlace HelpPlace{16, 16}, TextPlace{344, 386}, HeaderPlace{344, 368}, NextPlace{588, 472},
    PreviousPlace{496, 472}, MorePlace{228, 546}, ClosePlace{348, 546}, BoxPlace{16, 536};

}  // namespace

CHintWindow::CHintWindow() {
  // Two pixels from the right edge: on a 1024-wide screen x is 1024 - 2 - 672 = 350.
  CPoint at{CDisplayManager::GetScreenWidth() - 2 - Width, 128};
  Create(&at, Width, Height, FrameTiles);
  CFont* font = CFontRegistry::GetFont(ButtonFont);
  checkBox_ = std::make_unique<CControl>(CheckBoxPicture, 0, char(CControl::NoHotkey));
  checkBox_->momentary = 0;
  close_ = std::make_unique<CTextButton>(TextDatabase().GetText("HINT_BTN_CLOSE"), font, 100);
  close_->hotkey = EnterKey;
  more_ = std::make_unique<CTextButton>(TextDatabase().GetText("HINT_BTN_MORE"), font, 100);
  next_ = std::make_unique<CTextButton>(TextDatabase().GetText("HINT_BTN_NEXT"), font, 0);
  previous_ = std::make_unique<CTextButton>(TextDatabase().GetText("HINT_BTN_PREVIOUS"), font, 0);
  for (CControl* control : {checkBox_.get(), static_cast<CControl*>(close_.get()), static_cast<CControl*>(more_.get()),
                            static_cast<CControl*>(next_.get()), static_cast<CControl*>(previous_.get())})
    control->SetTarget(GetSurface());
  // The record is read here and written back only by the destructor, so a change made to
  // hintsShown while the window is open is lost.
  if (Record().hintsShown) checkBox_->SetDown();
  // NextHint must find this true, or it would skip ahead by two. With hintPage at 5 the window
  // opens on page 5 and leaves 6.
  lastForward_ = true;
  NextHint();
  help_ = std::make_unique<CGraphicElement>(HelpPicture);
  help_->SetTarget(GetSurface());
  g_fullScreenHelp = false;
  g_open = true;
  g_fullScreenPicture = std::make_unique<CGraphicElement>(FullScreenPicture);
  if (CScreenRoot* root = GetScreenRoot()) root->AddWindow(this);
  // Has to come before PlaceControls, which adds GetX and GetY to each control's place.
  SetPosition(CDisplayManager::GetScreenWidth() - 2 - GetWidth(), 128);
  PlaceControls(true);
}

CHintWindow::~CHintWindow() {
  g_open = false;
  // The picture goes with the window: nothing may go on drawing it.
  g_fullScreenHelp = false;
  // The save that follows also stores hintPage, which page turns change in memory only.
  Record().hintsShown = checkBox_->IsDown() ? 1 : 0;
  if (CSettings* settings = GetSettings()) settings->Save();
  g_fullScreenPicture.reset();
}

bool CHintWindow::IsOpen() { return g_open; }
bool CHintWindow::IsFullScreenHelpShown() { return g_fullScreenHelp; }

void CHintWindow::DrawFullScreenHelp() {
  if (!g_fullScreenPicture) return;
  // The frame image is fetched at each draw rather than kept, so the picture goes to the current
  // one.
  g_fullScreenPicture->SetTarget(CDisplayManager::GetFrameImage());
  g_fullScreenPicture->SetPosition(0, 0);
  g_fullScreenPicture->Draw(0);
}

// Each page gets a new list and the old one is deleted, so a pointer from GetPageText is good only
// until the next page turn.
void CHintWindow::NewPageText() {
  pageText_ = std::make_unique<CScrollList>(296, 94, false, 0);
  pageText_->SetTarget(GetSurface());
  pageText_->font = CFontRegistry::GetFont(ButtonFont);
  pageText_->colour = 0xFFFF;
  pageText_->SetPosition(TextPlace.x, TextPlace.y);
}

int CHintWindow::NextHint() {
  NewPageText();
  CSettingsRecord& record = Record();
  // The record comes from a file: a page far out of range starts again at the first.
  int32_t page = record.hintPage <= uint32_t(MaxPage) ? int32_t(record.hintPage) : 1;
  // After a step back the record holds the page below the one shown. With page 5 shown it is 4,
  // and 4 + 2 gives 6.
  if (!lastForward_) page += 2;
  const char* text = PageText(page);
  // A gap ends the round: if page 8 has no text, page 7 is followed by 1 even when page 9 exists.
  if (!text) {
    page = 1;
    text = PageText(1);
  }
  page_ = page;
  record.hintPage = uint32_t(page + 1);
  pageText_->AddText(text ? text : "");
  lastForward_ = true;
  return 3;
}

int CHintWindow::PreviousHint() {
  NewPageText();
  CSettingsRecord& record = Record();
  // The limit is higher than in NextHint because going forward can leave a number above MaxPage:
  // page 100 leaves 101, and 101 - 2 is 99.
  int32_t page = record.hintPage <= uint32_t(MaxPage) + 2 ? int32_t(record.hintPage) : MaxPage;
  // After a step forward the record is one above the page shown: page 5 leaves 6, and 6 - 2 gives
  // 4.
  if (lastForward_) page -= 2;
  // From page 1 the sum is 2 - 2 = 0, which becomes 100; with twelve pages defined the search
  // below then stops at 12.
  if (page < 1 || page > MaxPage) page = MaxPage;
  // Down from the page, then round from the last page; with no page at all the first page's place.
  int32_t shown = 0;
  for (int32_t p = page; p >= 1 && shown == 0; --p)
    if (PageText(p)) shown = p;
  for (int32_t p = MaxPage; p > page && shown == 0; --p)
    if (PageText(p)) shown = p;
  if (shown == 0) shown = 1;
  const char* text = PageText(shown);
  page_ = shown;
  // Page 1 leaves 0 here. Another step back turns that into 100, while a step forward makes it 2.
  record.hintPage = uint32_t(shown - 1);
  pageText_->AddText(text ? text : "");
  lastForward_ = false;
  return 3;
}

// A control has one position for two uses: drawing on the window's surface needs places inside the
// window, mouse events need places on the screen. Draw therefore switches to the first and back
// again.
void CHintWindow::PlaceControls(bool onScreen) {
  const int32_t dx = onScreen ? GetX() : 0, dy = onScreen ? GetY() : 0;
  const std::pair<CControl*, CPlace> places[] = {{next_.get(), NextPlace},   {previous_.get(), PreviousPlace},
                                                 {more_.get(), MorePlace},   {close_.get(), ClosePlace},
                                                 {checkBox_.get(), BoxPlace}};
  for (const auto& [control, place] : places) control->SetPosition(place.x + dx, place.y + dy);
}

int CHintWindow::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  if (g_fullScreenHelp) {
    // The picture closes when a button or key is released. The press is taken below without
    // closing it, and neither reaches the controls hidden underneath.
    if (type == _CQZEVT_MOUSELBUP_ || type == _CQZEVT_MOUSELBDOUBLECLICK_ || type == _CQZEVT_KEYUP_) {
      g_fullScreenHelp = false;
      return 3;
    }
    return type == _CQZEVT_MOUSELBDOWN_ ? 3 : 0;
  }
  // Done at each event, so the controls follow the window if it has moved.
  PlaceControls(true);
  if (const int answer = next_->HandleEvent(event); answer != 0 && next_->clicked) return NextHint();
  if (const int answer = previous_->HandleEvent(event); answer != 0 && previous_->clicked) return PreviousHint();
  if (const int answer = close_->HandleEvent(event); answer != 0 && close_->clicked) return 1;
  checkBox_->HandleEvent(event);
  // Only sets the flag; from the next event on, the branch at the top takes over.
  if (const int answer = more_->HandleEvent(event); answer != 0 && more_->clicked) g_fullScreenHelp = true;
  return CWindow::HandleEvent(event);
}

int32_t CHintWindow::Draw(int32_t layer) {
  // Comes first, since the controls and text are drawn over the frame.
  RenderFrame();
  if (g_fullScreenHelp) {
    DrawFullScreenHelp();
    return 0;
  }
  CDrawImage* surface = GetSurface();
  help_->SetPosition(HelpPlace.x, HelpPlace.y);
  help_->Draw(0);
  PlaceControls(false);
  for (CControl* control : {static_cast<CControl*>(next_.get()), static_cast<CControl*>(previous_.get()),
                            static_cast<CControl*>(more_.get()), static_cast<CControl*>(close_.get()), checkBox_.get()})
    control->Draw(0);
  // Left at window places, the buttons would miss the mouse until placed again.
  PlaceControls(true);
  pageText_->Draw(0);
  if (CFont* bold = CFontRegistry::GetFont(HeaderFont)) {
    const std::string header = FormatPattern(TextDatabase().GetText("HINT_HEADER"), {page_});
    bold->DrawTextShadowed(header.c_str(), HeaderPlace.x, HeaderPlace.y, surface, FormColour(0xF6F6, 0x7B76));
  }
  if (CFont* font = CFontRegistry::GetFont(ButtonFont))
    font->DrawText(TextDatabase().GetText("HINT_SHOWHINTS"), BoxPlace.x + checkBox_->GetWidth() + 6, BoxPlace.y + 2,
                   surface, 0xFFFF);
  return CWindow::Draw(layer);
}

void FillHintWindowSlots() {
  GameHooks().openHintWindow = [] {
    // A second window would free the full-screen picture the first one draws.
    if (g_open || !GetScreenRoot()) return;
    new CHintWindow();  // the screen root owns it
  };
  CMainInterfaceHooks& main = MainInterfaceHooks();
  // These functions capture nothing and read only file-wide state, so they can be called before a
  // window opens and after it has gone.
  main.hintWindowOpen = [] { return g_open; };
  main.hintFullScreen = [] { return g_fullScreenHelp; };
  CScreenRootHooks& root = ScreenRootHooks();
  root.hintPictureUp = [] { return g_fullScreenHelp; };
  root.drawHintPicture = [] { CHintWindow::DrawFullScreenHelp(); };
}
