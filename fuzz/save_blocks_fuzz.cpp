// Province, country and report history blocks of any content: each read ends with 0 or -2, the country's
// capital and every controlled province stay on the map (the records here have no table rows, so a linked
// province lists itself as 0), and all three still write themselves.

#include <memory>
#include <string_view>

#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "country/country.h"
#include "events/scheduler.h"
#include "fuzz_support.h"
#include "map/province.h"
#include "report/eyr_history_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("block.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  ResetIdRegistries(NullObjectId, 0);
  CreateProvinceArray();
  {
    CProvince& province = *GetProvince(101);
    CParser parser("block.txt", "r");
    const int answer = province.Read(parser);
    FUZZ_CHECK(answer == 0 || answer == -2);
    FUZZ_CHECK(province.GetUnderConstruction() >= 0 && province.GetUnderConstruction() <= ImprovementTypeCount);
    delete province.Write();
  }
  {
    auto* country = new CCountry;
    country->SetId(CObjectId(ObjectKind::Country, 1278));
    Countries.Set(1278, country);
    {
      CParser parser("block.txt", "r");
      const int answer = country->Read(parser);
      FUZZ_CHECK(answer == 0 || answer == -2);
    }
    FUZZ_CHECK(country->capital <= uint32_t(MaxProvinceId) && country->actingCapital <= uint32_t(MaxProvinceId));
    for (const auto* node = country->controlledProvinces.GetHeadNode(); node; node = node->next)
      FUZZ_CHECK(node->element <= uint32_t(MaxProvinceId));
    delete country->Write();
    delete country;
  }
  {
    CEyrTextPage history("history");
    CParser parser("block.txt", "r");
    const int answer = history.ReadField(parser);
    FUZZ_CHECK(answer == 0 || answer == -2);
    delete history.Write();
  }
  GetScheduler().Clear();
  FreeProvinceArray();
  ClearCountryArray();
  DestroyIdRegistries();
  return 0;
}
