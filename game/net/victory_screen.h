#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/drawable.h"
#include "net/front_end.h"

class CControl;
class CGraphicElement;

// The picture over the whole screen at a game's end; making it leaves the multiplayer session there is.
class CEndGamePicture : public CDrawable {
public:
  static constexpr const char* Picture = "gfx\\interface\\frontend\\endgame.bmp";

  // The value is not used.
  explicit CEndGamePicture(uint32_t value = 0);
  ~CEndGamePicture() override;

  int HandleEvent(CQZEvent&) override { return 0; }
  int32_t Draw(int32_t layer) override;

private:
  std::unique_ptr<CGraphicElement> picture_;
};

// What the victory and defeat screens share: the end-game picture, the text in large letters and an OK
// button (also Enter) that leads to the main menu and leaves the session.
class CGameEndScreen : public CFrontEndScreen {
public:
  static constexpr const char* ButtonPicture = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
  static constexpr const char* LabelFont = "gfx\\fonts\\proformaB12.bmp";
  static constexpr const char* TextFont = "gfx\\fonts\\Lafayette30.bmp";
  static constexpr int32_t ButtonY = 561;
  static constexpr int32_t TextX = 512, TextY = 80;

  ~CGameEndScreen() override;

  int Update(CQZEvent& event) override;
  int32_t GetNextId() override { return 0; }

  void SetText(const std::string& text) { text_ = text; }
  // A new end-game picture in place of the old.
  void SetPicture(uint32_t value);

  const std::string& GetText() const { return text_; }
  CControl* GetOkButton() const { return ok_.get(); }
  CEndGamePicture* GetPicture() const { return picture_.get(); }

protected:
  explicit CGameEndScreen(const char* background);
  void DrawText();

  std::unique_ptr<CControl> ok_;
  std::string text_;
  std::unique_ptr<CEndGamePicture> picture_;
};

// Front-end screen 8: the text first, the picture over it, then OK.
class CVictoryScreen : public CGameEndScreen {
public:
  static constexpr const char* Background = "GFX\\interface\\frontend\\bg_winner.bmp";

  explicit CVictoryScreen(const char* background = Background) : CGameEndScreen(background) {}

  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 8; }
};

// Front-end screen 9: the picture, the text over it, then OK.
class CDefeatScreen : public CGameEndScreen {
public:
  static constexpr const char* Background = "GFX\\interface\\frontend\\bg_loser.bmp";

  explicit CDefeatScreen(const char* background = Background) : CGameEndScreen(background) {}

  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 9; }
};
