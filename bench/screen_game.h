#pragma once

#include <filesystem>
#include <memory>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "character/character_startup.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "character/trait.h"
#include "core/keyword_table.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/country_startup.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "gfx/cached_image.h"
#include "gfx/display_manager.h"
#include "gfx/font.h"
#include "gfx/handler_chain.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/sprite.h"
#include "gfx/text_button.h"
#include "map/map_loading.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/percent_bar.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "support/test_screen.h"
#include "ui/main_interface.h"

// A game of a laid-out world (by default the 1066 game of the sample world) with the screen of a running
// game, in the world's own folder: fonts, skins, window frames, the root with its column, the map view
// over the screen, and the game object with the world's slots. A country may be played here, through the
// main interface when asked; then every province is in sight, as with the fog of war lifted. The display
// is the caller's.
class ScreenGame {
public:
  explicit ScreenGame(uint32_t playedHere = 0, bool mainInterface = false,
                      const std::filesystem::path& world = VORDANE_SAMPLE_WORLD,
                      const char* scenario = "scenarios\\sample_1066.qzg")
      : previous_(std::filesystem::current_path()), played_(playedHere) {
    std::filesystem::current_path(world);
    static const bool keywords = (BuildKeywordDictionary(), true);
    static_cast<void>(keywords);
    TextDatabase().Load(0);
    FillFontSlots();
    LoadStaticFonts();
    LoadButtonSkins();
    g_handlerChain = new CHandlerChain;
    FillScreenRootSlots();
    ShellHooks().createSpanTable();
    ShellHooks().buildWindowFrames();
    ShellHooks().createScreenRoot();
    ShellHooks().loadFrameImages();
    SetRunningGameFlags();
    FillMapSlots();
    FillCountrySlots();
    FillCharacterSlots();
    FillGlobalSlots();
    FillSpriteSlots();
    FillPercentBarSlots();
    LoadCountryTags();
    LoadMapTables();
    LoadTraits();
    SetCountyCultures();
    LoadPortraitLayers();
    LoadCoatOfArmsPictures();
    CallHook(ShellHooks().fillPercentBarColours);
    if (mainInterface) FillMainInterfaceSlots();
    CreateMapView();
    CMapCamera::ResizeMapView(nullptr, nullptr);
    CreateGameClock(15, std::make_unique<NullTimer>());
    if (played_) PlayerType[played_] = Player::LocalHuman;
    game_ = std::make_unique<CGame>(scenario);
    if (played_)
      for (int32_t id = 0; id <= 1003; ++id)
        if (CProvince* province = GetProvince(id)) province->SetVisible(true);
  }
  ~ScreenGame() {
    game_.reset();
    if (played_) PlayerType[played_] = Player::Computer;
    DestroyGameClock();
    DeleteMapView();
    CMapCamera::ResetCamera();
    FreeCoatOfArmsPictures();
    FreePortraitLayers();
    FreeTraits();
    FreeMapTables();
    ShellHooks().deleteScreenRoot();
    ShellHooks().freeWindowFrames();
    ShellHooks().freeSpanTable();
    delete g_handlerChain;
    g_handlerChain = nullptr;
    FreeButtonSkins();
    CallHook(ShellHooks().deleteFontRegistry);
    ShellHooks() = CShellHooks{};
    EventHooks() = CEventHooks{};
    GameHooks() = CGameHooks{};
    MainInterfaceHooks() = CMainInterfaceHooks{};
    CountryHooks().makeMainInterface = nullptr;
    // The sprite table holds pictures of the cache.
    DestroySpriteTable();
    CPictureCache::DeleteAll();
    std::filesystem::current_path(previous_);
  }
  ScreenGame(const ScreenGame&) = delete;
  ScreenGame& operator=(const ScreenGame&) = delete;

private:
  std::filesystem::path previous_;
  uint32_t played_ = 0;
  std::unique_ptr<CGame> game_;
};

// A game played through the main interface on a 1024 x 768 null display of its own.
class PlayedScreen {
public:
  PlayedScreen(uint32_t played, const std::filesystem::path& world, const char* scenario) {
    display_ = std::make_unique<CDisplayManager>(true, &window_);
    CDisplayManager::SetMode(1024, 768, 16, true);
    game_ = std::make_unique<ScreenGame>(played, true, world, scenario);
    face_ = GetMainInterface();
    InputState() = CInputState{};
  }
  ~PlayedScreen() {
    InputState() = CInputState{};
    game_.reset();
    display_.reset();
  }
  PlayedScreen(const PlayedScreen&) = delete;
  PlayedScreen& operator=(const PlayedScreen&) = delete;

  // Null when the played country has no main interface.
  CMainInterface* Face() const { return face_; }

private:
  NullWindow window_;
  std::unique_ptr<CDisplayManager> display_;
  std::unique_ptr<ScreenGame> game_;
  CMainInterface* face_ = nullptr;
};
