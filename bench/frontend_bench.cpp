// The front end's screens that read a game file: building the ruler selection of the 1066 sample, and
// a whole 1024 x 768 frame of the single-player screen with France chosen beside its map frame; the
// credits' frame, the playlist's pass and a step of the intro clip.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "character/coat_of_arms.h"
#include "character/portrait.h"
#include "core/keyword_table.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/music_player.h"
#include "gfx/scroll_list.h"
#include "gfx/video_player.h"
#include "map/map_loading.h"
#include "map/map_view.h"
#include "map/terrain.h"
#include "net/credits_screen.h"
#include "net/game_file_list.h"
#include "net/ruler_selection.h"
#include "net/single_player_screen.h"
#include "platform/music_output.h"
#include "platform/window.h"

namespace {

// The display, texts, fonts, tags, map and pictures start-up leaves before the main menu, in the sample
// world's folder. Nothing here writes into it.
class FrontEndWorld {
public:
  FrontEndWorld() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(VORDANE_SAMPLE_WORLD);
    manager_ = std::make_unique<CDisplayManager>(true, &window_);
    CDisplayManager::SetMode(1024, 768, 16, true);
    static const bool keywords = (BuildKeywordDictionary(), true);
    static_cast<void>(keywords);
    TextDatabase().Load(0);
    FillFontSlots();
    LoadStaticFonts();
    LoadTerrainTable();
    LoadCountryTags();
    FillMapSlots();
    CreateMapView();
    LoadMapTables();
    LoadPortraitLayers();
    LoadCoatOfArmsPictures();
  }
  ~FrontEndWorld() {
    GetScheduler().Clear();
    FreeCoatOfArmsPictures();
    FreePortraitLayers();
    FreeMapTables();
    DeleteMapView();
    for (const CStaticFont& font : kStaticFonts) ShellHooks().freeInlineGlyphs(font);
    CallHook(ShellHooks().deleteFontRegistry);
    manager_.reset();
    std::filesystem::current_path(previous_);
  }

private:
  std::filesystem::path previous_;
  NullWindow window_;
  std::unique_ptr<CDisplayManager> manager_;
};

int Click(CSinglePlayerScreen& screen, int32_t x, int32_t y) {
  for (const uint32_t type : {uint32_t(_CQZEVT_MOUSELBDOWN_), uint32_t(_CQZEVT_MOUSELBUP_)}) {
    CInputEvent event(type, BroadcastObjectId);
    event.GetData().x = x;
    event.GetData().y = y;
    if (type == _CQZEVT_MOUSELBUP_) return screen.Update(event);
    screen.Update(event);
  }
  return 0;
}

}  // namespace

// The header read, the 1,423 names sorted and the rows built. Goal: under 2 ms.
static void BM_RulerSelectionOfTheSample(benchmark::State& state) {
  FrontEndWorld world;
  for (auto _ : state) {
    CRulerSelection rulers("scenarios\\sample_1066");
    benchmark::DoNotOptimize(rulers.GetRealmCount());
  }
}
BENCHMARK(BM_RulerSelectionOfTheSample)->Unit(benchmark::kMillisecond);

// One frame of the screen: background, lists, ruler list, map frame with the map's view. Goal: under 2 ms.
static void BM_SinglePlayerFrameWithMapFrame(benchmark::State& state) {
  FrontEndWorld world;
  {
    CSinglePlayerScreen screen;
    screen.Draw(0);
    CInputEvent move(_CQZEVT_MOUSEMOVE_, BroadcastObjectId);
    for (uint32_t i = 0; i < CFrontEndScreen::InputLock; ++i) screen.Update(move);
    for (auto* node = screen.GetList(CSinglePlayerScreen::Scenarios)->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CGameFileItem*>(node->element); row && row->fileName == "sample_1066")
        Click(screen, row->x + 5, row->y + 3);
    screen.Draw(0);
    if (CRulerSelection* rulers = screen.GetRulerSelection())
      for (auto* node = rulers->GetList(CRulerSelection::Kingdom)->GetHeadNode(); node; node = node->next)
        if (auto* row = dynamic_cast<CRulerRow*>(node->element); row && row->GetCountryId() == 1278)
          Click(screen, row->x + 40, row->y + 5);
    if (!screen.GetMapFrame()) state.SkipWithError("France was not chosen");
    for (auto _ : state) screen.Draw(0);
  }
}
BENCHMARK(BM_SinglePlayerFrameWithMapFrame)->Unit(benchmark::kMillisecond);

// One frame of the sample credits after a few hundred ticks: black, back field, 39 lines, two bars.
// Goal: under 1 ms.
static void BM_CreditsFrame(benchmark::State& state) {
  FrontEndWorld world;
  CCreditsScreen screen;
  screen.inputLock = 0;
  CInputEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  for (int i = 0; i < 300; ++i) screen.Update(tick);
  for (auto _ : state) screen.Draw(0);
}
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMicrosecond);

// The playlist's pass of the main loop while a song plays. Goal: under 5 us.
static void BM_PlaylistUpdate(benchmark::State& state) {
  // A folder of one song, the current directory while the playlist lives.
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vordane_bench_music";
  std::filesystem::create_directories(folder / "music");
  std::ofstream(folder / "music" / "music.txt") << "song\r\n";
  std::ofstream(folder / "music" / "song.mp3") << "x";
  std::filesystem::current_path(folder);
  {
    CPlaylist playlist(std::make_unique<NullMusicOutput>());
    if (playlist.GetState() != CMusicInterface::Playing) state.SkipWithError("no song plays");
    for (auto _ : state) playlist.Update();
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlaylistUpdate)->Unit(benchmark::kNanosecond);

// One step of the sample intro clip: a 320 x 240 frame decoded, scaled into 16 bits and blitted onto the
// display. Goal: under 0.5 ms.
static void BM_VideoStep(benchmark::State& state) {
  FrontEndWorld world;
  CVideoPlayer player;
  player.paced = false;
  std::unique_ptr<CDrawImage> picture;
  CDrawImage* display = CDisplayManager::GetDisplayImage();
  for (auto _ : state) {
    if (!player.Step()) {
      state.PauseTiming();
      picture.reset(player.PlayFile("avi\\qzintro.avi", false));
      if (!picture) state.SkipWithError("the clip does not play");
      state.ResumeTiming();
      if (!picture || !player.Step()) break;
    }
    picture->BlitRect(352, 264, 0, 0, 320, 240, nullptr, display, nullptr);
  }
}
BENCHMARK(BM_VideoStep)->Unit(benchmark::kMicrosecond);
