#pragma once

// The front end's screens that show realms: a front-end display in a copy of the sample world with its
// country tags, map tables, shields and portraits, as start-up leaves them before the main menu.

#include <gtest/gtest.h>

#include "app/scenario_info.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "front_end_screens.h"
#include "map/map_loading.h"
#include "map/map_view.h"

inline constexpr uint32_t FRAN = 1278;
inline constexpr uint32_t FLAN = 1080;
inline constexpr uint32_t C113 = 113;
inline constexpr uint32_t REBE = 1422;

class RulerScreenTest : public FrontEndScreenTest {
protected:
  RulerScreenTest() {
    LoadCountryTags();
    FillMapSlots();
    CMapCamera::ResetCamera();
    CreateMapView();
    LoadMapTables();
    LoadPortraitLayers();
    LoadCoatOfArmsPictures();
  }
  ~RulerScreenTest() override {
    SetScenarioInfo(nullptr);
    savedCountryId = 0;
    FreeCoatOfArmsPictures();
    FreePortraitLayers();
    FreeMapTables();
    DeleteMapView();
    CMapCamera::ResetCamera();
    DestroyIdRegistries();
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
  }
};
