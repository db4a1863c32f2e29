/*
 * Shows the game's messages as word-wrapped rows in a strip at the foot of the screen and takes
 * the clicks on them. The data sits in two parallel lists, the entries and the row widgets that
 * point to them, so both grow at the tail and shrink at the head together. Text is wrapped once
 * when its row is made; a double click on the row uses the entry's targets to move the map or open
 * a panel. One global log is replaced at each load, and the hooks look it up at call time.
 */
#include "ui/message_log.h"

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "core/logs.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/gfx_hooks.h"
#include "gfx/handler_group.h"
#include "gfx/rect.h"
#include "gfx/screen_root.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/scroll_list.h"
#include "gfx/window.h"
#include "ui/main_interface.h"
#include "ui/message_settings.h"
#include "ui/ui_hooks.h"

namespace {

std::unique_ptr<CMessageLog> g_log;

constexpr const char* Indent = "    ";

bool CoveredByWindow(int32_t x, int32_t y) {
  CScreenRoot* root = GetScreenRoot();
  if (!root) return false;
  for (auto* node = root->GetWindows().GetHeadNode(); node; node = node->next)
    if (auto* window = dynamic_cast<CWindow*>(node->element); window && !node->deleted && window->HitTest(x, y))
      return true;
  return false;
}

}  // namespace

// --- A line ---

CMessageLogLine::CMessageLogLine(CFont* lineFont, const char* text, int32_t width)
    : maxWidth(width - TextIndent), font(lineFont) {
  std::string line, word;
  auto place = [&] {
    if (word.empty()) return;
    // The comparison is strict, and a word followed by a blank is measured with it: with maxWidth
    // 300 a line of 280 takes a word of 19 but not one of 20. An over-wide first word also gets
    // the indent, though no empty line before it.
    if (font->GetTextWidth(line.c_str()) + font->GetTextWidth(word.c_str()) < maxWidth) {
      line += word;
    } else {
      if (!line.empty()) lines.push_back(line);
      line = Indent + word;
    }
    word.clear();
  };
  auto endLine = [&] {
    place();
    // CR LF makes one break, because the second character finds nothing to push; blank lines
    // vanish the same way.
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == '\r' || *c == '\n') {
      endLine();
    } else {
      word += *c;
      if (*c == ' ') place();
    }
  }
  // Flushes the last word when no blank follows it. Null or empty text leaves no lines and a
  // height of 0.
  endLine();
}

int32_t CMessageLogLine::GetHeight() { return int32_t(lines.size()) * (font->GetHeight() + 1); }

bool CMessageLogLine::Inside(int32_t px, int32_t py) {
  return px >= x && px < x + maxWidth + TextIndent && py >= y && py < y + GetHeight();
}

int32_t CMessageLogLine::Draw(int32_t) {
  if (!target) return 0;
  const bool targeted = entry && (entry->firstTarget != -1 || entry->secondTarget != -1);
  const uint16_t colour = flag && targeted ? FormColour(0xFFFF, 0x7FFF) : FormColour(0xF6F6, 0x7B76);
  int32_t lineY = y;
  for (const std::string& line : lines) {
    font->DrawText(line.c_str(), x + TextIndent, lineY, target, colour);
    lineY += font->GetHeight() + 1;
  }
  return 0;
}

int CMessageLogLine::HandleEvent(CQZEvent& event) {
  int32_t px = 0, py = 0;
  if (!InputEventPoint(event, px, py) || !Inside(px, py)) return 0;
  switch (event.GetType()) {
    case _CQZEVT_MOUSERBUP_:
      if (messageType != -1) OpenMessageSetupPopup(uint32_t(messageType), px, py);
      return 3;
    case _CQZEVT_MOUSELBUP_:
      return 3;
    case _CQZEVT_MOUSELBDOUBLECLICK_: {
      if (!entry) return 3;
      const CGfxHooks& hooks = GfxHooks();
      // The two targets are independent: an entry with both moves the map and opens the panel.
      if (entry->firstTarget != -1) {
        if (hooks.provinceCentre && hooks.setMapScroll) {
          const CPoint centre = hooks.provinceCentre(uint32_t(entry->firstTarget));
          hooks.setMapScroll(centre.x, centre.y);
        }
        if (hooks.invalidateMap) hooks.invalidateMap();
      }
      if (entry->secondTarget != -1)
        if (CMainInterface* main = GetMainInterface()) main->ShowPanel(entry->secondTarget, 1);
      return 3;
    }
    default:
      return 0;
  }
}

// --- The log ---

CMessageLog::CMessageLog() : CDrawable("messagelog") {
  const int32_t h = CFontRegistry::GetFont(CMessageLogLine::FontFile)->GetHeight();
  // LeftEdge, called below, reads lineHeight_; left at 0 it would give edge 0 on a screen 768 high
  // instead of 244.
  lineHeight_ = h;
  stripHeight_ = 5 * h + CFontRegistry::GetFont(BoldFont)->GetHeight();
  toggle_ = std::make_unique<CControl>(TogglePicture, 0, ToggleKey);
  toggle_->momentary = 0;
  const int32_t left = LeftEdge();
  const int32_t width = GetScreenWidth() - (left == 0 ? 40 : 284);
  list_ = std::make_unique<CScrollList>(width, 5 * h, true, 0);
  list_->SetPosition(left + 8, GetScreenHeight() - 7 * h + h / 2);
}

CMessageLog::~CMessageLog() = default;

int32_t CMessageLog::LeftEdge() const {
  const int32_t h = lineHeight_;
  // With h = 12 the strip needs 84 - 6 = 78 rows beyond 768: a screen height of 845 leaves 77 and
  // shifts it by 244, 846 leaves 78 and does not.
  return GetScreenHeight() - 768 < 7 * h - h / 2 ? 244 : 0;
}

int32_t CMessageLog::GetWidth() { return GetScreenWidth() - LeftEdge(); }

void CMessageLog::AddEntry(std::unique_ptr<CMessageLogEntry> entry, int32_t messageType) {
  if (!entry) return;
  LogHistory("%s", entry->text.c_str());
  if (const auto& history = UiHooks().addReportHistoryLine) history(entry->text.c_str());
  auto* line = new CMessageLogLine(CFontRegistry::GetFont(CMessageLogLine::FontFile), entry->text.c_str(),
                                   GetScreenWidth() - 284);
  line->messageType = messageType;
  // Taken before the move below, which leaves the local pointer null; the entry itself stays at
  // the same address until RemoveOldest pops it or the log goes.
  line->entry = entry.get();
  line->target = list_->GetTarget();
  entries_.push_back(std::move(entry));
  list_->AddTail(line);
  for (int i = 0; i < 5; ++i) list_->ScrollDownOneLine();
}

void CMessageLog::RemoveOldest() {
  if (entries_.empty()) return;
  if (CScrollList::Position node = list_->GetHeadNode()) {
    CTextWidget* row = node->element;
    // The row is unlinked and deleted before its entry goes, since it holds a raw pointer to it.
    list_->RemoveNode(CScrollList::Iterator(node));
    delete row;
  }
  entries_.pop_front();
}

// x is ignored, so the full screen width counts, also left of the strip. The 16 matches the top
// that Draw uses: screen height 768 and strip 72 give y >= 680.
bool CMessageLog::Contains(int32_t, int32_t y) const { return shown_ && y >= GetScreenHeight() - stripHeight_ - 16; }

void CMessageLog::HideForChat() {
  // One state is saved: a second call before RestoreVisibility would store the hidden one.
  savedShown_ = shown_;
  shown_ = 0;
}

int CMessageLog::HandleEvent(CQZEvent& event) {
  // The strip is offered input before the windows, but a window standing over it (a box, the setup
  // window opened from a line) keeps the clicks on itself.
  int32_t px = 0, py = 0;
  // Key releases skip the test, so the toggle's key works with the pointer over a window.
  if (InputEventPoint(event, px, py) && event.GetType() != _CQZEVT_KEYUP_ && CoveredByWindow(px, py)) return 0;
  if (toggle_->HandleEvent(event) == 3) {
    shown_ = toggle_->IsDown() ? 0 : 1;
    return 3;
  }
  return shown_ ? list_->HandleEvent(event) : 0;
}

int32_t CMessageLog::Draw(int32_t layer) {
  if (layer != 0) return 0;
  const int32_t left = LeftEdge();
  const int32_t w = GetScreenWidth(), h = GetScreenHeight();
  CDrawImage* frame = GetFrameImage();
  toggle_->SetTarget(frame);
  toggle_->SetPosition(left, h - toggle_->GetHeight());
  if (shown_) {
    toggle_->SetPosition(left, h - stripHeight_ - 15);
    if (frame) {
      frame->HalveRect(CRect{left, h - stripHeight_ - 16, w, h});
      list_->SetTarget(frame);
      list_->Draw(0);
      frame->penColour = FormColour(0x8410, 0x4210);
      frame->DrawBlendedLine(left, h - stripHeight_ - 16, w, h - stripHeight_ - 16);
    }
  }
  toggle_->Draw(0);
  return 0;
}

// --- The one log ---

CMessageLog* GetMessageLog() { return g_log.get(); }

void CreateMessageLog() {
  // Without this reset the new log would be built while the old one still existed, as the
  // assignment evaluates its right side first.
  g_log.reset();
  g_log = std::make_unique<CMessageLog>();
}

void DeleteMessageLog() { g_log.reset(); }

void FillMessageLogSlots() {
  GameHooks().createMessageLog = CreateMessageLog;
  ShellHooks().deleteMessageLog = DeleteMessageLog;
  CScreenRootHooks& root = ScreenRootHooks();
  root.messageLogInput = [](CQZEvent& event) { return g_log ? g_log->HandleEvent(event) : 0; };
  root.drawMessageLog = [](int32_t layer) {
    if (g_log) g_log->Draw(layer);
  };
  root.addMessageLogEntry = [](const char* text, int32_t first, int32_t second) {
    if (!g_log) return;
    auto entry = std::make_unique<CMessageLogEntry>(text);
    entry->firstTarget = first;
    entry->secondTarget = second;
    g_log->AddEntry(std::move(entry), -1);
  };
  root.restoreMessageLogVisibility = [] {
    if (g_log) g_log->RestoreVisibility();
  };
  CMainInterfaceHooks& main = MainInterfaceHooks();
  main.trimMessageLog = [] {
    // Drops one entry per call, so a log of 103 needs three calls to get back to 100.
    if (g_log && g_log->Count() > CMessageLog::KeptEntries) g_log->RemoveOldest();
  };
  main.messageLogContains = [](int32_t x, int32_t y) { return g_log && g_log->Contains(x, y); };
}
