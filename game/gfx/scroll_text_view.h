#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/drawable.h"

class CControl;
class CFont;
class CImageBase;

// A word-wrapped text as a column of lines under an optional title, with a scroll bar (up arrow, down
// arrow and thumb) once the text has more lines than fit. Message boxes lay their text out with one and
// paint it once into their surface; the event information view keeps one and scrolls it.
class CScrollTextView : public CDrawable {
public:
  // Lines and words are built in buffers of this many characters; a longer word breaks at the limit.
  static constexpr size_t MaxLine = 255;
  static constexpr const char* ThumbPicture = "gfx\\interface\\menu\\scrollbar_bar.bmp";
  static constexpr int32_t ChainPriority = 8999;

  // Arrow pictures may be null: such a view never shows its bar, so it needs as many visible lines as
  // its text takes.
  CScrollTextView(int32_t x, int32_t y, int32_t width, int32_t visibleLines, const char* title, CFont* titleFont,
                  CFont* textFont, const char* bottomArrow, const char* topArrow, bool addToChain);
  ~CScrollTextView() override;

  // Appends the text, wrapped to the width, as lines that each begin with the colour code; then shows the
  // first line unless keepScroll.
  void AddText(const char* text, const char* colourCode, bool keepScroll);
  void SetTarget(CImageBase* image);
  // Added to every position when input is tested: the owner's window position.
  void SetOffset(int32_t x, int32_t y);
  void SetPosition(int32_t x, int32_t y) override { SetOffset(x, y); }
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return width; }

  int32_t GetLineCount() const { return int32_t(lines_.size()); }
  const std::string& GetLine(int32_t i) const { return lines_[size_t(i)]; }
  const std::string& GetTitle() const { return title_; }
  bool IsBarShown() const { return barShown != 0; }

  uint8_t centreTitle = 0;
  uint8_t centreTitleOnTarget = 0;
  int32_t y = 0;
  int32_t width = 0;
  CImageBase* target = nullptr;
  uint8_t barShown = 0;
  CFont* titleFont = nullptr;
  CFont* textFont = nullptr;
  int32_t visibleLines = 0;
  int32_t firstLine = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t offsetX = 0, offsetY = 0;
  int32_t lineHeight = 0;
  uint8_t dragging = 0;
  int32_t trackLength = 0;
  int32_t dragY = 0;
  int32_t grabOffset = 0;

private:
  void AddLine(const std::string& line);
  int32_t MaxFirstLine() const { return std::max(GetLineCount() - visibleLines, 0); }
  int32_t TitleHeight() const;

  std::string title_;
  std::vector<std::string> lines_;  // starts with one empty line, which the first line fills
  bool filled_ = false;
  std::unique_ptr<CControl> up_, down_, thumb_;
  bool inChain_ = false;
};
