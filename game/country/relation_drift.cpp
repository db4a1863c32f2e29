#include "country/relation_drift.h"

#include <algorithm>

#include "character/relation.h"
#include "character/trait.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_tag.h"

CRulerDriftTable& RulerDriftTable() {
  static CRulerDriftTable table;
  return table;
}

void CRulerDriftTable::Clear() {
  built_ = false;
  entries_.clear();
  traitIds_.clear();
  holdersAt_.clear();
  holders_.clear();
  parties_.clear();
  scores_.clear();
  kinds_.clear();
  religions_.clear();
  cultures_.clear();
  warIds_.clear();
  baseOpinions_.clear();
  rivalListings_.clear();
  friendListings_.clear();
}

void CRulerDriftTable::Build(int32_t day) {
  Clear();
  const ICharacterWorld* world = CharacterWorld();
  // Without characters it stays unbuilt: the countries read for themselves.
  if (!world) return;
  entries_.resize(CountryTagCount);
  for (uint32_t slot = 0; slot < CountryTagCount; ++slot) {
    const CCountry* country = Countries[slot];
    if (!country) continue;
    scores_.push_back(country->score);
    CEntry& entry = entries_[slot];
    entry.country = country;
    entry.countryId = country->GetCountryId();
    const CCharacter* ruler = country->GetRuler();
    entry.ruler = ruler;
    if (!ruler) continue;
    const CTraitSet* traits = world->GetDriftTraits(*ruler);
    entry.pairByPair = !traits;
    if (!traits) continue;
    entry.religion = world->GetReligion(*ruler);
    entry.culture = world->GetCulture(*ruler);
    entry.baseOpinion = traits->GetBaseOpinionSum();
    entry.traitsAt = uint32_t(traitIds_.size());
    entry.traitCount = traits->GetCount();
    traitIds_.insert(traitIds_.end(), traits->GetIds(), traits->GetIds() + traits->GetCount());
    entry.rivalsAt = uint32_t(parties_.size());
    world->AppendRelatedParties(*ruler, RelationKind::Rivalry, parties_);
    entry.rivalCount = uint32_t(parties_.size()) - entry.rivalsAt;
    entry.friendsAt = uint32_t(parties_.size());
    world->AppendRelatedParties(*ruler, RelationKind::Friendship, parties_);
    entry.friendCount = uint32_t(parties_.size()) - entry.friendsAt;
  }
  // Who holds each trait, by slot in order.
  holdersAt_.assign(TraitCount + 1, 0);
  for (const CEntry& entry : entries_)
    for (uint32_t i = entry.traitsAt; i < entry.traitsAt + entry.traitCount; ++i) ++holdersAt_[traitIds_[i] + 1];
  for (uint32_t trait = 0; trait < TraitCount; ++trait) holdersAt_[trait + 1] += holdersAt_[trait];
  holders_.resize(traitIds_.size());
  std::vector<uint32_t> next(holdersAt_.begin(), holdersAt_.end() - 1);
  for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
    const CEntry& entry = entries_[slot];
    for (uint32_t i = entry.traitsAt; i < entry.traitsAt + entry.traitCount; ++i)
      holders_[next[traitIds_[i]]++] = uint16_t(slot);
  }
  // The same by slot, side by side, and the rivalries and friendships by whom they name.
  kinds_.assign(CountryTagCount, NoCountry);
  religions_.assign(CountryTagCount, 0);
  cultures_.assign(CountryTagCount, 0);
  warIds_.assign(CountryTagCount, CountryTagCount);
  baseOpinions_.assign(CountryTagCount, 0.0f);
  for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
    const CEntry& entry = entries_[slot];
    if (!entry.country) continue;
    kinds_[slot] = !entry.ruler ? NoRuler : entry.pairByPair ? PairByPair : Gathered;
    if (kinds_[slot] != Gathered) continue;
    religions_[slot] = entry.religion;
    cultures_[slot] = entry.culture;
    if (entry.countryId < CountryTagCount) warIds_[slot] = entry.countryId;
    baseOpinions_[slot] = entry.baseOpinion;
    for (uint32_t i = entry.rivalsAt; i < entry.rivalsAt + entry.rivalCount; ++i)
      rivalListings_.emplace_back(parties_[i], uint16_t(slot));
    for (uint32_t i = entry.friendsAt; i < entry.friendsAt + entry.friendCount; ++i)
      friendListings_.emplace_back(parties_[i], uint16_t(slot));
  }
  std::sort(rivalListings_.begin(), rivalListings_.end());
  std::sort(friendListings_.begin(), friendListings_.end());
  scores_.erase(std::remove_if(scores_.begin(), scores_.end(), [](float s) { return s != s; }), scores_.end());
  std::sort(scores_.begin(), scores_.end());
  wholeOpinions_ = CTraitSet::OpinionSumsAreWhole();
  built_ = true;
  day_ = day;
}

uint32_t CRulerDriftTable::RankOf(float score) const {
  if (score != score) return 1;  // a NaN score has none higher
  return 1 + uint32_t(scores_.end() - std::upper_bound(scores_.begin(), scores_.end(), score));
}

void CRulerDriftTable::Mark(const std::vector<CListing>& listings, const CCharacter* ruler, uint8_t* marks,
                            uint8_t bit) {
  auto at = std::lower_bound(listings.begin(), listings.end(), CListing(ruler, 0));
  for (; at != listings.end() && at->first == ruler; ++at) marks[at->second] |= bit;
}

void CRulerDriftTable::Drifts(const CCountry& ours, float (&drifts)[CountryTagCount]) const {
  const ICharacterWorld* world = CharacterWorld();
  const CCharacter* ruler = world ? ours.GetRuler() : nullptr;
  if (!ruler) {
    for (uint32_t slot = 0; slot < entries_.size(); ++slot) drifts[slot] = 0.0f;
    return;
  }
  const CTraitSet* traits = world->GetDriftTraits(*ruler);
  if (!traits) {
    for (uint32_t slot = 0; slot < entries_.size(); ++slot)
      if (const CCountry* other = entries_[slot].country) drifts[slot] = ours.GetRelationDrift(*other);
    return;
  }
  const uint32_t religion = world->GetReligion(*ruler);
  const uint32_t culture = world->GetCulture(*ruler);
  const uint8_t* ownIds = traits->GetIds();
  const uint32_t ownCount = traits->GetCount();
  // When any order of summing gives the same bits, his opinion of each ruler's traits is summed trait
  // by trait over the rulers who have it: he thinks anything of a few traits only.
  float mutuals[CountryTagCount];
  if (wholeOpinions_) {
    float opinionOfTrait[TraitCount] = {};
    traits->AddOpinionRows(opinionOfTrait);
    std::fill(std::begin(mutuals), std::end(mutuals), 0.0f);
    for (uint32_t trait = 0; trait < TraitCount; ++trait)
      if (const float opinion = opinionOfTrait[trait]; opinion != 0.0f)
        for (uint32_t at = holdersAt_[trait]; at < holdersAt_[trait + 1]; ++at) mutuals[holders_[at]] += opinion;
  }

  // Who names him a rival (bit 1) or a friend (bit 2).
  uint8_t named[CountryTagCount] = {};
  Mark(rivalListings_, ruler, named, 1);
  Mark(friendListings_, ruler, named, 2);
  const uint8_t* kinds = kinds_.data();
  const uint32_t* religions = religions_.data();
  const uint32_t* cultures = cultures_.data();
  const uint32_t* warIds = warIds_.data();
  const float* baseOpinions = baseOpinions_.data();
  const CCountryFlagRow& atWarWith = ours.atWarWith;
  // The standing of every combination, looked up rather than branched on pair by pair.
  float standings[32];
  for (uint32_t bits = 0; bits < 32; ++bits)
    standings[bits] = RelationStanding(bits & 1, bits & 2, bits & 4, bits & 8, bits & 16);
  for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
    switch (kinds[slot]) {
      case NoCountry:
        continue;
      case NoRuler:
        drifts[slot] = 0.0f;
        continue;
      case PairByPair:
        drifts[slot] = ours.GetRelationDrift(*entries_[slot].country);
        continue;
      default:
        break;
    }
    const float mutual =
        wholeOpinions_ ? mutuals[slot]
                       : CTraitSet::GetOpinionSum(ownIds, ownCount, traitIds_.data() + entries_[slot].traitsAt,
                                                  entries_[slot].traitCount);
    const uint32_t warId = warIds[slot];
    const uint32_t bits = uint32_t(religions[slot] == religion) | uint32_t(cultures[slot] == culture) << 1 |
                          uint32_t(warId < CountryTagCount && atWarWith[warId]) << 2 | uint32_t(named[slot]) << 3;
    drifts[slot] = (OpinionFromTraitSums(mutual, baseOpinions[slot]) + standings[bits]) * 0.5f;
  }
}
