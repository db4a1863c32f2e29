#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>

#include "core/named_object.h"

class CFont;
class CQZEvent;

// The text overlay over the top 300 rows of the game screen, switched with F12: an input line of up to
// 100 characters with a recall of earlier commands, and a history of the last 200 lines, typed commands
// and answers alike. One exists while a game runs (the current console); each game initialisation makes
// a new one.
class CConsole : public CNamedObject {
public:
  static constexpr int32_t Height = 300;
  static constexpr int32_t MaxInput = 100;
  static constexpr int32_t MaxLines = 200;
  static constexpr uint32_t TypedLine = 0, OutputLine = 1;
  static constexpr const char* FontName = "gfx\\fonts\\proforma12.bmp";

  CConsole();
  ~CConsole() override;

  // Keys and mouse movement from the screen root, the toggle straight from the keyboard. 3 when a key
  // was consumed (every key while open), else 0.
  virtual uint32_t HandleInput(CQZEvent& event);
  int HandleEvent(CQZEvent& event) override { return int(HandleInput(event)); }
  // Over the finished frame, once a frame; answers 0.
  uint32_t Draw(int32_t layer);

  // printf-style into the history as one output line, cut at 1,023 characters. Patterns are the game's
  // own; any text from outside goes as an argument.
  void Print(const char* pattern, ...) __attribute__((format(printf, 2, 3)));
  // The same, but only while the debug flag is set; otherwise nothing is even formatted.
  void DebugPrint(const char* pattern, ...) __attribute__((format(printf, 2, 3)));
  // Runs the input line as a command (the Enter key).
  void Execute();

  // The input line as if typed: cut to 100 characters.
  void SetInputLine(const char* text);
  const char* GetInputLine() const { return inputLine; }
  int32_t GetLineCount() const { return lineCount; }
  int32_t GetTypedCount() const { return typedCount; }
  // Slot 0 is the newest line.
  const char* GetLine(int32_t slot) const;
  uint32_t GetLineKind(int32_t slot) const;
  bool IsOpen() const { return open != 0; }

  uint8_t open = 0;
  int32_t height = 0;
  int32_t inputLength = 0;
  char inputLine[104] = {};
  uint32_t blinkCounter = 0;
  CFont* font = nullptr;
  uint8_t debugFlag = 0;

private:
  struct CLine {
    uint32_t kind = 0;
    char* text = nullptr;
  };
  void AddLine(const char* text, uint32_t kind);
  // Into a 1,024-byte buffer, cut to fit, then one output line.
  void AddFormatted(const char* pattern, va_list args) __attribute__((format(printf, 2, 0)));
  void LoadRecalled();

  CLine history_[MaxLines + 1];
  int32_t lineCount = 0;
  int32_t typedCount = 0;
  int32_t recallPosition = 0;
};

// The current console, null before the first game and after shut-down.
CConsole* GetConsole();

// The console commands of the running game (teleport .. dump) that the game's cheats and reports
// provide. Each handler takes the console and the whole input line; a name without handler answers as
// an unknown command.
using ConsoleCommand = std::function<void(CConsole& console, const char* line)>;
// False for a name that is not one of those commands.
bool SetConsoleCommand(const char* name, ConsoleCommand handler);
void ClearConsoleCommands();
// Whether the word, in any case, names a command the console runs (its own or the game's), as the
// first word of a line entered in a game of one player.
bool IsConsoleCommand(const char* word);

// Fills the game's console slot, the shell's drawing and deletion and the event hooks' console input.
void FillConsoleSlots();
