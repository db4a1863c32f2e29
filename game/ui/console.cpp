/*
 * Keeps the current console, edits its input line from key releases, stores the history and paints
 * both over the frame. Events come through the hook into HandleInput, where Enter runs the line as
 * a command. Such a command can start a new game and so replace the console while its own method
 * is still on the stack; g_executing and g_replaced keep the old one alive until that call is
 * over. Typed lines and output share one history, with the newest at slot 0.
 */
#include "ui/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/qz_event.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/image_lock.h"
#include "gfx/input_translator.h"

namespace {

constexpr size_t PrintBufferSize = 1024;
constexpr uint16_t CursorColour = 0xF81F;
constexpr int32_t CursorSize = 8;
constexpr int32_t Backspace = 8, Enter = 13;

std::unique_ptr<CConsole> g_console;
// The console whose command runs now, and the one a game initialisation replaced while it ran: that
// one stays until its command has returned.
CConsole* g_executing = nullptr;
std::unique_ptr<CConsole> g_replaced;

// The codes 40 to 47 are the characters ( ) * + , - . and /.
bool IsTypable(int32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || (c >= 40 && c <= 47);
}

void MakeConsole() {
  // If one command initialises the game twice, the first call moves the running console into
  // g_replaced. The second finds a current console that is not running and simply destroys it,
  // leaving g_replaced alone.
  if (g_executing == nullptr) g_replaced.reset();
  auto fresh = std::make_unique<CConsole>();
  if (g_console && g_console.get() == g_executing) g_replaced = std::move(g_console);
  g_console = std::move(fresh);
}

}  // namespace

CConsole* GetConsole() { return g_console.get(); }

CConsole::CConsole() : CNamedObject("console"), font(CFontRegistry::GetFont(FontName)) {}

CConsole::~CConsole() {
  for (CLine& line : history_) delete[] line.text;
}

// An unused or invalid slot gives an empty string, so callers need no null check.
const char* CConsole::GetLine(int32_t slot) const {
  return slot >= 0 && slot < lineCount && history_[slot].text ? history_[slot].text : "";
}

uint32_t CConsole::GetLineKind(int32_t slot) const { return slot >= 0 && slot < lineCount ? history_[slot].kind : 0; }

void CConsole::SetInputLine(const char* text) {
  // At most 100 characters are read, so longer text is cut and the terminator still fits into the
  // 104 bytes.
  const size_t length = text ? strnlen(text, MaxInput) : 0;
  std::memcpy(inputLine, text ? text : "", length);
  inputLine[length] = '\0';
  inputLength = int32_t(length);
}

// Copies the text, so the caller keeps its own. When the history is full, the oldest line is freed
// first and leaves the typed count if it was a typed one.
void CConsole::AddLine(const char* text, uint32_t kind) {
  if (lineCount == MaxLines) {
    CLine& oldest = history_[MaxLines - 1];
    if (oldest.kind == TypedLine) --typedCount;
    delete[] oldest.text;
    oldest.text = nullptr;
  } else {
    ++lineCount;
  }
  // Only pointers move. Slots 0 and 1 share one text until slot 0 gets its own copy below.
  for (int32_t i = lineCount - 1; i > 0; --i) history_[i] = history_[i - 1];
  const size_t length = std::strlen(text);
  history_[0].text = new char[length + 1];
  std::memcpy(history_[0].text, text, length + 1);
  history_[0].kind = kind;
  if (kind == TypedLine) ++typedCount;
  // A typed line may just have dropped out, so the position must not point beyond those left.
  recallPosition = std::min(recallPosition, typedCount);
}

void CConsole::LoadRecalled() {
  int32_t seen = 0;
  for (int32_t k = 0; k < lineCount; ++k) {
    // Only typed lines advance the counter. With typed, output, output, typed in slots 0 to 3,
    // position 2 loads slot 3.
    if (history_[k].kind != TypedLine || ++seen != recallPosition) continue;
    SetInputLine(history_[k].text);
    return;
  }
}

uint32_t CConsole::HandleInput(CQZEvent& event) {
  // Handled before the check for an open console, as it must also work on a closed one.
  if (event.GetType() == _CQZEVT_TOGGLE_CONSOLE_) {
    open = !open;
    height = Height;
    return 0;
  }
  if (!open) {
    height = 0;
    return 0;
  }
  const auto* input = dynamic_cast<const CInputEvent*>(&event);
  if (event.GetType() != _CQZEVT_KEYUP_ || !input) return 0;
  const int32_t key = int32_t(input->GetData().key);
  switch (key) {
    case KEY_UP:
      // Up goes to older commands and stops at the oldest; Down stops at position 1, the newest.
      if (typedCount > 0 && recallPosition < typedCount) {
        ++recallPosition;
        LoadRecalled();
      }
      break;
    case KEY_DOWN:
      if (recallPosition > 1) {
        --recallPosition;
        LoadRecalled();
      }
      break;
    case Backspace:
      if (inputLength > 0) inputLine[--inputLength] = '\0';
      break;
    case Enter: {
      // The outer value is restored to allow for nested commands. The lines after Execute still
      // write to this object, which is why a replaced console must outlive the call.
      CConsole* outer = g_executing;
      g_executing = this;
      Execute();
      g_executing = outer;
      recallPosition = 0;
      SetInputLine("");
      break;
    }
    default:
      if (inputLength < MaxInput && IsTypable(key)) {
        inputLine[inputLength++] = char(key);
        inputLine[inputLength] = '\0';
      }
      break;
  }
  return 3;
}

uint32_t CConsole::Draw(int32_t) {
  CDrawImage* target = CDisplayManager::GetFrameImage();
  if (height != Height || !target || !font) return 0;
  const int32_t h = std::max(font->GetHeight(), 1);
  target->HalveRect(CRect{0, 0, CDisplayManager::GetScreenWidth() / 2, Height});
  // The prefix takes 4 bytes, the input up to 100 and the terminator 1: 105 of the 112 available.
  char shown[sizeof(inputLine) + 8];
  std::snprintf(shown, sizeof(shown), "%%070%s", inputLine);
  const int32_t end = font->DrawText(shown, 0, Height - h, target, 0xFFFF);
  for (int32_t row = Height - h, k = 0; row > h && k < lineCount; row -= h, ++k)
    font->DrawText(history_[k].text, 0, Height - (k + 2) * h, target, 0xFFFF);
  // Bit 2 of the counter hides the cursor for four frames and shows it for the next four.
  if ((++blinkCounter & 4) == 0) return 0;
  CImageLock lock(*target);
  if (!lock.Pixels()) return 0;
  // The block is cut to the picture: a long input line would otherwise put it past the right edge.
  const int32_t right = std::min(end + CursorSize, target->GetWidth());
  const int32_t bottom = std::min(Height, target->GetHeight());
  for (int32_t y = std::max(Height - CursorSize, 0); y < bottom; ++y)
    for (int32_t x = std::max(end, 0); x < right; ++x)
      std::memcpy(target->GetPixelAddress(x, y), &CursorColour, sizeof(CursorColour));
  return 0;
}

void CConsole::AddFormatted(const char* pattern, va_list args) {
  char buffer[PrintBufferSize];
  std::vsnprintf(buffer, sizeof(buffer), pattern, args);
  AddLine(buffer, OutputLine);
}

void CConsole::Print(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  AddFormatted(pattern, args);
  va_end(args);
}

void CConsole::DebugPrint(const char* pattern, ...) {
  if (!debugFlag) return;
  va_list args;
  va_start(args, pattern);
  AddFormatted(pattern, args);
  va_end(args);
}

void FillConsoleSlots() {
  GameHooks().createConsole = [] { MakeConsole(); };
  CShellHooks& shell = ShellHooks();
  shell.drawConsole = [] {
    if (g_console) g_console->Draw(0);
  };
  shell.deleteConsole = [] {
    g_console.reset();
    if (g_executing == nullptr) g_replaced.reset();
  };
  EventHooks().consoleInput = [](CQZEvent& event) {
    if (!g_console) return 0;
    const int answer = int(g_console->HandleInput(event));
    // Freed only after HandleInput has returned, since that call may have been running on the
    // replaced console; within a nested command it has to wait.
    if (g_executing == nullptr) g_replaced.reset();
    return answer;
  };
}
