#pragma once

// What the whole-program tests of the game screens share: the program's slots for a game of the sample
// world, armies held still, and frames compared and kept.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell_fixture.h"
#include "app/test_screen_scenario.h"
#include "character/character_startup.h"
#include "country/country.h"
#include "country/country_startup.h"
#include "country/globals.h"
#include "gfx/sprite.h"
#include "map/map_loading.h"
#include "military/percent_bar.h"
#include "military/unit.h"
#include "platform/platform.h"
#include "support/sample_world.h"
#include "ui/character_sheet.h"

// The display, input and toolkit as start-up fills them, and the world's own slots with its pictures.
inline void FillGameScreenSlots() {
  FillDisplaySlots();
  FillDrawSlots();
  FillFontSlots();
  FillInputSlots();
  FillButtonSkinSlots();
  FillScreenRootSlots();
  FillMapSlots();
  FillCountrySlots();
  FillCharacterSlots();
  FillGlobalSlots();
  FillSpriteSlots();
  FillPercentBarSlots();
  FillCharacterSheetSlots();
}

// The real clock ticks in real time: the armies are held still so that both platforms show one picture.
inline void HoldArmiesStill() {
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id])
      for (auto* node = country->GetUnits().GetHeadNode(); node; node = node->next) {
        node->element->GetSprite().SetVariant(1);
        for (CGraphicElement* picture : {static_cast<CGraphicElement*>(&node->element->GetSprite().GetSprite()),
                                         static_cast<CGraphicElement*>(&node->element->GetFlag()),
                                         static_cast<CGraphicElement*>(&node->element->GetFlagPole())}) {
          picture->ticksPerFrame = 0;
          picture->SetFrame(0);
        }
      }
}

inline size_t DifferingPixels(const Frame565& a, const Frame565& b) {
  if (a.pixels.size() != b.pixels.size()) return std::max(a.pixels.size(), b.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
  return differing;
}

// A copy of the run's screenshot in the temporary folder, for a look after the run.
inline void KeepScreenshot(const TempDir& dir, const char* shot, const char* name) {
  std::error_code ignored;
  std::filesystem::copy_file(dir.Path() / shot, std::filesystem::temp_directory_path() / name,
                             std::filesystem::copy_options::overwrite_existing, ignored);
}

// The program in a copy of the sample world, the null platform first and SDL second, both runs starting
// their generators alike so that the armies' flags start at the same frames.
class GuiGame : public ShellTest {
protected:
  GuiGame() {
    CopySampleWorld(dir);
    setenv("VORDANE_SEED", "1066", 1);
  }
  ~GuiGame() override {
    unsetenv("VORDANE_SEED");
    InitPlatform(PlatformKind::Null);
  }
  // Between the two runs: the shell and the input as a new program finds them.
  static void NextRun() {
    Reset();
    InputState() = CInputState();
    ResetWindowPlacement();
  }
};
