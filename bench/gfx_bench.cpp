#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "app/static_fonts.h"
#include "app/version.h"
#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/trig_tables.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "events/setup_events.h"
#include "events/simple_event.h"
#include "full_size_world.h"
#include "gfx/bitmap_file.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/file_dialog.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"
#include "gfx/input_translator.h"
#include "gfx/palette.h"
#include "gfx/screen_root.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_windows.h"
#include "gfx/window.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/realm_requests.h"
#include "military/war.h"
#include "military/war_list.h"
#include "net/connection_screens.h"
#include "net/game_options_window.h"
#include "net/loading_screen.h"
#include "net/main_menu_screen.h"
#include "net/net_session.h"
#include "net/setup_screens.h"
#include "platform/window.h"
#include "report/eyr_chart_page.h"
#include "report/eyr_history_page.h"
#include "report/eyr_page.h"
#include "report/eyr_window.h"
#include "report/report_hooks.h"
#include "ui/chat_window.h"
#include "ui/player_drop_dialog.h"
#include "lobby_room.h"
#include "windowed_screen.h"
#include "report_world.h"
#include "screen_game.h"
#include "scriptevents/character_value_effects.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/keyword/event_command.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/random_effects.h"
#include "scriptevents/scripted_event.h"
#include "support/test_screen.h"
#include "ui/answer_popups.h"
#include "ui/character_sheet.h"
#include "ui/console.h"
#include "ui/console/goto_box.h"
#include "ui/event_popup.h"
#include "ui/event_window.h"
#include "ui/in_game_menu.h"
#include "ui/info_overlay.h"
#include "ui/main_interface.h"
#include "ui/windows/hint_window.h"
#include "ui/windows/options_window.h"
#include "ui/message_log.h"
#include "ui/message_system.h"
#include "ui/message_types.h"
#include "ui/paged_event_window.h"
#include "ui/tutorial/tutorial_interface.h"
#include "ui/tutorial/tutorial_script.h"
#include "ui/sue_for_peace_action.h"
#include "ui/ui_support.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "gfx/path_arrows.h"
#include "military/unit.h"

namespace {

// A 64 x 64 24-bit BMP file: a coloured disc on the colour key.
void WriteKeyedPicture(const std::filesystem::path& path) {
  std::string bytes = "BM";
  auto put = [&](uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(char(value >> (8 * i)));
  };
  const uint32_t pixelBytes = 64 * 64 * 3;
  put(54 + pixelBytes, 4), put(0, 4), put(54, 4), put(40, 4), put(64, 4), put(64, 4), put(1, 2), put(24, 2);
  put(0, 4), put(pixelBytes, 4), put(2834, 4), put(2834, 4), put(0, 4), put(0, 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool inside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30;
      put(inside ? 0x2060C0 : 0x00FF00, 3);
    }
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// A frame's draw pass: 300 elements showing 64 x 64 keyed 16-bit pictures, by priority. Goal: under 1.5 ms.
static void BM_DrawPass300Elements(benchmark::State& state) {
  Display display;
  const auto folder = std::filesystem::temp_directory_path() / "vordane_gfx_bench";
  WriteKeyedPicture(folder / "gfx" / "disc.bmp");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  {
    CHandlerChain chain;
    std::vector<std::unique_ptr<CGraphicElement>> elements;
    for (int i = 0; i < 300; ++i) {
      elements.push_back(std::make_unique<CGraphicElement>("gfx\\disc.bmp"));
      elements.back()->SetPosition(i * 37 % 960, i * 53 % 704);
      chain.Insert(elements.back().get(), 100 + i % 7, 0);
    }
    for (auto _ : state) chain.DrawAll();
    chain.RemoveAll();
  }
  CPictureCache::DeleteAll();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DrawPass300Elements)->Unit(benchmark::kMillisecond);

// 500 run-length sprite frames of 64 x 64 at full size. Goal: under 2 ms.
static void BM_RunLength500Frames(benchmark::State& state) {
  Display display;
  CImageBase::BuildBlendTables();
  CPalette palette("bench.pal");
  palette.BuildColourTables();
  CDrawImage sprite(64, 64, 8, CImageBase::SystemKind);
  sprite.SetPalette(&palette);
  uint8_t* pixels = sprite.Lock();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int d = (x - 32) * (x - 32) + (y - 32) * (y - 32);
      pixels[y * sprite.GetPitch() + x] = d > 900 ? 0 : d > 800 ? 1 : uint8_t(2 + (x / 4 + y / 8) % 200);
    }
  sprite.Unlock();
  sprite.MakeRunLength(1);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  for (auto _ : state)
    for (int i = 0; i < 500; ++i) sprite.BlitRect(i * 37 % 960, i * 53 % 704, 0, 0, 64, 64, nullptr, frame, nullptr);
}
BENCHMARK(BM_RunLength500Frames)->Unit(benchmark::kMillisecond);

// The colour-key area of a whole 1024 x 768 picture. Goal: under 10 ms.
static void BM_FloodFill1024(benchmark::State& state) {
  Display display;
  CDrawImage picture(1024, 768, 16, CImageBase::SystemKind);
  for (auto _ : state) {
    state.PauseTiming();
    picture.ClearToColourKey();
    state.ResumeTiming();
    picture.FloodFill(512, 384, 0x1234);
  }
}
BENCHMARK(BM_FloodFill1024)->Unit(benchmark::kMillisecond);

// Once a frame: the frame image onto the display surface, and the flip to the window.
static void BM_Present1024(benchmark::State& state) {
  Display display;
  CDisplayManager::GetFrameImage()->Fill(0x1234);
  for (auto _ : state) CDisplayManager::Present();
}
BENCHMARK(BM_Present1024)->Unit(benchmark::kMillisecond);

// The map layers and sprites are 8-bit pictures drawn through their palette onto the frame.
static void BM_BlitIndexed1024(benchmark::State& state) {
  Display display;
  CPalette palette("bench.pal");
  for (int i = 0; i < 256; ++i) palette.colours[i] = {uint8_t(i), uint8_t(i * 7), uint8_t(255 - i), 0};
  palette.BuildColourTables();
  CDrawImage picture(1024, 768, 8, CImageBase::SystemKind);
  picture.SetPalette(&palette);
  uint8_t* pixels = picture.Lock();
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) pixels[y * picture.GetPitch() + x] = uint8_t(x * 31 + y * 17);
  picture.Unlock();
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  for (auto _ : state) picture.Blit(0, 0, frame);
}
BENCHMARK(BM_BlitIndexed1024)->Unit(benchmark::kMillisecond);

// The start picture and every loading screen read a 1024 x 768 24-bit file.
static void BM_ReadStartPicture(benchmark::State& state) {
  Display display;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(VORDANE_SAMPLE_WORLD);
  for (auto _ : state) {
    CBitmapFile picture("gfx\\load_1024.bmp");
    benchmark::DoNotOptimize(picture.GetPixelAddress(0, 0));
  }
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_ReadStartPicture)->Unit(benchmark::kMillisecond);

// 100 lines of 80 characters in proforma12 with its coin, into the 1024 x 768 frame. Goal: under 2 ms.
static void BM_Text100Lines(benchmark::State& state) {
  Display display;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(VORDANE_SAMPLE_WORLD);
  {
    CFont font;
    font.Load("gfx\\fonts\\proforma12.bmp", 14);
    font.SetCharacterPicture("gfx\\fonts\\coin.bmp", '$');
    const std::string line =
        std::string("The \xA7YDuke of Normandy\xA7\xA7 claims the throne; his army of 4000 men costs 12$ a month. ")
            .substr(0, 80);
    CDrawImage* frame = CDisplayManager::GetFrameImage();
    for (auto _ : state)
      for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(font.DrawText(line.c_str(), 4, 7 * i, frame, 0xFFFF));
    font.ClearPictures();
  }
  CPictureCache::DeleteAll();
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_Text100Lines)->Unit(benchmark::kMillisecond);

// The loading screen's step over the start picture, its status line in the sample world's font, without
// the two presents. Goal: under 0.5 ms.
static void BM_LoadingScreenDraw(benchmark::State& state) {
  Display display;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(VORDANE_SAMPLE_WORLD);
  g_fontRegistry = new CFontRegistry;
  {
    CFont font;
    font.Load("gfx\\fonts\\proforma12.bmp", 14);
    CDrawImage start("gfx\\load_1024.bmp", CImageBase::SystemKind);
    start.Blit(0, 0, CDisplayManager::GetFrameImage());
    CLoadingScreen screen(300);
    screen.Open();
    screen.SetStatusText("Loading the realms");
    int32_t progress = 0;
    for (auto _ : state) {
      screen.progress = 5 + progress++ % 94;
      screen.Paint();
    }
  }
  delete g_fontRegistry;
  g_fontRegistry = nullptr;
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_LoadingScreenDraw)->Unit(benchmark::kMicrosecond);

// The five start-up fonts read and coded from the sample world. Goal: under 20 ms.
static void BM_LoadFiveFonts(benchmark::State& state) {
  Display display;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(VORDANE_SAMPLE_WORLD);
  const std::pair<const char*, int> files[] = {{"gfx\\fonts\\proforma12.bmp", 14},
                                               {"gfx\\fonts\\proformaB12.bmp", 14},
                                               {"gfx\\fonts\\Lafayette36.bmp", 30},
                                               {"gfx\\fonts\\Lafayette30.bmp", 20},
                                               {"gfx\\fonts\\arial8.bmp", 8}};
  for (auto _ : state) {
    CFont fonts[5];
    for (int i = 0; i < 5; ++i) fonts[i].Load(files[i].first, files[i].second);
    benchmark::DoNotOptimize(fonts[4].GetGlyph('a'));
  }
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_LoadFiveFonts)->Unit(benchmark::kMillisecond);

// The toolkit's test screen in a running game, drawn by the frame's draw pass into the 1024 x 768 frame:
// the root's left-hand column, its three buttons and its two windows, each with a text button and a 40-row
// scroll list, through the coverage table. Goal: under 1 ms.
static void BM_TestScreen1024(benchmark::State& state) {
  WindowedScreen windowed;
  SetRunningGameFlags();
  auto root = std::make_unique<CScreenRoot>();
  CTestScreen screen(*root);
  for (auto _ : state) g_handlerChain->DrawAll();
}
BENCHMARK(BM_TestScreen1024)->Unit(benchmark::kMicrosecond);

// A 1024 x 768 front-end frame of the address screen with the failure box open over it: the screen, then
// the root's windows through the coverage table. Goal: under 2 ms.
static void BM_AddressScreenWithMessageBox1024(benchmark::State& state) {
  WindowedScreen windowed;
  ShellHooks().frontEndShown = [] { return true; };
  FillScreenRootSlots();
  ShellHooks().createScreenRoot();
  {
    CAddressScreen screen;
    new CMessageBox(TextDatabase().GetText("FETCP_FAIL"), "Nobody hosts a game at 127.0.0.1.", 666);
    for (auto _ : state) {
      screen.Draw(0);
      g_handlerChain->DrawAll();
    }
  }
  ShellHooks().deleteScreenRoot();
}
BENCHMARK(BM_AddressScreenWithMessageBox1024)->Unit(benchmark::kMicrosecond);

namespace {

// The running game's screen with the character sheet open on FRAN's king, for a main interface double
// playing FRAN.
class SheetGame : public ScreenGame {
public:
  SheetGame() {
    FillCharacterSheetSlots();
    owner_ = std::make_unique<RecordingPanelOwner>(Countries[1278]);
    king = Countries[1278]->GetRuler();
    sheet = GetCharacterSheet();
    sheet->ShowCharacter(*king);
    sheet->Open();
  }
  ~SheetGame() {
    sheet->Close();
    delete sheet;
    owner_.reset();
  }

  CCharacter* king = nullptr;
  CCharacterSheet* sheet = nullptr;

private:
  std::unique_ptr<RecordingPanelOwner> owner_;
};

}  // namespace

// A running game's frame drawn by the draw pass into the 1024 x 768 frame with the character sheet open on
// FRAN's king: its background, texts, fifteen rows of portraits and the arms. Goal: under 1 ms.
static void BM_CharacterSheetFrame1024(benchmark::State& state) {
  Display display;
  SheetGame game;
  for (auto _ : state) g_handlerChain->DrawAll();
}
BENCHMARK(BM_CharacterSheetFrame1024)->Unit(benchmark::kMicrosecond);

// The sheet's rows rebuilt for FRAN's king, as when he is shown again. Goal: under 0.2 ms.
static void BM_CharacterSheetRebuild(benchmark::State& state) {
  Display display;
  SheetGame game;
  for (auto _ : state) game.sheet->Rebuild();
}
BENCHMARK(BM_CharacterSheetRebuild)->Unit(benchmark::kMicrosecond);

// The whole in-game frame of the 1066 game played as FRAN: the map round Paris with its pictures and
// armies, the panel column, the top bar with the ruler's portrait and arms, the alerts; the draw pass
// with the map dirty. Goal: under 6 ms.
static void BM_InGameFrameAsFran(benchmark::State& state) {
  Display display;
  ScreenGame game(1278, true);
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  CMapCamera::SetMapScroll(paris.x, paris.y);
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    g_handlerChain->DrawAll();
  }
}
BENCHMARK(BM_InGameFrameAsFran)->Unit(benchmark::kMillisecond);

// One portrait of FRAN's king made as the top bar and the sheet make it: the seven layers composed from
// his descriptor, the fourteen overlays loaded and his flags set (frame, court post, dynasty). Goal:
// under 0.1 ms.
static void BM_PortraitWithOverlaysComposed(benchmark::State& state) {
  Display display;
  ScreenGame game(1278, true);
  CCharacter* king = Countries[1278]->GetRuler();
  for (auto _ : state) {
    CPortraitWidget portrait(*king);
    benchmark::DoNotOptimize(portrait.GetComposedSet());
  }
}
BENCHMARK(BM_PortraitWithOverlaysComposed)->Unit(benchmark::kMicrosecond);

// The sample world's portrait strips and overlays and the arms of every tag, read as start-up reads them.
// Goal: under 50 ms.
static void BM_PortraitsAndArmsLoaded(benchmark::State& state) {
  Display display;
  ScreenGame game;
  for (auto _ : state) {
    state.PauseTiming();
    FreePortraitLayers();
    FreeCoatOfArmsPictures();
    state.ResumeTiming();
    LoadPortraitLayers();
    LoadCoatOfArmsPictures();
  }
}
BENCHMARK(BM_PortraitsAndArmsLoaded)->Unit(benchmark::kMillisecond);

namespace {

// A ribbon of ten legs zig-zagging east from Paris, shown whole.
std::unique_ptr<CPathArrows> TenLegRibbon() {
  auto ribbon = std::make_unique<CPathArrows>(nullptr);
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  for (int32_t i = 0; i <= 10; ++i) ribbon->AddPoint({paris.x - 300 + i * 60, paris.y + (i % 2 ? 40 : -40)}, true);
  ribbon->Build();
  ribbon->Show(false);
  return ribbon;
}

}  // namespace

// A ten-leg ribbon drawn into the frame: its shadow, the shaded ribbon and the eleven arrows. Goal: under
// 0.5 ms.
static void BM_RibbonTenLegsDrawn(benchmark::State& state) {
  Display display;
  ScreenGame game(1278, true);
  LoadMapArrows();
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  CMapCamera::SetMapScroll(paris.x, paris.y);
  const std::unique_ptr<CPathArrows> ribbon = TenLegRibbon();
  for (auto _ : state) ribbon->Draw(0);
  FreeMapArrows();
}
BENCHMARK(BM_RibbonTenLegsDrawn)->Unit(benchmark::kMicrosecond);

// The in-game frame as FRAN with the character sheet open on the king and the Host of Paris's ribbon
// towards Vexin on the map beneath. Goal: under 6 ms.
static void BM_InGameFrameWithSheetAndRibbon(benchmark::State& state) {
  Display display;
  SheetGame game;
  LoadMapArrows();
  auto* node = Countries[1278]->GetUnits().GetHeadNode();
  if (!node) {
    FreeMapArrows();
    return state.SkipWithError("FRAN has no army");
  }
  CUnit* host = node->element;
  host->ShowPath();
  host->ApplyMovePath(true, {102, 103});
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  CMapCamera::SetMapScroll(paris.x, paris.y);
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    g_handlerChain->DrawAll();
  }
  state.counters["ribbon_points"] = double(host->GetPathArrows().GetPoints().size());
  host->HidePath();
  FreeMapArrows();
}
BENCHMARK(BM_InGameFrameWithSheetAndRibbon)->Unit(benchmark::kMillisecond);

// The main interface's five layers in their order (3, 0, 2, 4, 5) over that game, without the map
// beneath: the panel column with its header, the alerts, the top bar with the figures, the ruler's
// portrait and arms, and a tooltip of both texts with the pointer at rest. Goal: under 1 ms.
static void BM_MainInterfaceLayers(benchmark::State& state) {
  Display display;
  ScreenGame game(1278, true);
  CMainInterface* mainInterface = GetMainInterface();
  auto* timer = dynamic_cast<NullTimer*>(GetGameClock()->GetTimer());
  if (!mainInterface || !timer) {
    state.SkipWithError("FRAN is not played through the main interface");
    return;
  }
  mainInterface->instantText = "Paris";
  mainInterface->delayedText = "The capital of the realm, seat of the king";
  InputState().currentPosition = {600, 300};
  InputState().lastMoveTick = GetGameClock()->GetTickCounter();
  timer->Advance(60);
  for (auto _ : state)
    for (int32_t layer : {3, 0, 2, 4, 5}) mainInterface->Draw(layer);
}
BENCHMARK(BM_MainInterfaceLayers)->Unit(benchmark::kMicrosecond);

namespace {

// The sample world's fonts and texts for the front end's screens, in its own folder.
class FrontEndWorld {
public:
  FrontEndWorld() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(VORDANE_SAMPLE_WORLD);
    TextDatabase().Load(0);
    FillFontSlots();
    LoadStaticFonts();
    SettingsSlot() = std::make_unique<CSettings>();
  }
  ~FrontEndWorld() {
    SettingsSlot().reset();
    CallHook(ShellHooks().deleteFontRegistry);
    ShellHooks() = CShellHooks{};
    CPictureCache::DeleteAll();
    std::filesystem::current_path(previous_);
  }

private:
  std::filesystem::path previous_;
};

}  // namespace

// The main menu's frame at 1024 x 768: the start picture, four labelled buttons and the version text.
// Goal: under 2 ms.
static void BM_MainMenuFrame1024(benchmark::State& state) {
  Display display;
  FrontEndWorld world;
  std::strncpy(VersionRecord().versionText, "VQ: Solvane - 2.1beta", sizeof VersionRecord().versionText - 1);
  {
    CMainMenuScreen menu;
    for (auto _ : state) menu.Draw(0);
  }
  CPictureCache::DeleteAll();
}
BENCHMARK(BM_MainMenuFrame1024)->Unit(benchmark::kMicrosecond);

// The same frame with the options window open over the front end's backdrop: the plate, the header, two
// buttons and the four option rows with their values. Goal: under 2 ms.
static void BM_OptionsWindowFrame1024(benchmark::State& state) {
  Display display;
  FrontEndWorld world;
  {
    CFrontEndScreen backdrop("GFX\\interface\\frontend\\bg_frontend.bmp");
    CControl cancel("gfx\\interface\\frontend\\btn_frontend.bmp", 0, CControl::NoHotkey);
    CControl accept("gfx\\interface\\frontend\\btn_frontend.bmp", 0, CControl::NoHotkey);
    CGameOptionsWindow window(&cancel, &accept);
    window.Layout();
    for (auto _ : state) {
      backdrop.Draw(0);
      window.Draw(0);
    }
  }
  CPictureCache::DeleteAll();
}
BENCHMARK(BM_OptionsWindowFrame1024)->Unit(benchmark::kMicrosecond);

// The host's game setup frame at 1024 x 768 with eight players in its list and 100 chat lines: the
// backdrop, the captions, the file list, the chat and the player lines. Goal: under 2 ms.
static void BM_HostSetupScreenFrame1024(benchmark::State& state) {
  Display display;
  FrontEndWorld world;
  auto session = std::make_unique<CNetSession>(nullptr);
  for (uint32_t i = 0; i < 8; ++i) {
    CPlayerDataEvent record;
    CPlayerDataPayload& data = record.GetData();
    data.index = i;
    data.id = 100 + i;
    std::snprintf(data.name, sizeof data.name, "Player number %u", i + 1);
    data.country = -1;
    data.playerCount = 8;
    session->ApplyPlayerData(data);
  }
  SetNetSession(std::move(session));
  {
    CHostSetupScreen screen;
    screen.inputLock = 0;
    for (int i = 0; i < 100; ++i) {
      CChatEvent line(("<Player number 2> : line " + std::to_string(i)).c_str(), 1, BroadcastObjectId);
      line.senderPlayer = 101;
      screen.Update(line);
    }
    for (auto _ : state) screen.Draw(0);
  }
  SetNetSession(nullptr);
  GetScheduler().Clear();
  CPictureCache::DeleteAll();
}
BENCHMARK(BM_HostSetupScreenFrame1024)->Unit(benchmark::kMicrosecond);

// The online lobby's frame at 1024 x 768 in a channel of 100 players and 50 games with 200 chat lines:
// the backdrop, the headlines, the dropdown, the buttons and the four lists, then the root's windows.
// Goal: under 2 ms.
static void BM_LobbyFrame1024(benchmark::State& state) {
  LobbyRoom room;
  if (!room.inAlpha) return state.SkipWithError("the lobby screen did not enter the channel");
  room.Enter(100, 2000);
  room.Host(50, 2000, 5000);
  for (int i = 0; i < 200; ++i) {
    const std::string line = "<Player " + std::to_string(2000 + i % 100) + ">: line " + std::to_string(i);
    room.screen->AddChatText(line.c_str(), 0xF6F6);
  }
  room.Frame();
  for (auto _ : state) {
    room.screen->Draw(0);
    g_handlerChain->DrawAll();
  }
  state.counters["players"] = double(room.screen->GetPlayerList() ? room.screen->GetPlayerList()->Count() : 0);
  state.counters["games"] = double(room.screen->GetGamesList()->Count());
}
BENCHMARK(BM_LobbyFrame1024)->Unit(benchmark::kMicrosecond);

namespace {

// FRAN's game with the message system's slots, a log of 100 lines and, when asked, FLAN's declaration of
// war open in its box.
class MessagesGame : public ScreenGame {
public:
  explicit MessagesGame(bool withBox) : ScreenGame(1278, true) {
    FillMessageTypeSlots();
    FillMessageSlots();
    CreateMessageLog();
    for (int i = 0; i < 100; ++i)
      CMessageSystem::Send2Goto(21, 1278, "", "Paris", ("The Host of Paris, line " + std::to_string(i)).c_str(), 101);
    if (withBox) CMessageSystem::Send1Goto(1, 1080, "Your lands will burn!", "Flanders", 121);
  }
  ~MessagesGame() {
    if (CScreenRoot* root = GetScreenRoot()) root->CloseAllWindows();
    DeleteMessageLog();
  }
};

void InGameFrameWithMessages(benchmark::State& state, bool withBox) {
  Display display;
  MessagesGame game(withBox);
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  CMapCamera::SetMapScroll(paris.x, paris.y);
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    g_handlerChain->DrawAll();
  }
}

}  // namespace

// The in-game frame as FRAN with the log's 100 lines, without and with the DECLWAR box open. Goal: the
// box costs under 0.5 ms.
static void BM_InGameFrameWithLog(benchmark::State& state) { InGameFrameWithMessages(state, false); }
BENCHMARK(BM_InGameFrameWithLog)->Unit(benchmark::kMillisecond);
static void BM_InGameFrameWithLogAndBox(benchmark::State& state) { InGameFrameWithMessages(state, true); }
BENCHMARK(BM_InGameFrameWithLogAndBox)->Unit(benchmark::kMillisecond);

// A line of 200 characters into a log kept at 100 lines: the entry, its wrap, history.txt. Goal: under 20 us.
static void BM_MessageLogAddEntry200(benchmark::State& state) {
  Display display;
  MessagesGame game(false);
  std::string text;
  while (text.size() < 200) text += "Flanders declares war ";
  text.resize(200);
  CMessageLog& log = *GetMessageLog();
  for (auto _ : state) {
    log.AddEntry(std::make_unique<CMessageLogEntry>(text.c_str()), -1);
    log.RemoveOldest();
  }
}
BENCHMARK(BM_MessageLogAddEntry200)->Unit(benchmark::kMicrosecond);

// Send2 of a type shown in the log alone, and of a type switched off. Goals: under 5 us and 0.2 us.
static void BM_Send2LogOnly(benchmark::State& state) {
  Display display;
  MessagesGame game(false);
  ApplyChoice(30, MessageChoice::Log);
  CMessageLog& log = *GetMessageLog();
  for (auto _ : state) {
    CMessageSystem::Send2(30, 1278, "", "Queen Anne", "King Henry");
    log.RemoveOldest();
  }
  RestoreDefaults(30);
}
BENCHMARK(BM_Send2LogOnly)->Unit(benchmark::kMicrosecond);

static void BM_Send2SwitchedOff(benchmark::State& state) {
  Display display;
  MessagesGame game(false);
  ApplyChoice(30, MessageChoice::Hidden);
  for (auto _ : state) benchmark::DoNotOptimize(CMessageSystem::Send2(30, 1278, "", "Queen Anne", "King Henry"));
  RestoreDefaults(30);
}
BENCHMARK(BM_Send2SwitchedOff)->Unit(benchmark::kNanosecond);

// Opens the in-game menu as ESC does and clicks one of its buttons through the menu's event slot.
static CInGameMenu* OpenInGameMenuAndClick(CInGameMenu::Button button) {
  FillInGameMenuSlots();
  MainInterfaceHooks().openInGameMenu();
  CInGameMenu* menu = GetInGameMenu();
  CControl& target = *menu->GetButton(button);
  const int32_t x = target.GetX() + target.GetWidth() / 2, y = target.GetY() + target.GetHeight() / 2;
  CInputEvent down(_CQZEVT_MOUSELBDOWN_, BroadcastObjectId), up(_CQZEVT_MOUSELBUP_, BroadcastObjectId);
  for (CInputEvent* click : {&down, &up}) {
    click->GetData().x = x;
    click->GetData().y = y;
    EventHooks().inGameMenu(*click);
  }
  return menu;
}

// A 1024 x 768 in-game frame as FRAN with the in-game menu and its save dialog open. Goal: under 2 ms.
static void BM_InGameFrameWithMenuAndDialog(benchmark::State& state) {
  Display display;
  ScreenGame game(1278, true);
  CInGameMenu* menu = OpenInGameMenuAndClick(CInGameMenu::Save);
  if (!menu->GetFileDialog()) state.SkipWithError("no dialog");
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    g_handlerChain->DrawAll();
  }
  delete GetInGameMenu();
  InGameMenuHooks() = CInGameMenuHooks();
}
BENCHMARK(BM_InGameFrameWithMenuAndDialog)->Unit(benchmark::kMillisecond);

// The open console with 200 lines in its history, over a finished frame. Goal: under 1 ms.
static void BM_ConsoleWith200Lines(benchmark::State& state) {
  Display display;
  ScreenGame game(1278, true);
  FillConsoleSlots();
  CallHook(GameHooks().createConsole);
  CConsole& console = *GetConsole();
  for (int i = 0; i < CConsole::MaxLines; ++i) console.Print("%%070line %d of the console's history\n", i);
  CSimpleEvent toggle(_CQZEVT_TOGGLE_CONSOLE_, BroadcastObjectId);
  console.HandleInput(toggle);
  console.SetInputLine("help");
  for (auto _ : state) CallHook(ShellHooks().drawConsole);
  CallHook(ShellHooks().deleteConsole);
}
BENCHMARK(BM_ConsoleWith200Lines)->Unit(benchmark::kMicrosecond);

// The information overlay with 20 position arrows, each turned and drawn. Goal: under 0.5 ms.
static void BM_InfoOverlay20Arrows(benchmark::State& state) {
  Display display;
  BuildTrigTables();
  CInfoOverlay overlay;
  for (int i = 0; i < 20; ++i) overlay.Add(std::make_unique<CInfoArrow>(40 + 45 * i, 60 + 30 * i));
  CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  for (auto _ : state) {
    overlay.HandleEvent(tick);
    overlay.Draw(0);
  }
}
BENCHMARK(BM_InfoOverlay20Arrows)->Unit(benchmark::kMicrosecond);
namespace {

// A report table of names, counts and gold, its rows made in the reverse of their sorted order.
class BenchReportPage : public CEyrPage {
public:
  explicit BenchReportPage(int rows) : CEyrPage("Bench", 600), rows_(rows) {
    AddColumn("Name", 0, nullptr);
    AddColumn("Men", 80, nullptr);
    AddColumn("Gold", 80, nullptr);
  }
  void Fill() override {
    for (int i = rows_ - 1; i >= 0; --i) {
      char name[32];
      std::snprintf(name, sizeof name, "Row %05d", i);
      auto row = MakeRow(3);
      row->AddCell(std::make_unique<CEyrTextCell>(name));
      row->AddCell(std::make_unique<CEyrIntCell>(i * 7 % 1000));
      row->AddCell(std::make_unique<CEyrMoneyCell>(float(i % 97) * 1.5f));
      AppendRow(std::move(row));
    }
    FinishFill();
  }

private:
  int rows_;
};

// The 1066 game played as FRAN with the report made, its armies page a table of that many rows; the
// history holds that many lines.
class ReportBenchGame {
public:
  ReportBenchGame(int rows, int historyLines) : slots_(rows), game_(1278, true) {
    CSimpleEvent started(_CQZEVT_GAME_STARTED_, BroadcastObjectId);
    GetMainInterface()->HandleEvent(started);
    window = GetEyrWindow();
    for (int i = 0; i < historyLines; ++i) {
      char line[96];
      std::snprintf(line, sizeof line, "1066-01-%02d : The chronicle's line %d of the year", i % 30, i);
      window->AddHistoryLine(line);
    }
    window->Open();
  }
  ~ReportBenchGame() {
    window->Close();
    ReportHooks() = CReportHooks();
  }

  CEyrWindow* window = nullptr;

private:
  // Filled before the game makes its main interface, and with it the report.
  struct Slots {
    explicit Slots(int rows) {
      FillReportSlots();
      ReportHooks().makePage[8] = [rows] { return std::make_unique<BenchReportPage>(rows); };
    }
  };
  Slots slots_;
  ScreenGame game_;
};

}  // namespace

// The report drawn over the frame on a table page of 500 rows: the tablet, the headers and 30 visible
// rows. Goal: under 2 ms.
static void BM_ReportDraw500Rows(benchmark::State& state) {
  Display display;
  ReportBenchGame game(500, 0);
  for (auto _ : state) game.window->Draw(4);
}
BENCHMARK(BM_ReportDraw500Rows)->Unit(benchmark::kMicrosecond);

// The report on its history page of 50,000 lines, scrolled to the middle. Goal: under 2 ms.
static void BM_ReportDrawHistory50000(benchmark::State& state) {
  Display display;
  ReportBenchGame game(0, 50000);
  game.window->ShowPageByNumber(CEyrWindow::HistoryPageNumber);
  CScrollList& lines = *game.window->GetHistoryPage()->GetLines();
  for (int i = 0; i < 25000; ++i) lines.ScrollDownOneLine();
  for (auto _ : state) game.window->Draw(4);
}
BENCHMARK(BM_ReportDrawHistory50000)->Unit(benchmark::kMicrosecond);

// A report chart of eight series of 301 values each, with its legend, axes and labels. Goal: under 1 ms.
static void BM_ReportChartEightSeries(benchmark::State& state) {
  Display display;
  ReportBenchGame game(0, 0);
  CEyrChartPage page("Chart");
  static const char* const kTags[8] = {"C113", "BOUR", "FLAN", "NORM", "BYZA", "FRAN", "GERM", "SWED"};
  for (int s = 0; s < 8; ++s) {
    auto series = std::make_unique<CEyrGraphSeries>(kTags[s], uint16_t(0x1F << s));
    for (int i = 0; i < 301; ++i) series->AddValue(float((i * (s + 3) * 37) % 5000 + s * 200));
    page.AddSeries(std::move(series));
  }
  for (auto _ : state) page.Draw(4);
}
BENCHMARK(BM_ReportChartEightSeries)->Unit(benchmark::kMicrosecond);

// The whole 1024 x 768 frame of the draw pass with the report open on a 500-row table. Goal: under 6 ms.
static void BM_ReportFrame1024(benchmark::State& state) {
  Display display;
  ReportBenchGame game(500, 0);
  for (auto _ : state) g_handlerChain->DrawAll();
}
BENCHMARK(BM_ReportFrame1024)->Unit(benchmark::kMillisecond);

// The report drawn on the relations page of the full-size world played as its largest realm: every other
// landed realm a row (about 1,400), 30 of them in view. Goal: under 2 ms.
static void BM_ReportDrawRelationsFullSizeWorld(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  FullSizeReport report;
  if (!report.window) return state.SkipWithError("no report");
  report.window->Open();
  report.window->ShowPageByNumber(12);
  for (auto _ : state) report.window->Draw(4);
  if (CEyrPage* page = report.Page(12)) state.counters["rows"] = double(page->GetRows().Count());
}
BENCHMARK(BM_ReportDrawRelationsFullSizeWorld)->Unit(benchmark::kMicrosecond);

// 5,000 rows sorted by each column in turn. Goal: under 5 ms a sort.
static void BM_ReportSort5000Rows(benchmark::State& state) {
  Display display;
  ReportBenchGame game(5000, 0);
  auto& page = static_cast<CEyrPage&>(*game.window->GetPage(8));
  size_t column = 0;
  for (auto _ : state) page.SortRows(column++ % 3);
}
BENCHMARK(BM_ReportSort5000Rows)->Unit(benchmark::kMillisecond);

// One log line onto a history of 50,000 lines. Goal: under 20 us.
static void BM_ReportAddHistoryLine(benchmark::State& state) {
  Display display;
  ReportBenchGame game(0, 50000);
  for (auto _ : state) game.window->AddHistoryLine("1066-03-04 : The Duke of Normandy lands at Pevensey with his host");
}
BENCHMARK(BM_ReportAddHistoryLine)->Unit(benchmark::kMicrosecond);


// --- The player's answers: an answer pop-up and an event window over the game, and suing for peace ---

namespace {

constexpr uint32_t FranId = 1278, NormId = 1149;

// The sample world's realm events read into a manager of their own.
class RealmEvents {
public:
  RealmEvents() {
    static const bool registered = (RegisterCharacterValueEffects(), RegisterRandomEffects(), true);
    static_cast<void>(registered);
    CreateEventManager()->ReadEventFile("db\\events\\realm_events.txt");
  }
  ~RealmEvents() {
    DeleteEventWindows();
    DeleteAnswerPopups();
    DestroyEventManager();
  }
};

}  // namespace

// BM_InGameFrameAsFran's frame with Normandy's offer of an alliance and the feast of event 1001 open over
// it. Goal: within 0.5 ms of the frame without them.
static void BM_InGameFrameWithAnswerPopupAndEventWindow(benchmark::State& state) {
  Display display;
  ScreenGame game(FranId, true);
  CMainInterface* mainInterface = GetMainInterface();
  if (!mainInterface) {
    state.SkipWithError("FRAN is not played through the main interface");
    return;
  }
  RealmEvents events;
  new CRequestAnswerPopup(mainInterface, std::make_unique<COfferAllianceRequest>(NormId, FranId));
  const CEvaluationContext context(mainInterface->GetRuler());
  OpenEventWindow(GetEventManager()->FindEvent(1001), &context)->Layout();
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  CMapCamera::SetMapScroll(paris.x, paris.y);
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    g_handlerChain->DrawAll();
  }
  state.counters["windows"] = double(OpenEventWindowCount() + OpenAnswerPopupCount());
}
BENCHMARK(BM_InGameFrameWithAnswerPopupAndEventWindow)->Unit(benchmark::kMillisecond);

namespace {

// The full-size world played as its largest realm, at war with the largest of the others: the largest war
// the world can hold (its scenario has none of its own). Each ruler claims every title the other holds, so
// that every claim is a term. Sue for peace selected on the enemy.
class LargestWar {
public:
  explicit LargestWar(benchmark::State& state) {
    const uint32_t played = FindLargestRealm();
    display_ = std::make_unique<CDisplayManager>(true, &window_);
    CDisplayManager::SetMode(1024, 768, 16, true);
    game_ = std::make_unique<ScreenGame>(played, true, FullSizeWorld(), "scenarios\\bench_world.qzg");
    CMainInterface* face = GetMainInterface();
    CCountry* enemy = nullptr;
    int32_t most = 0;
    std::vector<int32_t> provinces(CountryTagCount);
    for (int32_t id = 1; id <= MaxProvinceId; ++id)
      if (CProvince* province = GetProvince(id); province && province->GetOwner())
        if (CCountry* top = province->GetOwner()->GetTopLiege()) ++provinces[top->GetCountryId() % CountryTagCount];
    for (uint32_t id = 1; id < CountryTagCount; ++id)
      if (id != played && Countries[id] && Countries[id]->GetRuler() && provinces[id] > most) {
        most = provinces[id];
        enemy = Countries[id];
      }
    if (!face || !face->GetRuler() || !enemy) {
      state.SkipWithError("the full-size world has no two realms to fight");
      return;
    }
    FillWarSlots();
    auto war = std::make_unique<CWar>(face->GetRuler()->GetId(), enemy->GetRuler()->GetId());
    CObjectId id;
    NewDynamicId(id);
    war->Register(id);
    GetWarList().Add(std::move(war));
    Globals().RebuildWarFlags();
    for (uint32_t title = 1; title < CountryTagCount; ++title) {
      const CTitle* held = CTitle::Get(title);
      const CCharacter* holder = held ? held->GetCurrentHolder() : nullptr;
      CCharacter* claimant = !holder                        ? nullptr
                             : holder == enemy->GetRuler() ? face->GetRuler()
                             : holder == face->GetRuler()  ? enemy->GetRuler()
                                                           : nullptr;
      if (!claimant) continue;
      claims_.push_back(std::make_unique<CClaim>(title, claimant->GetId(), CDate(0, 0, 1066)));
      claims_.back()->RegisterNew();
      claims_.back()->Attach();
    }
    face->SetViewedCountry(enemy);
    action = std::make_unique<CSueForPeaceAction>();
    action->OnSelect();
  }
  ~LargestWar() {
    action.reset();
    for (auto& claim : claims_) claim->Detach();
    claims_.clear();
    GetWarList().DestroyAll();
    game_.reset();
    display_.reset();
  }

  size_t ClaimCount() const { return claims_.size(); }

  std::unique_ptr<CSueForPeaceAction> action;

private:
  NullWindow window_;
  std::unique_ptr<CDisplayManager> display_;
  std::unique_ptr<ScreenGame> game_;
  std::vector<std::unique_ptr<CClaim>> claims_;
};

}  // namespace

// Sue for peace made anew for the full-size world's largest war: both purses, every claim of the
// player's ruler, his vassals and his court on the enemy and the enemy's on him. Goal: under 1 ms.
static void BM_SueForPeaceOnSelectLargestWar(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  LargestWar war(state);
  if (!war.action) return;
  for (auto _ : state) war.action->OnSelect();
  state.counters["terms"] = double(war.action->GetTerms()->Count());
  state.counters["claims"] = double(war.ClaimCount());
}
BENCHMARK(BM_SueForPeaceOnSelectLargestWar)->Unit(benchmark::kMicrosecond);

// Its view drawn: the gauge, the worth of the terms, the war score, the terms and the slider. Goal: under
// 1 ms.
static void BM_SueForPeaceDrawLargestWar(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  LargestWar war(state);
  if (!war.action) return;
  for (auto _ : state) war.action->Draw({0, 40}, 0);
}
BENCHMARK(BM_SueForPeaceDrawLargestWar)->Unit(benchmark::kMicrosecond);

// --- The event-keyword engine's windows over the game ---

// BM_InGameFrameAsFran's frame with a pop-up of the engine open over it: a name, a description of 600
// characters and four buttons, one an action. Goal: within 0.5 ms of the frame without.
static void BM_InGameFrameWithKeywordPopup(benchmark::State& state) {
  Display display;
  ScreenGame game(FranId, true);
  CGameEvent event;
  event.SetId(8100);
  event.SetName("The Relics of Saint-Denis");
  event.SetDescription(std::string(600, 'd').c_str());
  for (uint32_t action = 0; action < uint32_t(CGameEvent::ActionCount); ++action) {
    event.GetAction(action).name = "Answer " + std::to_string(action + 1);
    event.GetAction(action).Commands().push_back(std::make_unique<CEventCommand>());
    event.GetAction(action).Commands().back()->type = 7;
  }
  event.SetCurrentCountry(Countries[FranId]);
  OpenEventPopup(event);
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  CMapCamera::SetMapScroll(paris.x, paris.y);
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    g_handlerChain->DrawAll();
  }
  state.counters["buttons"] = OpenEventPopups().empty() ? 0.0 : double(OpenEventPopups().back()->GetButtonCount());
  while (!OpenEventPopups().empty()) delete OpenEventPopups().back();
}
BENCHMARK(BM_InGameFrameWithKeywordPopup)->Unit(benchmark::kMillisecond);

// The same frame with a paged event window open over it, unrolled on the first of three pages of its
// body. Goal: within 0.5 ms of the frame without.
static void BM_InGameFrameWithPagedEventWindow(benchmark::State& state) {
  Display display;
  ScreenGame game(FranId, true);
  std::string body;
  for (int i = 1; i <= 25; ++i) body += "The " + std::to_string(i) + ". brother of Cluny\n";
  auto* window = new CPagedEventWindow("The Abbey", "Monks at the gate", body.c_str(), 101);
  CControl& scroll = *window->GetScrollButton();
  const int32_t x = window->GetX() + CPagedEventWindow::ScrollX + scroll.GetWidth() / 2;
  const int32_t y = window->GetY() + CPagedEventWindow::ScrollY + scroll.GetHeight() / 2;
  for (const uint32_t type : {uint32_t(_CQZEVT_MOUSELBDOWN_), uint32_t(_CQZEVT_MOUSELBUP_)}) {
    CInputEvent click(type, BroadcastObjectId);
    click.GetData().x = x;
    click.GetData().y = y;
    window->HandleEvent(click);
  }
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  CMapCamera::SetMapScroll(paris.x, paris.y);
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    g_handlerChain->DrawAll();
  }
  state.counters["open"] = window->IsClosed() ? 0.0 : 1.0;
  delete window;
}
BENCHMARK(BM_InGameFrameWithPagedEventWindow)->Unit(benchmark::kMillisecond);

// --- The goto box and the hint window over the game ---

// BM_InGameFrameAsFran's frame with the goto box open in the middle of the screen, "Uppsala" typed.
// Goal: within 0.5 ms of the frame without.
static void BM_InGameFrameWithGotoBox(benchmark::State& state) {
  Display display;
  FillGotoBoxSlots();
  {
    ScreenGame game(FranId, true);
    auto* box = dynamic_cast<CGotoBox*>(GetScreenRoot()->GetSearchPanel());
    if (!box) {
      state.SkipWithError("the screen root made no goto box");
    } else {
      for (const char key : std::string("?Uppsala")) {
        CInputEvent typed(_CQZEVT_KEYUP_, BroadcastObjectId);
        typed.GetData().key = uint32_t(uint8_t(key));
        box->HandleInput(typed);
      }
      const CPoint paris = CMapCamera::GetProvinceCentre(101);
      CMapCamera::SetMapScroll(paris.x, paris.y);
      for (auto _ : state) {
        CMapCamera::InvalidateMap();
        g_handlerChain->DrawAll();
      }
      state.counters["open"] = box->IsOpen() ? 1.0 : 0.0;
    }
  }
  CScreenRootHooks& hooks = ScreenRootHooks();
  hooks.makeSearchPanel = nullptr;
  hooks.searchPanelInput = nullptr;
  hooks.drawSearchPanel = nullptr;
}
BENCHMARK(BM_InGameFrameWithGotoBox)->Unit(benchmark::kMillisecond);

// The same frame with the hint window open on its first page. Goal: within 0.5 ms of the frame without.
static void BM_InGameFrameWithHintWindow(benchmark::State& state) {
  Display display;
  ScreenGame game(FranId, true);
  FillHintWindowSlots();
  GameHooks().openHintWindow();
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  CMapCamera::SetMapScroll(paris.x, paris.y);
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    g_handlerChain->DrawAll();
  }
  state.counters["open"] = CHintWindow::IsOpen() ? 1.0 : 0.0;
  GameHooks().openHintWindow = nullptr;
}
BENCHMARK(BM_InGameFrameWithHintWindow)->Unit(benchmark::kMillisecond);

// The same frame with the in-game menu's OPTIONS window open, the map round Paris under it. Goal: within
// 0.5 ms of the frame without.
static void BM_InGameFrameWithOptionsWindow(benchmark::State& state) {
  Display display;
  ScreenGame game(FranId, true);
  FillOptionsWindowSlot();
  CInGameMenu* menu = OpenInGameMenuAndClick(CInGameMenu::Options);
  if (!dynamic_cast<COptionsWindow*>(menu->GetOptionsWindow())) state.SkipWithError("no options window");
  const CPoint paris = CMapCamera::GetProvinceCentre(101);
  CMapCamera::SetMapScroll(paris.x, paris.y);
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    g_handlerChain->DrawAll();
  }
  state.counters["open"] = menu->GetOptionsWindow() ? 1.0 : 0.0;
  delete GetInGameMenu();
  InGameMenuHooks() = CInGameMenuHooks();
}
BENCHMARK(BM_InGameFrameWithOptionsWindow)->Unit(benchmark::kMillisecond);

namespace {

// A session of 32 records, this machine's the first, playing the sample's live countries in turn, each
// with a name; every other record lags by the given ticks.
class BenchSession : public INetTransport {
public:
  explicit BenchSession(int32_t lag) {
    constexpr int32_t Live[] = {1278, 1149, 1041, 107,  113,  1080, 1280, 1182, 1029, 142,
                                1298, 1323, 1324, 1271, 1208, 1395, 1066, 1349, 1274};
    for (uint32_t i = 0; i < MaxPlayers; ++i) {
      players_[i].id = 100 + i;
      players_[i].name = "Player " + std::to_string(i);
      players_[i].country = Live[i % std::size(Live)];
      players_[i].active = 1;
      players_[i].chatRecipient = 1;
      players_[i].lag = i == 0 ? 0 : lag;
    }
  }
  bool SendToAll(const uint8_t*, size_t) override { return true; }
  bool SendToPlayer(uint32_t, const uint8_t*, size_t) override { return true; }
  bool Receive(std::vector<uint8_t>&, uint32_t&) override { return false; }
  uint32_t OwnPlayerId() const override { return 100; }
  uint32_t HostPlayerId() const override { return 100; }
  bool IsHost() const override { return true; }
  bool IsActive() const override { return true; }
  uint32_t PlayerCount() const override { return MaxPlayers; }
  CNetPlayer& Player(uint32_t index) override { return players_[index % MaxPlayers]; }
  int32_t FindPlayer(uint32_t id) const override { return id >= 100 && id < 100 + MaxPlayers ? int32_t(id - 100) : -1; }

private:
  CNetPlayer players_[MaxPlayers];
};

}  // namespace

// A 1024 x 768 frame of the running game with the chat window of 32 players open and 20 chat lines shown
// over the map. Goal: under 2 ms.
static void BM_ChatWindowOf32PlayersAnd20Lines1024(benchmark::State& state) {
  Display display;
  ScreenGame game;
  BenchSession session(0);
  CChatWindow chat(CChatWindow::MainX, CChatWindow::MainY, [&session] { return &session; });
  CChatDisplay lines([&session] { return &session; });
  for (uint32_t i = 0; i < 20; ++i) {
    CChatEvent line("A word between the players of the game, to all of them", i % 32, CObjectId(ObjectKind::Country, 1278));
    lines.HandleEvent(line);
  }
  for (auto _ : state) {
    g_handlerChain->DrawAll();
    lines.Draw(0);
    chat.Draw(0);
  }
}
BENCHMARK(BM_ChatWindowOf32PlayersAnd20Lines1024)->Unit(benchmark::kMicrosecond);

// A 1024 x 768 frame of the running game with the drop dialog listing 31 lagging players. Goal: under 2 ms.
static void BM_PlayerDropDialogOf31Rows1024(benchmark::State& state) {
  Display display;
  ScreenGame game;
  BenchSession session(2000);
  auto* dialog = new CPlayerDropDialog([&session] { return &session; }, nullptr);
  if (!dialog->Open(0)) {
    delete dialog;
    state.SkipWithError("no screen root");
    return;
  }
  dialog->stalled = 1;
  for (auto _ : state) g_handlerChain->DrawAll();
  GetScreenRoot()->RemoveWindow(dialog);
  delete dialog;
}
BENCHMARK(BM_PlayerDropDialogOf31Rows1024)->Unit(benchmark::kMicrosecond);

// The tutorial's in-game frame as SWED at 1024 x 768, the draw pass with the map dirty: range 0 bare,
// range 1 with ten arrows (provinces, buttons and points) and a tutorial window open. Goal: the second
// within 0.5 ms of the first.
static void BM_TutorialFrame(benchmark::State& state) {
  Display display;
  FillTutorialSlots();
  ScreenGame game(1298, true, VORDANE_SAMPLE_WORLD, "scenarios\\sample_tutorial.qzg");
  auto* tutorial = dynamic_cast<CTutorialInterface*>(GetMainInterface());
  if (!tutorial) {
    state.SkipWithError("no tutorial interface");
    return;
  }
  tutorial->steps.clear();
  const CPoint uppland = CMapCamera::GetProvinceCentre(151);
  CMapCamera::SetMapScroll(uppland.x, uppland.y);
  if (state.range(0)) {
    for (int32_t province : {151, 152, 153, 154}) tutorial->arrows.push_back(std::make_unique<CInfoArrow>(province));
    for (int32_t button : {1, 17, 18}) tutorial->arrows.push_back(CInfoArrow::ForButton(button));
    for (int32_t x : {212, 500, 924}) tutorial->arrows.push_back(std::make_unique<CInfoArrow>(x, 300));
    auto* window = new CTutorialWindow(tutorial, 1298, TextDatabase().GetText("TUT1_WELCOME_NAME"),
                                       TextDatabase().GetText("TUT1_WELCOME_DESC"));
    window->Layout();
    tutorial->messages.push_back(window);
  }
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    g_handlerChain->DrawAll();
  }
}
BENCHMARK(BM_TutorialFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A tutorial script of 1,000 lines of every kind of parameter read into steps. Goal: under 5 ms.
static void BM_TutorialLoadScript(benchmark::State& state) {
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vordane_tutorial_bench";
  std::filesystem::create_directories(folder / "db");
  std::string script = "Command;Flag;ValueA;ValueB;P1;P2;P3;P4;P5;P6\r\n";
  const char* const lines[] = {"ShowMessage;0;0;0;TUT1_MAP", "AddArrowsPid;0;0;0;151;152;153;154",
                               "DisableButtons;0;0;0;BUTTON_ZOOM_OUT;BUTTON_MAPMODE_TYPE_B",
                               "AddArrowsPos;0;0;0;100;50;700;20;300;300", "DeclareWar;0;0;0;SWED;CUMA",
                               "WaitForScroll;0;3;0", "ArmyIn;0;152;0", "AlwaysSuccess;0;0;0;5;6;7;8"};
  for (int i = 0; i < 1000; ++i) script += std::string(lines[i % 8]) + "\r\n";
  std::ofstream(folder / "db" / "bench.csv", std::ios::binary) << script;
  std::filesystem::current_path(folder);
  for (auto _ : state) {
    TutorialQueue queue;
    LoadTutorialScript("db\\bench.csv", queue);
    benchmark::DoNotOptimize(queue.size());
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TutorialLoadScript)->Unit(benchmark::kMillisecond);
