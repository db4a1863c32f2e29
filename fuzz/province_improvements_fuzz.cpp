// db\provinceimprovements.txt and gfx\provinceimprovements.txt of any content: both files read to their
// end or their first unknown key, every definition keeps its own type, no requirement closure holds its
// own type, and the texts, tests and combined modifier of every definition can be made. Then construction
// site blocks of a saved game, read one after another: each read ends with 0, -1 or -2, the bar stays
// within 0..100, the site writes, and only a whole block of a map province posts its expiry.
//
// The input: a 16-bit length, that many bytes of the first file, a 16-bit length, that many bytes of the
// second, the rest site blocks (each after its "{").

#include <memory>
#include <string_view>

#include "core/score_income.h"
#include "fuzz_events.h"
#include "fuzz_support.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "gfx/sprite.h"
#include "map/construction_site.h"
#include "map/improvement.h"
#include "map/province.h"
#include "map/province_sets.h"

namespace {

void ReadSiteBlocks() {
  ResetIdRegistries(NullObjectId, 0);
  CParser parser("sites.txt", "r");
  for (int block = 0; block < 64; ++block) {
    auto site = std::make_unique<CConstructionSite>();
    const uint32_t before = GetScheduler().TotalCount();
    const int answer = site->Read(parser);
    FUZZ_CHECK(answer == 0 || answer == -1 || answer == -2);
    const uint32_t posted = GetScheduler().TotalCount() - before;
    FUZZ_CHECK(posted == 0 || (answer == 0 && posted == 1 && site->GetProvinceId() >= 1 &&
                               site->GetProvinceId() <= MaxProvinceId));
    FuzzEvent tick(_CQZEVT_TIMER_TICK_LOOP_, NullObjectId, {});
    site->HandleEvent(tick);
    FUZZ_CHECK(site->GetLastPercentage() >= 0 && site->GetLastPercentage() <= 100);
    (void)site->GetTooltipText(site->GetSprite().GetScreenPosition().x, site->GetSprite().GetScreenPosition().y);
    delete site->Write();
    if (CProvince* province = GetProvince(site->GetProvinceId())) province->AddConstructionSite(std::move(site));
    if (answer == -1) break;
  }
  GetScheduler().Clear();
  DestroyIdRegistries();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  const uint16_t first = input.Word();
  run.Write("db/provinceimprovements.txt", input.Take(first));
  const uint16_t second = input.Word();
  run.Write("gfx/provinceimprovements.txt", input.Take(second));
  run.Write("sites.txt", input.Rest());
  CreateProvinceArray();
  LoadProvinceImprovements();
  CImprovementSet all;
  CProvince* province = GetProvince(7);
  for (int32_t type = 0; type < ImprovementTypeCount; ++type) {
    CImprovement* improvement = GetImprovement(type);
    FUZZ_CHECK(improvement != nullptr);
    FUZZ_CHECK(improvement->GetType() == type);
    FUZZ_CHECK(!improvement->GetRequiredClosure().Has(type));
    (void)improvement->GetInfoText(*province);
    (void)improvement->AreRequirementsMet(*province);
    all.Add(type);
  }
  for (int32_t type = 0; type < ImprovementTypeCount; ++type) {
    (void)GetImprovement(type)->IsRequiredByAny(all);
    (void)GetImprovement(type)->OverlapsAnyOf(all);
  }
  FUZZ_CHECK(GetImprovement(ImprovementTypeCount) == nullptr);
  (void)all.GetCombinedModifier().GetTooltipText();
  UnloadProvinceImprovements();
  ReadSiteBlocks();
  FreeProvinceArray();
  return 0;
}
