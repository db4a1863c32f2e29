#pragma once

#include <cstdint>
#include <memory>

#include "net/front_end.h"

class CControl;

// Front-end screen 1, shown when a tutorial game ends: six chapter buttons and one leading back to the
// main menu, one under the other. A chapter starts its game file with Sweden played here.
class CTutorialScreen : public CFrontEndScreen {
public:
  static constexpr const char* Background = "GFX\\interface\\frontend\\bg_tutorial.bmp";
  static constexpr const char* ButtonPicture = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
  static constexpr const char* LabelFont = "gfx\\fonts\\proformaB12.bmp";
  static constexpr const char* ChapterPath = "Tutorial\\Chapter%d";
  static constexpr int32_t Buttons = 7;  // the seventh leads back
  static constexpr int32_t FirstY = 160;
  static constexpr int32_t StepY = 40;
  static constexpr uint32_t TutorialRealm = 1298;  // SWED
  static constexpr size_t PathSize = 64;

  CTutorialScreen();
  ~CTutorialScreen() override;

  int Update(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 1; }
  int32_t GetNextId() override { return int32_t(nextId_); }
  const char* GetStartPath() override { return path_; }

  CControl* GetButton(int32_t i) const { return i >= 0 && i < Buttons ? buttons_[i].get() : nullptr; }

private:
  std::unique_ptr<CControl> buttons_[Buttons];
  uint32_t nextId_ = 0;
  char path_[PathSize] = {};
};
