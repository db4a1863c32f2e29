/*
 * Condenses the running game into export records in two phases. GatherQz2World copies what is
 * needed into plain structs, and BuildQz2Records works from that copy alone and the conversion
 * tables, which must be loaded first. Each owned province is merged into the record of its qz2
 * province as sums and votes; the settling step then turns votes into winners and sums into
 * averages and credits the winning country. Rulers are added after that, and the two orders are
 * sorted last because they need the final weights.
 */
#include "report/qz2_records.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/culture.h"
#include "core/score_income.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "map/modifier.h"
#include "map/province.h"
#include "military/military_composition.h"

namespace {

// What one improvement adds to the record of its qz2 province.
struct ImprovementShare {
  // Added once for each merged province that has the improvement, then averaged by SettleProvince:
  // a -2 from one of four merged provinces moves the setting by -0.5 before clamping.
  float landPolicy, tradeWeight, population, infraTech, tradeTech, quality, serfdom, innovative, centralization,
      offensive;
  // Not averaged: one merged province with such an improvement sets the flag for the whole record.
  bool bailiff;
};

// By improvement type 0..43: wharves and harbours to castles.
constexpr ImprovementShare kShares[44] = {
    {-1, 0, 500, 0, 0, 0, 0, 0, 0, 0, false},        {-2, 100, 1000, 0, 0, 0, 0, 0, 0, 0, false},
    {-3, 200, 2000, 0, 0, 0, 0, 0, 0, 0, false},     {-5, 300, 5000, 0, 0, 0, 0, 0, 0, 0, false},
    {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, false},           {0, 0, 250, 1, 0, 0, 0, 0, 0, 0, false},
    {0, 0, 250, 0, 0, 1, 0, 0, 0, 0, false},         {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, false},
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, false},           {0, 0, 1000, 0, 1, 0, 0, 0, 0, 0, false},
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, false},           {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, false},
    {0, 0, 0, 0, 0, 0, -0.5f, 0, 0, 0, false},       {0, 0, 0, 0, 0, 0, -0.5f, 0, 0, 0, false},
    {0, 0, 0, 0, 0, 0, -0.5f, 0, 0, 0, false},       {0, 0, 0, 0, 0, 0, -0.5f, 0, 0, 0, false},
    {0, 0, 0, 0, 0, 0, -0.5f, 0, 0, 0, false},       {0, 0, 0, 0, 0, 0, -0.5f, 0, 0, 0, false},
    {0, 0, 500, 0, 0, 0, 0, 2, 0, 0, false},         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, false},
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, false},           {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, false},
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, false},           {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, false},
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, false},           {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, false},
    {0, 0, 0, 0, 0, 0, 0, -2, 0, 0, false},          {0, 0, 0, 0, 0, 0, 0, -3, 0, 0, false},
    {0, 0, 0, 0, 0, 0, 0, -4, 0, 0, false},          {0, 0, 0, 0, 0, 0, 0, -5, 0, 0, false},
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, false},           {0, 0, 2000, 0, 0, 0, 0, 0, 2, 0, true},
    {0, 300, 0, 1, 0, 0, 0, 0, 0, 0, false},         {0, 700, 500, 1, 0, 0, 0, 0, 0, 0, false},
    {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, true},            {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, false},
    {0, 0, 0, 0, 0, 0, 0, 0, -2, 0, false},          {0, 0, 0, 0, 0, 0, 0, 0, -2, 0, false},
    {0, 0, 0, 0, 0, 0, 0, 0, -2, 0, false},          {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, false},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, -2, false},          {0, 0, 1000, 0, 0, 0, 0, 0, 0, -3, false},
    {0, 0, 2000, 0, 0, 0, 0, 0, 0, -4, false},       {0, 0, 5000, 0, 0, 0, 0, 0, 0, -5, false},
};

// Has its row in kShares like the other types and earns a further 100 trade weight in
// MergeProvince.
constexpr int32_t GrandPalace = 31;
// These four alone decide the fortress level; type 39 lowers the offensive setting in kShares but
// gives no level.
constexpr int32_t SmallCastle = 40, MediumCastle = 41, LargeCastle = 42, HugeCastle = 43;
constexpr int32_t Republican = 1;

// qz2 provinces that take a whole copy of another record: {to, from}, in this order.
constexpr int32_t kCopies[][2] = {{743, 744}, {497, 496}, {498, 496}, {261, 260}, {259, 260}};

// Taking 64 bits lets signed numbers and unsigned country ids share the check: an id above the
// int32_t range stays large and is refused instead of turning negative.
bool InRange(int64_t value, int64_t end) { return value >= 0 && value < end; }

// 0 stands both for an id outside the table and for a country without a conversion entry.
int32_t NumberOfCountry(uint32_t id) { return InRange(id, Qz2CountryIdCount) ? Qz2NumberOfCountry[id] : 0; }

// A map province's qz2 id; 0 for one outside 1..1003, which the table cannot hold.
int32_t Qz2ProvinceOfMap(int32_t province) {
  return province >= 1 && province < Qz2MapProvinceCount ? Qz2ProvinceOf[province] : 0;
}

// Keeps the order of first appearance; the search is linear, which suits short lists.
void AppendOnce(std::vector<int32_t>& list, int32_t value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// The value listed most often, the earliest listed winning a tie.
int32_t MostVoted(const std::vector<int32_t>& votes) {
  // The list must not be empty. MergeProvince adds one entry to each vote list per source, so a
  // record with a positive sourceCount satisfies this.
  int32_t best = votes.front(), bestCount = 0;
  for (size_t i = 0; i < votes.size(); ++i) {
    const auto count = int32_t(std::count(votes.begin(), votes.end(), votes[i]));
    // The strict comparison settles ties: with votes 4, 9, 9, 4 the first 4 sets the count to 2
    // and the 9, also 2, cannot replace it.
    if (count > bestCount) {
      best = votes[i];
      bestCount = count;
    }
  }
  return best;
}

// Chooses between the owner's own number n and its top liege's. The vote is n when the owner is
// the country that n converts back to, when the top liege shares n, or when that other country is
// live and under the same top liege. Otherwise the province goes to the top liege's number, which
// is 0 if there is no liege or it has no entry.
int32_t OwnerVote(const Qz2SourceWorld& world, const Qz2SourceCountry& owner, int32_t n) {
  const int32_t representative = CountryOfQz2Number[n];
  const uint32_t top = owner.topLiege;
  const int32_t topNumber = NumberOfCountry(top);
  if (uint32_t(representative) == owner.id) return n;
  const Qz2SourceCountry* other = world.Country(uint32_t(representative));
  if (!other) return topNumber;
  if (topNumber == n || other->topLiege == top) return n;
  return topNumber;
}

// Adds one game province to its record. The caller has already checked that the owner is live and
// has a number, so owner is dereferenced here without a test.
void MergeProvince(const Qz2SourceWorld& world, const Qz2SourceProvince& source, Qz2ProvinceRecord& record) {
  const Qz2SourceCountry* owner = world.Country(source.owner);
  const int32_t n = NumberOfCountry(source.owner);
  ++record.sourceCount;
  const float* levy = source.levy;
  record.infantry += levy[TroopPikemen] + levy[TroopHeavyInfantry] + levy[TroopArchers] + levy[TroopMilitia];
  record.cavalry += levy[TroopHeavyCavalry] + levy[TroopLightCavalry] + levy[TroopMountedArchers];
  record.ownerVotes.push_back(OwnerVote(world, *owner, n));
  record.cultureVotes.push_back(ExportCultureOf(source.culture));
  record.religionVotes.push_back(source.religion);

  const auto& has = source.improvements;
  const int32_t fortress = has[HugeCastle] ? 2 : (has[SmallCastle] || has[MediumCastle] || has[LargeCastle]) ? 1 : 0;
  // The strongest fortress among the merged provinces counts, not their average: levels 1, 0 and 2
  // give 2.
  record.fortressLevel = std::max(record.fortressLevel, fortress);
  for (int32_t type = 0; type < 44; ++type) {
    if (!has[type]) continue;
    const ImprovementShare& share = kShares[type];
    record.landPolicy += share.landPolicy;
    record.tradeWeight += share.tradeWeight;
    record.population += share.population;
    record.infraTech += share.infraTech;
    record.tradeTech += share.tradeTech;
    record.quality += share.quality;
    record.serfdom += share.serfdom;
    record.innovative += share.innovative;
    record.centralization += share.centralization;
    record.offensive += share.offensive;
    if (share.bailiff) record.bailiff = true;
  }
  int32_t advances = 0;
  for (int32_t index = 0; index < 150; ++index) {
    if (!source.advances[index]) continue;
    ++advances;
    // Advances 0 to 59 count as land, 60 to 94 as infrastructure and 95 to 109 as trade. Those
    // from 110 on raise no technology but still count in advances for the trade weight below.
    if (index < 60) record.landTech += 1;
    else if (index < 95) record.infraTech += 1;
    else if (index < 110) record.tradeTech += 1;
  }
  // The constructor takes the troop types in its own order, so the arguments must not be
  // rearranged to match the sums above.
  CMilitaryComposition composition(levy[TroopHeavyCavalry], levy[TroopLightCavalry], levy[TroopMountedArchers],
                                   levy[TroopArchers], levy[TroopHeavyInfantry], levy[TroopPikemen], levy[TroopMilitia]);
  // A total of 1500 men adds 1500 * 0.002 + 1 = 4.
  record.manpower += float(composition.Total()) * 0.002f + 1;
  record.income += source.gold + source.baseValue + 1;
  // With gold 3 and base value 2 the income grows by 6 and the population by 4 * 1000 + 2 * 1500 =
  // 7000.
  record.population += (source.gold + 1) * 1000 + source.baseValue * 1500;
  if (owner->government == Republican) record.tradeWeight += 100;
  // Twelve advances add 240, whichever field they belong to.
  record.tradeWeight += float(20 * advances);
  if (has[GrandPalace]) record.tradeWeight += 100;
}

// Needs at least one source, for the votes and for the division by c. It divides the sums in
// place, so it must run exactly once per record, after all merging and copying.
void SettleProvince(const Qz2SourceWorld& world, int32_t q, Qz2Records& records) {
  Qz2ProvinceRecord& record = records.provinces[q];
  const auto c = float(record.sourceCount);
  // The owner: votes for the same live country count one each, and ten more for the country whose
  // capital lies here.
  int32_t owner = record.ownerVotes.front(), best = -1;
  for (int32_t vote : record.ownerVotes) {
    const int32_t country = InRange(vote, Qz2TagCount) ? CountryOfQz2Number[vote] : 0;
    const Qz2SourceCountry* live = world.Country(uint32_t(country));
    // Votes whose country is not live are passed over. If that leaves none, the first vote stays
    // the owner.
    if (!live) continue;
    int32_t weight = Qz2ProvinceOfMap(live->capital) == q ? 10 : 0;
    // Votes are pooled by country and not by number. With votes A, A, B and B's capital here, A
    // weighs 2 and B 10 + 1 = 11, so B wins.
    for (int32_t other : record.ownerVotes)
      if (InRange(other, Qz2TagCount) && CountryOfQz2Number[other] == country) ++weight;
    if (weight > best) {
      best = weight;
      owner = vote;
    }
  }
  // Record 0 collects the provinces whose winning vote is no valid number.
  if (!InRange(owner, Qz2TagCount)) owner = 0;
  Qz2CountryRecord& country = records.countries[owner];
  country.provinces.push_back(q);
  // The country gets the raw trade weight, so this must stay ahead of the line that replaces it
  // with the mix of income and trade.
  country.weight += record.tradeWeight;
  // Averaged before being added, so a country's troops are the sum of its provinces' averages.
  record.infantry /= c;
  record.cavalry /= c;
  country.infantry += record.infantry;
  country.cavalry += record.cavalry;
  record.culture = MostVoted(record.cultureVotes);
  record.religion = MostVoted(record.religionVotes);
  // One entry per province, repeats included, unlike the lists filled through AppendOnce.
  country.cultures.push_back(record.culture);
  // Income must still be the undivided sum here; the loop below divides it. Two sources with
  // income 30 and trade weight 400 give (300 + 2000) / 2 = 1150.
  record.tradeWeight = (10 * record.income + 5 * record.tradeWeight) / c;
  for (float* field : {&record.population, &record.income, &record.manpower, &record.tradeTech, &record.infraTech,
                       &record.landTech, &record.navalTech})
    *field /= c;
  // Improvements can push a setting out of range: a single source with types 39 to 43 takes
  // offensive from 5 to -10, which is clamped to 0.
  for (float* field : {&record.aristocracy, &record.centralization, &record.innovative, &record.mercantilism,
                       &record.offensive, &record.landPolicy, &record.quality, &record.serfdom})
    *field = std::clamp(*field / c, 0.0f, 10.0f);
}

// Adds one live country to the record of its number, which several countries may share. Without a
// ruler it adds nothing. A ruler under a liege makes the country a vassal or a penalty; an
// independent one supplies the main culture and the national provinces.
void SettleCountry(const Qz2SourceWorld& world, const Qz2SourceCountry& source, Qz2Records& records) {
  const int32_t n = NumberOfCountry(source.id);
  Qz2CountryRecord& country = records.countries[n];
  if (!source.hasRuler) return;
  if (source.rulerHasLiege) {
    if (source.topLiege != 0) {
      const int32_t m = NumberOfCountry(source.topLiege);
      if (m == n) {
        // The vassal and its top liege fall into the same record, so it cannot be listed as a
        // vassal; each such country costs 3 instead.
        country.vassalPenalty -= 3;
      } else if (CountryOfQz2Number[n] == int32_t(source.id)) {
        // Only the country that n converts back to gets here, so the liege gains the 50 once for
        // each vassal number.
        AppendOnce(records.countries[m].vassals, n);
        records.countries[m].weight += 50;
      }
    }
  } else {
    country.mainCulture = ExportCultureOf(source.culture);
    for (const Qz2SourceCountry::Claim& claim : source.claims)
      for (const Qz2SourceProvince& province : world.provinces) {
        // Each claim is tested against all gathered provinces, owned or not, and those without a
        // qz2 id are skipped.
        const int32_t qz2 = Qz2ProvinceOfMap(province.id);
        if (qz2 == 0) continue;
        // A county claim covers the province whose id equals the title's id; any claim also covers
        // the provinces that list its title among their home tags.
        bool covered = claim.county && claim.title == uint32_t(province.id);
        for (uint32_t tag : province.homeTags) covered = covered || tag == claim.title;
        if (covered) AppendOnce(country.nationalProvinces, qz2);
      }
  }
  // Gold adds up over the countries sharing the record, while religion is overwritten, so the last
  // one in the ascending list decides it.
  country.treasury += source.gold;
  country.diplomatSource += source.gold;
  country.stabilitySource += source.gold;
  country.religion = source.religion;
}

}  // namespace

const Qz2SourceCountry* Qz2SourceWorld::Country(uint32_t id) const {
  // The binary search relies on countries being in ascending id order. The returned pointer goes
  // stale when the vector grows.
  const auto found = std::lower_bound(countries.begin(), countries.end(), id,
                                      [](const Qz2SourceCountry& country, uint32_t key) { return country.id < key; });
  return found != countries.end() && found->id == id && id != 0 ? &*found : nullptr;
}

Qz2SourceWorld GatherQz2World() {
  Qz2SourceWorld world;
  for (int32_t id = 0; id < Qz2MapProvinceCount; ++id) {
    CProvince* province = GetProvince(id);
    if (!province) continue;
    // Added before the owner is known, because claims are matched against the home tags of unowned
    // provinces too. Such an entry keeps owner 0 and BuildQz2Records does not merge it.
    Qz2SourceProvince& source = world.provinces.emplace_back();
    source.id = id;
    for (int32_t i = 0; i < 5; ++i) source.homeTags[i] = province->GetHomeTag(i);
    const CCountry* owner = province->GetOwner();
    if (!owner) continue;
    source.owner = owner->GetCountryId();
    source.culture = province->GetCulture();
    source.religion = province->GetReligion();
    for (int32_t type = 0; type < 44; ++type) source.improvements[size_t(type)] = province->HasImprovement(type);
    for (int32_t index = 0; index < 150; ++index) source.advances[size_t(index)] = province->HasAdvance(index);
    const CMilitaryComposition& levy = province->GetMaximumRegimentSize();
    for (int32_t type = 0; type < TroopTypeCount; ++type) source.levy[type] = levy.GetValue(type);
    source.gold = province->GetModifier().GetProvinceIncome(*province).GetGold();
    source.baseValue = province->GetBaseValue();
  }
  // Starts at 1 because id 0 means no country throughout these structs.
  for (uint32_t id = 1; id < uint32_t(Qz2CountryIdCount); ++id) {
    CCountry* country = Countries[id];
    if (!country) continue;
    Qz2SourceCountry& source = world.countries.emplace_back();
    source.id = id;
    const CCountry* top = country->GetTopLiege();
    source.topLiege = top ? top->GetCountryId() : 0;
    const CProvince* capital = country->GetCapitalProvince();
    source.capital = capital ? int32_t(capital->GetId()) : 0;
    source.government = country->GetFormOfGovernment();
    CCharacter* ruler = country->GetRuler();
    // A country without a ruler stays in the list with hasRuler false: it still counts as live
    // when votes are weighed.
    if (!ruler) continue;
    source.hasRuler = true;
    source.rulerHasLiege = ruler->GetLiege() != nullptr;
    source.gold = ruler->GetScore().GetGold();
    source.culture = int32_t(ruler->GetCulture());
    source.religion = int32_t(ruler->GetReligion());
    for (auto it = ruler->GetClaims().Begin(); !it.IsEnd(); it.PostIncrement()) {
      // Claims are held as object ids, so each is looked up again, and one whose claim or title is
      // gone is dropped.
      const CClaim* claim = CClaim::FromObjectId(it.GetElement());
      const CTitle* title = claim ? claim->GetTitle() : nullptr;
      if (!title) continue;
      source.claims.push_back({title->GetId(), title->GetTier() && title->GetTier()->IsCounty()});
    }
  }
  return world;
}

Qz2Records& Qz2ExportRecords() {
  // Created on the first call and kept on the heap until the program ends, so the last export
  // stays readable.
  static const auto records = std::make_unique<Qz2Records>();
  return *records;
}

int CompareCountryWeight(const Qz2CountryRecord& first, const Qz2CountryRecord& second) {
  return int(second.weight - first.weight);
}

int CompareProvinceTradeWeight(const Qz2ProvinceRecord& first, const Qz2ProvinceRecord& second) {
  return int(second.tradeWeight - first.tradeWeight);
}

void BuildQz2Records(const Qz2SourceWorld& world, Qz2Records& records) {
  // Assigning fresh records restores the non-zero starting settings and empties the lists, so a
  // second export does not add to the first.
  for (Qz2ProvinceRecord& record : records.provinces) record = Qz2ProvinceRecord();
  for (Qz2CountryRecord& record : records.countries) record = Qz2CountryRecord();

  for (const Qz2SourceProvince& source : world.provinces) {
    if (!InRange(source.id, Qz2MapProvinceCount)) continue;
    const int32_t q = Qz2ProvinceOf[source.id];
    // These tests are what MergeProvince relies on: a real qz2 id and a live owner, and on the
    // next line an owner with a number.
    if (q <= 0 || q >= Qz2ProvinceCount || source.owner == 0 || !world.Country(source.owner)) continue;
    if (NumberOfCountry(source.owner) == 0) continue;
    MergeProvince(world, source, records.provinces[q]);
  }
  // Runs after merging, so the target takes the finished sums and votes and loses its own, and
  // before settling, so each copy is settled separately and credits its owner again. No source is
  // itself a target.
  for (const auto& copy : kCopies) records.provinces[copy[0]] = records.provinces[copy[1]];
  for (int32_t q = 0; q < Qz2ProvinceCount; ++q)
    if (records.provinces[q].sourceCount > 0) SettleProvince(world, q, records);
  for (const Qz2SourceCountry& country : world.countries) SettleCountry(world, country, records);

  // Exact values, heaviest first, equals by index: one of the orders the truncating comparisons allow,
  // and the same on every run.
  std::iota(std::begin(records.countryOrder), std::end(records.countryOrder), 0);
  std::stable_sort(std::begin(records.countryOrder), std::end(records.countryOrder),
                   [&](int32_t a, int32_t b) { return records.countries[a].weight > records.countries[b].weight; });
  std::iota(std::begin(records.provinceOrder), std::end(records.provinceOrder), 0);
  std::stable_sort(std::begin(records.provinceOrder), std::end(records.provinceOrder), [&](int32_t a, int32_t b) {
    return records.provinces[a].tradeWeight > records.provinces[b].tradeWeight;
  });
}
