#pragma once

#include <cstdint>

#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "character/character_startup.h"
#include "character/dynasty.h"
#include "character/people_world.h"
#include "character/trait.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/province.h"
#include "support/keywords.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"

// The realms of 1066.
inline constexpr uint32_t SampleRealms[] = {107,  113,  142,  1029, 1041, 1066, 1080, 1149, 1182, 1208,
                                            1271, 1274, 1278, 1280, 1298, 1323, 1324, 1349, 1395};

// The people of the sample world: the world copied into a temporary folder, which is the current
// directory while the test runs, and the tables its characters need. Each fixture reads the scenario,
// seats the realms and frees the tables itself.
class SamplePeopleWorld : public PeopleWorld {
protected:
  SamplePeopleWorld() {
    CopySampleWorld(dir);
    TextDatabase().Load(0);
    EnsureKeywordDictionary();
    LoadCountryTags();
    LoadTraits();
    CreateProvinceArray();
    FillCharacterSlots();
  }

  // The last step of a fixture's tear-down: the dynasties, traits and provinces freed, and the hooks
  // that reading the scenario filled emptied.
  void FreeSampleTables() {
    FreeDynastyList();
    GameHooks() = CGameHooks();
    ShellHooks() = CShellHooks();
    FreeTraits();
    FreeProvinceArray();
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
  }

  TempDir dir;
};
