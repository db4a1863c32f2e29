// The heirs of a king with 150 living kin over four generations, under each succession law: the search
// every vassal's monthly loyalty asks for.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "character/character.h"
#include "character/law.h"
#include "core/registry.h"
#include "country/country.h"

namespace {

struct Dynasty {
  std::vector<std::unique_ptr<CCharacter>> people;
  std::unique_ptr<CCountry> country;
  CCharacter* king = nullptr;

  CCharacter* Add(CCharacter* father, int year, bool daughter) {
    people.push_back(std::make_unique<CCharacter>());
    CCharacter* c = people.back().get();
    c->Register(CObjectId(ObjectKind::Character, int64_t(people.size())));
    c->birthDate = CDate(0, 0, year);
    c->female = daughter ? 1 : 0;
    c->baseAttributes = CAttributes(int32_t(people.size() % 7), 0, 0, 0, 0, 0);
    c->SetCountryIndex(7);
    country->AddCharacter(c);
    if (father) {
      c->father = father->GetId();
      father->AddChild(*c);
    }
    return c;
  }

  Dynasty() {
    ResetIdRegistries(NullObjectId, 0);
    country = std::make_unique<CCountry>();
    country->SetId(CObjectId(ObjectKind::Country, 7));
    Countries.Set(7, country.get());
    // The king's father and two brothers, the king's five children, five children each, and five each
    // of those: 3 + 5 + 25 + 125 = 158 kin.
    CCharacter* father = Add(nullptr, 1010, false);
    king = Add(father, 1030, false);
    country->SetRulerRecord(king);
    Add(father, 1032, false);
    Add(father, 1034, true);
    std::vector<CCharacter*> generation{king};
    for (int depth = 0; depth < 3; ++depth) {
      std::vector<CCharacter*> next;
      for (CCharacter* parent : generation)
        for (int n = 0; n < 5; ++n) next.push_back(Add(parent, 1050 + 20 * depth + n, n % 3 == 1));
      generation = next;
    }
  }
  ~Dynasty() {
    ClearCountryArray();
    people.clear();
    country.reset();
    DestroyIdRegistries();
  }
};

void BM_GetHeirs(benchmark::State& state) {
  Dynasty dynasty;
  CLawSet laws;
  laws.EnactLaw(uint32_t(state.range(0)));
  for (auto _ : state) {
    CList<CObjectId> heirs = laws.GetHeirs(dynasty.king->GetId(), 10);
    benchmark::DoNotOptimize(heirs.Count());
  }
}
BENCHMARK(BM_GetHeirs)->DenseRange(0, 6);

}  // namespace
