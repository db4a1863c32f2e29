#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "gfx/drawable.h"
#include "gfx/text_widgets.h"

class CControl;
class CFont;
class CScrollList;
class CQZEvent;

// One line of the log: its text (for messages the date and the text, "%s : %s") and where a double
// click leads: a province (first target) and a panel of the main interface (second target), -1 none.
struct CMessageLogEntry {
  explicit CMessageLogEntry(const char* text) : text(text ? text : "") {}

  std::string text;
  int32_t firstTarget = -1;
  int32_t secondTarget = -1;
};

// The row of the log's scroll list that shows an entry, word-wrapped once when made: a word that does not
// fit goes onto a new line after a four-blank indent (never broken), CR or LF starts a fresh line.
class CMessageLogLine : public CTextWidget {
public:
  static constexpr const char* FontFile = "gfx\\fonts\\proforma12.bmp";
  static constexpr int32_t TextIndent = 20;

  CMessageLogLine(CFont* font, const char* text, int32_t width);

  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return maxWidth; }
  int32_t GetHeight() override;
  int HandleEvent(CQZEvent& event) override;

  std::vector<std::string> lines;
  int32_t maxWidth = 0;  // the width less 20
  CFont* font = nullptr;
  int32_t messageType = -1;                 // -1: chat and notices, no setup pop-up
  const CMessageLogEntry* entry = nullptr;  // not owned

private:
  bool Inside(int32_t px, int32_t py);
};

// The strip under the map that lists the game's messages, newest at the bottom, with a toggle ('m') that
// hides it. Made anew when a game is loaded; the screen root offers it input first and draws it.
class CMessageLog : public CDrawable {
public:
  static constexpr const char* TogglePicture = "GFX\\interface\\Message_Ena_Disa.bmp";
  static constexpr const char* BoldFont = "gfx\\fonts\\proformaB12.bmp";
  static constexpr char ToggleKey = 'm';
  static constexpr size_t KeptEntries = 100;

  CMessageLog();
  ~CMessageLog() override;

  // Appends the entry, writes it to history.txt and the report's history page, and scrolls it into view.
  void AddEntry(std::unique_ptr<CMessageLogEntry> entry, int32_t messageType);
  // The oldest entry and its line; nothing when empty.
  void RemoveOldest();
  size_t Count() const { return entries_.size(); }
  const std::list<std::unique_ptr<CMessageLogEntry>>& GetEntries() const { return entries_; }
  // Shown and the point on the strip: clicks there do not reach the map.
  bool Contains(int32_t x, int32_t y) const;
  int32_t LeftEdge() const;
  int32_t GetWidth() override;
  int32_t GetStripHeight() const { return stripHeight_; }
  bool IsShown() const { return shown_ != 0; }
  // The chat entry line hides the log and the end of its line brings the old state back.
  void HideForChat();
  void RestoreVisibility() { shown_ = savedShown_; }

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  CControl* GetToggle() const { return toggle_.get(); }
  CScrollList* GetList() const { return list_.get(); }

private:
  std::list<std::unique_ptr<CMessageLogEntry>> entries_;
  std::unique_ptr<CControl> toggle_;
  std::unique_ptr<CScrollList> list_;
  int32_t stripHeight_ = 0;
  int32_t lineHeight_ = 0;
  uint8_t shown_ = 1;
  uint8_t savedShown_ = 1;
};

// The log of the running game; null before the first load and after shut-down.
CMessageLog* GetMessageLog();
// Deletes the log of the game before and makes a new one.
void CreateMessageLog();
void DeleteMessageLog();

// The log's slots: made at each load, deleted at shut-down, offered input and drawn by the screen root,
// trimmed by the main interface, asked by the map input.
void FillMessageLogSlots();
