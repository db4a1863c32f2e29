// One day of every living character on the deciding side, with the events the day posts: the sample
// world's people, and a world of 20,000 made of the sample's families copied across its realms.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_reader.h"
#include "character/character.h"
#include "character/character_record_world.h"
#include "character/character_startup.h"
#include "character/dynasty.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/keyword_table.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "map/province.h"

namespace {

// NoneCountryId has to stay last: Copy draws from the entries before it, while the constructor
// makes a country for each entry.
constexpr uint32_t Realms[] = {107,  113,  142,  1029, 1041, 1066, 1080, 1149, 1182, 1208,
                               1271, 1274, 1278, 1280, 1298, 1323, 1324, 1349, 1395, NoneCountryId};

// The day's TIMER_DAY, 20 bytes of header.
class CDayEvent : public CQZEvent {
public:
  // The block is as long as GetSize reports; the two 20s must agree.
  CDayEvent() : CQZEvent(NewEventBlock(20)) { GetHeader().type = _CQZEVT_TIMER_DAY_; }
  uint16_t GetSize() const override { return 20; }
};

// Global so that the today hook, which captures nothing, reads the current value; the benchmark
// moves the date without setting the hook again.
CDate g_today(0, 0, 1066);

// The 1066 scenario's people, read as a new game reads them, optionally copied until the world holds
// the number of characters asked for.
class SampleGame {
public:
  // Enters the sample world's folder before loading, since the scenario's path is relative, and
  // has realms, title table and character list in place before the scenario is read. A count below
  // the sample's own, such as 0, adds no copies.
  explicit SampleGame(size_t characters) {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(VORDANE_SAMPLE_WORLD);
    // Loaded once for the process: the destructor leaves these tables alone, and later games use
    // them again.
    static const bool once = [] {
      BuildKeywordDictionary();
      TextDatabase().Load(0);
      LoadCountryTags();
      LoadTraits();
      return true;
    }();
    benchmark::DoNotOptimize(once);
    EventHooks() = CEventHooks();
    EventHooks().today = [] { return g_today; };
    ResetIdRegistries(NullObjectId, 0);
    CreateProvinceArray();
    FillCharacterSlots();
    GameHooks().country = nullptr;
    CreateTitleTable();
    CreateCharacterList();
    CreateRelationList();
    InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
    for (uint32_t id : Realms) {
      auto country = std::make_unique<CCountry>();
      country->SetId(CObjectId(ObjectKind::Country, id));
      // The array gets a bare pointer; countries_ owns the realm.
      Countries.Set(id, country.get());
      countries_.push_back(std::move(country));
    }
    {
      CParser parser("scenarios\\sample_1066.qzg", "r");
      ReadScenario(parser);
    }
    // Rulers can be set only now, as the holders come from the scenario's titles; a realm whose
    // title has no holder gets none here.
    for (uint32_t id : Realms)
      if (CCharacter* ruler = CTitle::Get(id)->GetCurrentHolder()) Countries[id]->SetRulerRecord(ruler);
    // A snapshot from before the copying, so that copies are not copied in turn. Copy numbers
    // start at 1 because 0 would give the sample's own ids again. Whole copies are added, so the
    // world may end above the count; each must add someone or the loop would not end.
    const std::vector<CCharacter*> sample = All();
    for (uint32_t copy = 1; AllCharacters()->characters.Count() < characters; ++copy) Copy(sample, copy);
    // Drops what the building posted, so that the first day drains only its own events.
    GetScheduler().Clear();
  }
  ~SampleGame() {
    GetScheduler().Clear();
    FreeRelationList();
    FreeDynastyList();
    FreeTitleTable();
    DeleteCharacterList();
    // Empties the array before countries_ frees the objects it points to.
    ClearCountryArray();
    countries_.clear();
    InstallCharacterWorld(nullptr);
    FreeProvinceArray();
    DestroyIdRegistries();
    GameHooks() = CGameHooks();
    EventHooks() = CEventHooks();
    std::filesystem::current_path(previous_);
  }

  static std::vector<CCharacter*> All() {
    std::vector<CCharacter*> out;
    for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement()) out.push_back(it.GetElement());
    return out;
  }

  // Every living character's day, in list order, then the events it posted.
  static uint32_t Day(const std::vector<CCharacter*>& people) {
    CDayEvent day;
    uint32_t living = 0;
    for (CCharacter* c : people) {
      if (!c->IsAlive()) continue;
      ++living;
      c->HandleEvent(day);
    }
    GetScheduler().Drain();
    return living;
  }

private:
  // One copy of the sample's families under fresh ids, untitled, at the court of another realm.
  void Copy(const std::vector<CCharacter*>& sample, uint32_t copy) {
    // Copies lie 1000 ids apart: in copy 3, character 42 becomes 3042. Ids from 1000 up and other
    // kinds of object pass through unchanged.
    constexpr uint32_t Stride = 1000;
    auto fresh = [copy](const CObjectId& id) {
      return id.kind == ObjectKind::Character && id.id < Stride
                 ? CObjectId(ObjectKind::Character, id.id + copy * Stride)
                 : id;
    };
    std::unordered_map<const CCharacter*, CCharacter*> twin;
    for (const CCharacter* c : sample) {
      if (c->IsPlaceholder() || c->GetId().id >= Stride) continue;
      auto* t = new CCharacter;
      t->Register(fresh(c->GetId()));
      t->SetName(c->GetName());
      t->female = c->female;
      t->religion = c->religion;
      t->culture = c->culture;
      t->birthDate = c->birthDate;
      t->deathDate = c->deathDate;
      t->impregnationDate = c->impregnationDate;
      t->childsFather = fresh(c->childsFather);
      t->status = c->status;
      // Family ids go through fresh too, so that the parents and children of a copied character
      // are those of its own copy.
      t->father = fresh(c->father);
      t->mother = fresh(c->mother);
      t->dynasty = c->dynasty;
      t->homeProvince = c->homeProvince;
      t->originProvince = c->originProvince;
      std::memcpy(t->dna, c->dna, sizeof t->dna);
      t->baseAttributes = c->baseAttributes;
      t->traits = c->traits;
      for (auto it = c->children.Begin(); !it.IsEnd(); it.PostIncrement()) t->children.AddTail(fresh(it.GetElement()));
      t->RecomputeAttributes();
      // Shifts each copy by one realm, leaving out the last entry: for a country index of 1278,
      // copy 1 gives 1279 % 19 = 6, realm 1080, and copy 2 gives 1149.
      const uint32_t realm = Realms[(c->GetCountryIndex() + copy) % (std::size(Realms) - 1)];
      t->SetCountry(Countries[realm]);
      AllCharacters()->Add(t);
      twin[c] = t;
    }
    // A second pass, as both ends of a relation must be registered before their ids can be looked
    // up. HasRelation keeps a relation that is met again from being added twice.
    for (const CCharacter* c : sample) {
      for (auto it = c->GetRelations().Begin(); !it.IsEnd(); it.PostIncrement()) {
        const CRelation* r = it.GetElement();
        if (r->GetKind() != 0 || !r->IsActive()) continue;
        CCharacter* a = CCharacter::FromObjectId(fresh(r->GetPrimaryId()));
        CCharacter* b = CCharacter::FromObjectId(fresh(r->GetSecondaryId()));
        if (a && b && a != b && !a->HasRelation(*b, 0)) a->AddRelation(*b, 0);
      }
    }
  }

  std::filesystem::path previous_;
  std::vector<std::unique_ptr<CCountry>> countries_;
};

void BM_CharacterDay(benchmark::State& state) {
  SampleGame game(size_t(state.range(0)));
  CEventRouter router;
  const std::vector<CCharacter*> people = SampleGame::All();
  uint32_t living = 0;
  int32_t day = 0;
  for (auto _ : state) {
    // Each pass another day, so the weekly and 53-day steps are spread as in a game.
    g_today = CDate(0, 0, 1066);
    // Counted from the start of 1066 and back there after 365 passes: pass 400 falls on day 35.
    // The world is not rebuilt, so each pass works on what the earlier ones left.
    g_today.AddDays(day++ % 365);
    living = SampleGame::Day(people);
  }
  state.counters["living"] = double(living);
}
BENCHMARK(BM_CharacterDay)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
