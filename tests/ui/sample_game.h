#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/app_world.h"
#include "app/game.h"
#include "app/static_fonts.h"
#include "character/character.h"
#include "character/character_startup.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "character/trait.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/country_startup.h"
#include "country/globals.h"
#include "events/game_clock.h"
#include "gfx/display_manager.h"
#include "gfx/font.h"
#include "gfx/text_button.h"
#include "gfx/toolkit_support.h"
#include "map/map_loading.h"
#include "map/map_view.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/sample_screen.h"
#include "support/sample_world.h"
#include "ui/character_sheet.h"
#include "ui/main_interface.h"
#include "ui/ui_hooks.h"
#include "ui_support.h"

inline constexpr uint32_t FRAN = 1278;
inline constexpr uint32_t FLAN = 1080;
inline constexpr uint32_t NORM = 1149;
inline constexpr uint32_t BOUR = 1041;
inline constexpr uint32_t GERM = 1280;

// The 1066 scenario read by the game object with the world's own slots, on a 1024 x 768 null display
// with the start-up's fonts and pictures, and a main interface double playing FRAN.
class SampleGameTest : public AppTest {
protected:
  SampleGameTest() : SampleGameTest(false) {}
  // With playFran FRAN is the player's country: the game object makes the real main interface for it and
  // there is no double. beforeGame runs just before the game object is made.
  explicit SampleGameTest(bool playFran, const std::function<void()>& beforeGame = nullptr) : playsFran_(playFran) {
    CopySampleWorld(dir);
    auto timer = std::make_unique<NullTimer>();
    timer_ = timer.get();
    display = LoadSampleScreen(window, std::move(timer));
    auto sound = std::make_unique<RecordingSound>();
    sound_ = sound.get();
    SoundDeviceSlot() = std::move(sound);
    if (playFran) {
      PlayerType[FRAN] = Player::LocalHuman;
      FillMainInterfaceSlots();
    }
    if (beforeGame) beforeGame();
    game = std::make_unique<CGame>("scenarios\\sample_1066.qzg");
    if (!playFran) owner = std::make_unique<RecordingPanelOwner>(Countries[FRAN]);
  }
  ~SampleGameTest() override {
    delete FindCharacterSheet();
    owner.reset();
    game.reset();
    if (playsFran_) {
      PlayerType[FRAN] = Player::Computer;
      CountryHooks().makeMainInterface = nullptr;
      MainInterfaceHooks() = CMainInterfaceHooks();
    }
    SoundDeviceSlot().reset();
    UiHooks() = CUiHooks();
    FreeSampleScreen(display);
  }

  static CCharacter* RulerOf(uint32_t country) { return Countries[country] ? Countries[country]->GetRuler() : nullptr; }

  NullTimer* timer_ = nullptr;
  RecordingSound* sound_ = nullptr;
  NullWindow window;
  std::unique_ptr<CDisplayManager> display;
  std::unique_ptr<CGame> game;
  std::unique_ptr<RecordingPanelOwner> owner;

private:
  bool playsFran_ = false;
};
