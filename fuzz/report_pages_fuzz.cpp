// The end-of-year report's thirteen table pages over people, titles, claims and relations of any content
// read as a game file onto a small world: a king of FRAN (our country, played through the main
// interface) and his vassal, a duke of FLAN, each holding one county. Every page fills with one cell per
// column, each cell's text inside its field, and draws; references that lead nowhere give no row.
//
// The land is read once per process: an input changes no province (no province block is read here).

#include <cstring>
#include <memory>
#include <string_view>

#include "app/game_hooks.h"
#include "app/scenario_reader.h"
#include "character/character.h"
#include "character/character_startup.h"
#include "character/dynasty.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/parser.h"
#include "core/registry.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "fuzz_events.h"
#include "fuzz_support.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "report/eyr_page.h"
#include "report/eyr_window.h"
#include "report/report_hooks.h"
#include "ui/main_interface.h"

namespace {

constexpr uint32_t kLand[] = {10, 11};
constexpr uint32_t kOurs = 1278, kOther = 1080;

uint32_t FuzzTagToId(const char* tag) {
  static const struct {
    const char* tag;
    uint32_t id;
  } tags[] = {{"FRAN", kOurs}, {"FLAN", kOther}, {"C10", kLand[0]}, {"C11", kLand[1]}};
  for (const auto& entry : tags)
    if (std::strcmp(entry.tag, tag) == 0) return entry.id;
  return 0;
}

void CheckPage(CEyrPage& page) {
  page.Fill();
  for (CEyrRow* row : page.GetRowList()) {
    FUZZ_CHECK(row->cells.Count() == page.GetColumnCount());
    for (size_t c = 0; c < row->cells.Count(); ++c)
      FUZZ_CHECK(std::strlen(row->cells.At(c)->GetText()) < CEyrCell::TextSize);
    // A character page's target is someone.
    if (!row->target.IsNull() && page.pageNumber <= 4) FUZZ_CHECK(ResolveObjectId(row->target) != nullptr);
  }
  page.Draw(4);
  page.Hide();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  CDate today(0, 0, 1066);
  StartEventRun(today);
  StartDisplayOnce();
  run.Write("people.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  SetTagToIdHook(FuzzTagToId);
  static const bool land = (ReadFuzzLand(run, {kLand[0], kLand[1]}), true);
  (void)land;
  FillCharacterSlots();
  CreateTitleTable();
  CreateCharacterList();
  CreateRelationList();
  FillReportSlots();
  {
    auto ours = std::make_unique<CMainInterface>();
    ours->SetId(CObjectId(ObjectKind::Country, int32_t(kOurs)));
    Countries.Set(kOurs, ours.get());
    auto other = std::make_unique<CCountry>();
    other->SetId(CObjectId(ObjectKind::Country, int32_t(kOther)));
    Countries.Set(kOther, other.get());
    FuzzKingAndVassalDuke(ours.get(), kOurs, other.get(), kOther, kLand);
    {
      CParser parser("people.txt", "r");
      ReadScenario(parser);
    }
    LinkFamiliesAfterLoad();
    LinkTitlesAfterLoad();
    // The courts as the game's days keep them.
    CCountry::RebuildAllCharacterLists();
    ours->RebuildCourt();
    other->RebuildCourt();
    for (int32_t n = 0; n < CReportHooks::TablePageCount; ++n) {
      std::unique_ptr<CEyrPage> page = ReportHooks().makePage[n]();
      FUZZ_CHECK(page && page->pageNumber == n);
      CheckPage(*page);
    }
    Countries.Set(kOurs, nullptr);
    Countries.Set(kOther, nullptr);
  }
  ReportHooks() = CReportHooks();
  MainInterfaceHooks() = CMainInterfaceHooks();
  FreeRelationList();
  FreeDynastyList();
  FreeTitleTable();
  DeleteCharacterList();
  InstallCharacterWorld(nullptr);
  MapHooks() = CMapHooks();
  GameHooks() = CGameHooks();
  EventHooks() = CEventHooks();
  // The registries stay for the next input, which clears them: made anew, their tables cost more
  // than many an input.
  SetTagToIdHook(nullptr);
  return 0;
}
