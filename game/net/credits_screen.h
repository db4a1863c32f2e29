#pragma once

#include <cstdint>
#include <memory>

#include "net/front_end.h"

class CFont;
class CScrollList;
class CTextLine;
class CTextWidget;

// Front-end screen 12: the lines of db\credits.txt rise one pixel a clock tick over a black background
// between two bars, round and round, until a click or a key returns to the menu.
class CCreditsScreen : public CFrontEndScreen {
public:
  static constexpr const char* CreditsFile = "db\\credits.txt";
  static constexpr const char* DefaultFont = "gfx\\fonts\\proforma12.bmp";
  static constexpr const char* BarPicture = "gfx\\interface\\frontend\\credits\\bar.bmp";
  static constexpr const char* BackPicture = "gfx\\interface\\frontend\\credits\\back.bmp";
  static constexpr int32_t Width = 620;
  // The picture the credits fill: the bars and the field between them.
  static constexpr int32_t PictureWidth = 640, PictureHeight = 480;
  static constexpr int32_t WindowLines = 40;
  static constexpr size_t MaxLine = 254;

  CCreditsScreen();
  ~CCreditsScreen() override;

  int Update(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 12; }
  int32_t GetNextId() override { return 0; }

  // The font of "#n": 0..4 the credits fonts, anything else the default.
  static const char* FontOfDigit(char digit);

  const CScrollList& Store() const { return *store_; }
  CTextWidget* WindowLine(int32_t slot) const { return window_[slot]; }
  const CTextLine& BlankLine() const { return *blank_; }
  uint32_t ScrollRest() const { return scrollRest_; }

private:
  void ReadCredits();

  std::unique_ptr<CScrollList> store_;
  std::unique_ptr<CTextLine> blank_;
  CTextWidget* window_[WindowLines] = {};
  uint32_t scrollRest_ = 0;
  int32_t nextLine_ = 0;
  std::unique_ptr<CDrawImage> topBar_;
  std::unique_ptr<CDrawImage> bottomBar_;
  std::unique_ptr<CDrawImage> back_;
};
