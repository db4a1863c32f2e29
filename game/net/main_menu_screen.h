#pragma once

#include <cstdint>
#include <memory>

#include "net/front_end.h"

class CControl;

// Front-end screen 0, where the program starts and every game and side screen ends: single player,
// multiplayer, credits and exit in one row across the start picture, and the program's version in the
// top right corner.
class CMainMenuScreen : public CFrontEndScreen {
public:
  static constexpr const char* Background = "GFX\\interface\\frontend\\bg_start.bmp";
  static constexpr const char* ButtonPicture = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
  static constexpr const char* LabelFont = "gfx\\fonts\\proformaB12.bmp";
  static constexpr const char* VersionFont = "gfx\\fonts\\proforma12.bmp";
  static constexpr int32_t ButtonY = 640;
  static constexpr int32_t Buttons = 4;
  static constexpr int32_t Exit = 3;

  CMainMenuScreen();
  ~CMainMenuScreen() override;

  int Update(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 0; }
  int32_t GetNextId() override { return nextId_; }

  CControl* GetButton(int32_t place) const { return place >= 0 && place < Buttons ? buttons_[place].get() : nullptr; }

private:
  std::unique_ptr<CControl> buttons_[Buttons];
  int32_t nextId_ = -1;  // none until a button is pressed
};
