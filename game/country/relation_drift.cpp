#include "country/relation_drift.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include <sched.h>

#include "character/relation.h"
#include "character/trait.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "country/relation_rows.h"

static_assert(CCountry::RelationLimit == 200.0f, "RelationAfterDrift keeps relations within +-200");

namespace {

// Four relations at once.
using Floats4 = float __attribute__((vector_size(16)));

Floats4 Load4(const float* at) {
  Floats4 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

void Store4(float* at, Floats4 v) { std::memcpy(at, &v, sizeof v); }

// A ruler's opinion of another's traits as a drift weighs it: from his opinion of each (mutual) and
// the other's own (general).
float OpinionOf(float mutual, float general) {
  const float raw = (mutual + general + 50.0f) * 0.01f;
  const float opinion = raw > 1.0f ? 1.0f : raw;
  return raw < 0.0f ? 0.0f : opinion;
}

// Four rows of four turned into four columns.
void Transpose4(Floats4& r0, Floats4& r1, Floats4& r2, Floats4& r3) {
  const Floats4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
  const Floats4 t1 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
  const Floats4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
  const Floats4 t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
  r0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  r1 = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  r2 = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  r3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// The helper threads of the drift, started at the first turn that wants them and kept for the next
// turns: starting threads every month costs more than the smaller worlds' whole turn. A run hands them
// one piece of work; each takes items from a shared counter until none is left, so the work is done
// whether or not a helper wakes in time. Once the calling thread has run out of items the run is
// closed: a helper that wakes later leaves the work alone, and the run ends as soon as those inside it
// are done. A run may be left to the helpers alone for a while (Start) and finished later (Finish).
class CDriftHelpers {
public:
  ~CDriftHelpers() {
    if (open_) Finish();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  // Opens a run of work(context) for up to `helpers` helpers, started as needed, without working on it
  // here. False, with nothing open, when there is no helper to hand it to.
  bool Start(uint32_t helpers, void (*work)(void*), void* context) {
    while (threads_.size() < helpers) {
      try {
        threads_.emplace_back([this] { Serve(); });
      } catch (...) {
        break;
      }
    }
    if (helpers == 0 || threads_.empty()) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      work_ = work;
      context_ = context;
      wanted_ = helpers;
      open_ = true;
      ++run_;
    }
    wake_.notify_all();
    return true;
  }

  // Works on the open run here too until no item is left, then closes it and waits for the helpers
  // inside it.
  void Finish() {
    work_(context_);
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = false;
    done_.wait(lock, [this] { return inside_ == 0; });
  }

  template <class Work>
  void Run(uint32_t helpers, Work& work) {
    if (Start(helpers, [](void* context) { (*static_cast<Work*>(context))(); }, &work))
      Finish();
    else
      work();
  }

private:
  void Serve() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || (run_ != seen && open_); });
      if (stopping_) return;
      seen = run_;
      if (wanted_ == 0) continue;
      --wanted_;
      ++inside_;
      void (*work)(void*) = work_;
      void* context = context_;
      lock.unlock();
      work(context);
      lock.lock();
      if (--inside_ == 0) done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  void (*work_)(void*) = nullptr;
  void* context_ = nullptr;
  uint64_t run_ = 0;
  uint32_t wanted_ = 0;  // helpers the open run may still take
  uint32_t inside_ = 0;  // helpers at work on it
  bool open_ = false;    // written by the calling thread alone
  bool stopping_ = false;
};

// Never destroyed, as the table they work for: a country deleted as the program exits may still wait
// for them.
CDriftHelpers& DriftHelpers() {
  static CDriftHelpers* const helpers = new CDriftHelpers;
  return *helpers;
}

// Runs work() on the calling thread and up to `helpers` kept helper threads.
template <class Work>
void RunShared(uint32_t helpers, Work work) {
  DriftHelpers().Run(helpers, work);
}

// The cores this process may run on: helpers beyond them would only take turns with the caller.
uint32_t UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return uint32_t(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

// From this many pair updates a turn's drifts are added on helper threads.
uint32_t g_threadedFrom = 1u << 18;

}  // namespace

void SetRelationDriftThreadsFrom(uint32_t pairs) { g_threadedFrom = pairs; }

CRulerDriftTable& RulerDriftTable() {
  // Never destroyed: every country flushes it as it goes, also one deleted as the program exits after
  // the function statics.
  static CRulerDriftTable* const table = new CRulerDriftTable;
  return *table;
}

void CRulerDriftTable::Clear() {
  Flush();
  built_ = false;
  anyPairByPair_ = false;
  warIdsAreSlots_ = true;
  gathered_ = 0;
  taken_ = 0;
  entries_.clear();
  traitIds_.clear();
  holdersAt_.clear();
  holders_.clear();
  blockHoldersAt_.clear();
  parties_.clear();
  scores_.clear();
  kinds_.clear();
  religions_.clear();
  cultures_.clear();
  warIds_.clear();
  baseOpinions_.clear();
  rivalListings_.clear();
  friendListings_.clear();
  gatheredMasks_.clear();
}

void CRulerDriftTable::Retire() {
  if (running_)
    built_ = false;
  else
    Clear();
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
    ++gathered_;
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
  // A trait's holders come by slot: those of each block lie together.
  blockHoldersAt_.resize(TraitCount * DriftBlocks + 1);
  for (uint32_t trait = 0; trait < TraitCount; ++trait) {
    uint32_t at = holdersAt_[trait];
    for (uint32_t block = 0; block < DriftBlocks; ++block) {
      blockHoldersAt_[trait * DriftBlocks + block] = at;
      while (at < holdersAt_[trait + 1] && holders_[at] < (block + 1) * DriftBlock) ++at;
    }
  }
  blockHoldersAt_[TraitCount * DriftBlocks] = uint32_t(holders_.size());
  // The same by slot, side by side, and the rivalries and friendships by whom they name.
  kinds_.assign(CountryTagCount, NoCountry);
  religions_.assign(DriftBlocks * DriftBlock, 0);
  cultures_.assign(DriftBlocks * DriftBlock, 0);
  gatheredMasks_.assign(DriftBlocks * DriftBlock, 0);
  warIds_.assign(CountryTagCount, CountryTagCount);
  baseOpinions_.assign(DriftBlocks * DriftBlock, 0.0f);
  for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
    const CEntry& entry = entries_[slot];
    if (!entry.country) continue;
    kinds_[slot] = !entry.ruler ? NoRuler : entry.pairByPair ? PairByPair : Gathered;
    anyPairByPair_ |= kinds_[slot] == PairByPair;
    if (kinds_[slot] != Gathered) continue;
    religions_[slot] = entry.religion;
    cultures_[slot] = entry.culture;
    if (entry.countryId < CountryTagCount) warIds_[slot] = entry.countryId;
    warIdsAreSlots_ &= warIds_[slot] == slot;
    baseOpinions_[slot] = entry.baseOpinion;
    gatheredMasks_[slot] = -1;
    for (uint32_t i = entry.rivalsAt; i < entry.rivalsAt + entry.rivalCount; ++i)
      rivalListings_.emplace_back(parties_[i], uint16_t(slot));
    for (uint32_t i = entry.friendsAt; i < entry.friendsAt + entry.friendCount; ++i)
      friendListings_.emplace_back(parties_[i], uint16_t(slot));
  }
  traitsFrom_.assign(CountryTagCount + 1, 0);
  for (uint32_t slot = 0; slot < CountryTagCount; ++slot)
    traitsFrom_[slot + 1] = traitsFrom_[slot] + (kinds_[slot] == Gathered ? entries_[slot].traitCount : 0);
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

namespace {

// A drift from its parts, written as the four-wide one below: the opinion of the traits, then the
// standing built up as RelationStanding builds it.
float DriftOf(float mutual, float general, bool sameReligion, bool sameCulture, bool atWar, uint8_t named) {
  const float opinion = OpinionOf(mutual, general);
  float v = sameReligion ? 0.5f : -1.0f;
  v = sameCulture ? v + 0.5f : v;
  float w = atWar ? v - 2.0f : v;
  w = (named & 1) ? w - 1.5f : w;
  w = (named & 2) ? w + 1.0f : w;
  return (opinion + w) * 0.5f;
}

// What DriftRow reads by slot.
struct CDriftColumns {
  const float* mutuals;
  const float* generals;
  const uint32_t* religions;
  const uint32_t* cultures;
  const uint8_t* atWar;
  const uint8_t* named;
  const uint8_t* kinds;
  uint32_t religion;
  uint32_t culture;
};

// The two builds are chosen by a resolver that runs while the program is being loaded; under
// ThreadSanitizer that resolver is instrumented and crashes before the sanitizer has started, so such a
// build keeps the plain one.
#if defined(__SANITIZE_THREAD__)
#define VORDANE_WIDE_AND_PLAIN
#else
#define VORDANE_WIDE_AND_PLAIN __attribute__((target_clones("avx2", "default")))
#endif

// DriftOf eight slots at a time of the first `count`, 0 for each slot whose kind is not `gathered`;
// answers the first slot left. Built twice, for the machines with the wider registers and for the others. Nothing it
// calls takes or gives a wide value: a function built for the others would pass it another way.
VORDANE_WIDE_AND_PLAIN uint32_t DriftsEightAtATime(const CDriftColumns& in, uint32_t count, uint8_t gathered,
                                                   float* drifts) {
  using Floats8 = float __attribute__((vector_size(32)));
  using Masks8 = int32_t __attribute__((vector_size(32)));
  using Words8 = uint32_t __attribute__((vector_size(32)));
#define VORDANE_SELECT(mask, yes, no) Floats8((Masks8(yes) & (mask)) | (Masks8(no) & ~(mask)))
  const Floats8 zero = {};
  const Masks8 none = {};
  uint32_t slot = 0;
  // Eight bytes widened to eight words: each half of them spread over four words and shifted down,
  // the first byte lowest (written out rather than called, as above).
  static_assert(std::endian::native == std::endian::little, "the bytes of a word come lowest first");
  const Words8 shifts = {0, 8, 16, 24, 0, 8, 16, 24};
  uint32_t half[2];
#define VORDANE_WIDEN(at)                                                                          \
  (std::memcpy(half, (at), sizeof half),                                                          \
   Masks8((Words8{half[0], half[0], half[0], half[0], half[1], half[1], half[1], half[1]} >> shifts) & 0xFFu))
  for (; slot + 8 <= count; slot += 8) {
    Floats8 mutual, general;
    Words8 religions, cultures;
    std::memcpy(&mutual, in.mutuals + slot, sizeof mutual);
    std::memcpy(&general, in.generals + slot, sizeof general);
    std::memcpy(&religions, in.religions + slot, sizeof religions);
    std::memcpy(&cultures, in.cultures + slot, sizeof cultures);
    const Masks8 sameReligion = Masks8(religions == (Words8{} + in.religion));
    const Masks8 sameCulture = Masks8(cultures == (Words8{} + in.culture));
    const Masks8 war = VORDANE_WIDEN(in.atWar + slot) != none;
    const Masks8 named = VORDANE_WIDEN(in.named + slot);
    const Masks8 counted = VORDANE_WIDEN(in.kinds + slot) == (none + gathered);
    const Floats8 raw = (mutual + general + (zero + 50.0f)) * (zero + 0.01f);
    Floats8 opinion = VORDANE_SELECT(raw > (zero + 1.0f), zero + 1.0f, raw);
    opinion = VORDANE_SELECT(raw < zero, zero, opinion);
    Floats8 v = VORDANE_SELECT(sameReligion, zero + 0.5f, zero + -1.0f);
    v = VORDANE_SELECT(sameCulture, v + 0.5f, v);
    Floats8 w = VORDANE_SELECT(war, v - 2.0f, v);
    w = VORDANE_SELECT((named & 1) != none, w - 1.5f, w);
    w = VORDANE_SELECT((named & 2) != none, w + 1.0f, w);
    const Floats8 drift = VORDANE_SELECT(counted, (opinion + w) * 0.5f, zero);
    std::memcpy(drifts + slot, &drift, sizeof drift);
  }
#undef VORDANE_WIDEN
#undef VORDANE_SELECT
  return slot;
}

// One row a of a whole square, eight pairs at a time, as TakeWholeSquare takes it: each pair's relation
// in a's row (own) after both turns, b's when b's came first (other, b's relation toward a), written to
// own and out where b is a country (live -1) and kept where not. Answers the first pair left. Built
// twice, as DriftsEightAtATime.
VORDANE_WIDE_AND_PLAIN uint32_t CombineEightAtATime(float* own, const float* drifts, const float* other,
                                                    const float* otherDrifts, float* out, const int32_t* live,
                                                    uint32_t width, bool monthly, bool aFirst) {
  using Floats8 = float __attribute__((vector_size(32)));
  using Masks8 = int32_t __attribute__((vector_size(32)));
#define VORDANE_SELECT(mask, yes, no) Floats8((Masks8(yes) & (mask)) | (Masks8(no) & ~(mask)))
  // RelationAfterDrift eight at a time, bit for bit the same.
#define VORDANE_AFTER_DRIFT(relation, drift)                                                            \
  ({                                                                                                    \
    const Floats8 r_ = (relation);                                                                      \
    Floats8 x_ = (drift);                                                                               \
    if (monthly) {                                                                                      \
      const Masks8 held_ = ((r_ > zero + 100.0f) & (x_ > zero)) | ((r_ < zero - 100.0f) & (x_ < zero)); \
      x_ = VORDANE_SELECT(held_, zero, x_);                                                             \
    } else {                                                                                            \
      x_ = (zero + 30.0f) * x_;                                                                         \
    }                                                                                                   \
    Floats8 v_ = r_ + x_;                                                                               \
    v_ = VORDANE_SELECT(v_ < zero - 200.0f, zero - 200.0f, v_);                                         \
    VORDANE_SELECT(v_ > zero + 200.0f, zero + 200.0f, v_);                                              \
  })
  const Floats8 zero = {};
  uint32_t j = 0;
  for (; j + 8 <= width; j += 8) {
    Floats8 before, d, theirs, theirDrift;
    Masks8 isLive;
    std::memcpy(&before, own + j, sizeof before);
    std::memcpy(&d, drifts + j, sizeof d);
    std::memcpy(&theirs, other + j, sizeof theirs);
    std::memcpy(&theirDrift, otherDrifts + j, sizeof theirDrift);
    std::memcpy(&isLive, live + j, sizeof isLive);
    const Floats8 v = aFirst ? VORDANE_AFTER_DRIFT(VORDANE_AFTER_DRIFT(before, d), theirDrift)
                             : VORDANE_AFTER_DRIFT(VORDANE_AFTER_DRIFT(theirs, theirDrift), d);
    const Floats8 kept = VORDANE_SELECT(isLive, v, before);
    std::memcpy(own + j, &kept, sizeof kept);
    std::memcpy(out + j, &kept, sizeof kept);
  }
#undef VORDANE_AFTER_DRIFT
#undef VORDANE_SELECT
  return j;
}

// What PairDrifts reads of a side of a square, by slot from the side's first.
struct CSquareSide {
  const uint32_t* religions;
  const uint32_t* cultures;
  const float* generals;
  const int32_t* gatheredMasks;
};

// DriftOf of a square's pairs both ways without a war, a rivalry or a friendship, eight pairs at a time:
// a's toward b into ab from a's opinion of b's traits in mab, b's toward a into ba from mba, all by a,
// then b (64 a row). Whole rows of eight: the sides' columns run on past the last slot with zeros,
// which drift by nothing. Built twice, as DriftsEightAtATime.
VORDANE_WIDE_AND_PLAIN void PairDrifts(const CSquareSide& a, uint32_t height, const CSquareSide& b, uint32_t width,
                                       const float* mab, const float* mba, float* ab, float* ba) {
  using Floats8 = float __attribute__((vector_size(32)));
  using Masks8 = int32_t __attribute__((vector_size(32)));
  using Words8 = uint32_t __attribute__((vector_size(32)));
#define VORDANE_SELECT(mask, yes, no) Floats8((Masks8(yes) & (mask)) | (Masks8(no) & ~(mask)))
  // OpinionOf eight at a time.
#define VORDANE_OPINION(mutual, general)                                              \
  ({                                                                                  \
    const Floats8 raw_ = ((mutual) + (general) + (zero + 50.0f)) * (zero + 0.01f);    \
    const Floats8 opinion_ = VORDANE_SELECT(raw_ > (zero + 1.0f), zero + 1.0f, raw_); \
    VORDANE_SELECT(raw_ < zero, zero, opinion_);                                      \
  })
  const Floats8 zero = {};
  for (uint32_t i = 0; i < height; ++i) {
    const Words8 religion = Words8{} + a.religions[i];
    const Words8 culture = Words8{} + a.cultures[i];
    const Floats8 theirGeneral = zero + a.generals[i];
    const Masks8 theirMask = Masks8{} + a.gatheredMasks[i];
    for (uint32_t j = 0; j < width; j += 8) {
      Floats8 general, toB, toA;
      Words8 religions, cultures;
      Masks8 masks;
      std::memcpy(&general, b.generals + j, sizeof general);
      std::memcpy(&religions, b.religions + j, sizeof religions);
      std::memcpy(&cultures, b.cultures + j, sizeof cultures);
      std::memcpy(&masks, b.gatheredMasks + j, sizeof masks);
      std::memcpy(&toB, mab + i * 64 + j, sizeof toB);
      std::memcpy(&toA, mba + i * 64 + j, sizeof toA);
      const Masks8 sameReligion = Masks8(religions == religion);
      const Masks8 sameCulture = Masks8(cultures == culture);
      Floats8 v = VORDANE_SELECT(sameReligion, zero + 0.5f, zero + -1.0f);
      v = VORDANE_SELECT(sameCulture, v + 0.5f, v);
      const Masks8 both = masks & theirMask;
      toB = Floats8(Masks8((VORDANE_OPINION(toB, general) + v) * 0.5f) & both);
      toA = Floats8(Masks8((VORDANE_OPINION(toA, theirGeneral) + v) * 0.5f) & both);
      std::memcpy(ab + i * 64 + j, &toB, sizeof toB);
      std::memcpy(ba + i * 64 + j, &toA, sizeof toA);
    }
  }
#undef VORDANE_OPINION
#undef VORDANE_SELECT
}

}  // namespace

uint32_t CRulerDriftTable::OpinionTraits(const float* opinionOfTrait, uint8_t* traits) {
  // Without a branch: which few of the traits he thinks anything of follows no pattern. Each trait is
  // written at the end of those kept and kept when he does (count never passes the trait's own place).
  uint32_t count = 0;
  for (uint32_t trait = 0; trait < TraitCount; ++trait) {
    traits[count] = uint8_t(trait);
    count += opinionOfTrait[trait] != 0.0f;
  }
  return count;
}

void CRulerDriftTable::DriftBlockOf(const COwnSide& own, uint32_t block, float* drifts) const {
  const uint32_t from = block * DriftBlock;
  const uint32_t count = std::min(DriftBlock, CountryTagCount - from);
  // When any order of summing gives the same bits, his opinion of each ruler's traits is summed trait
  // by trait over the rulers who have it: he thinks anything of a few traits only.
  alignas(32) float mutuals[DriftBlock];
  if (wholeOpinions_) {
    std::fill(mutuals, mutuals + count, 0.0f);
    for (uint32_t k = 0; k < own.opinionCount; ++k) {
      const uint32_t* at = blockHoldersAt_.data() + own.opinionTraits[k] * DriftBlocks + block;
      for (uint32_t i = at[0]; i < at[1]; ++i) mutuals[holders_[i] - from] += own.opinionValues[k];
    }
  } else {
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t slot = from + k;
      mutuals[k] = kinds_[slot] != Gathered
                       ? 0.0f
                       : CTraitSet::GetOpinionSum(own.traitIds, own.traitCount, traitIds_.data() + traitsFrom_[slot],
                                                  traitsFrom_[slot + 1] - traitsFrom_[slot]);
    }
  }
  // At war with the slot's country, by slot.
  uint8_t warBySlot[DriftBlock];
  const uint8_t* atWar = own.atWarWith + from;
  if (!warIdsAreSlots_) {
    for (uint32_t k = 0; k < count; ++k)
      warBySlot[k] = warIds_[from + k] < CountryTagCount && own.atWarWith[warIds_[from + k]];
    atWar = warBySlot;
  }
  // Every slot but a gathered ruler's comes out 0.
  const uint8_t* named = own.named + from;
  CDriftColumns columns{mutuals,
                        baseOpinions_.data() + from,
                        religions_.data() + from,
                        cultures_.data() + from,
                        atWar,
                        named,
                        kinds_.data() + from,
                        own.religion,
                        own.culture};
  uint32_t k = DriftsEightAtATime(columns, count, Gathered, drifts);
  for (; k < count; ++k) {
    const uint32_t slot = from + k;
    drifts[k] = kinds_[slot] != Gathered ? 0.0f
                                         : DriftOf(mutuals[k], baseOpinions_[slot], religions_[slot] == own.religion,
                                                   cultures_[slot] == own.culture, atWar[k], named[k]);
  }
}

void CRulerDriftTable::DriftRow(const COwnSide& own, float* drifts) const {
  for (uint32_t block = 0; block < DriftBlocks; ++block) DriftBlockOf(own, block, drifts + block * DriftBlock);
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
  float opinionOfTrait[TraitCount] = {};
  uint8_t opinionTraits[TraitCount];
  float opinionValues[TraitCount];
  uint32_t opinionCount = 0;
  if (wholeOpinions_) {
    traits->AddOpinionRows(opinionOfTrait);
    opinionCount = OpinionTraits(opinionOfTrait, opinionTraits);
    for (uint32_t k = 0; k < opinionCount; ++k) opinionValues[k] = opinionOfTrait[opinionTraits[k]];
  }
  // Who names him a rival (bit 1) or a friend (bit 2).
  uint8_t named[CountryTagCount] = {};
  Mark(rivalListings_, ruler, named, 1);
  Mark(friendListings_, ruler, named, 2);
  COwnSide own;
  own.religion = world->GetReligion(*ruler);
  own.culture = world->GetCulture(*ruler);
  own.opinionValues = opinionValues;
  own.opinionTraits = opinionTraits;
  own.opinionCount = opinionCount;
  own.traitIds = traits->GetIds();
  own.traitCount = traits->GetCount();
  own.named = named;
  own.atWarWith = ours.atWarWith.Data();
  DriftRow(own, drifts);
  if (anyPairByPair_)
    for (uint32_t slot = 0; slot < entries_.size(); ++slot)
      if (kinds_[slot] == PairByPair) drifts[slot] = ours.GetRelationDrift(*entries_[slot].country);
}

bool CRulerDriftTable::Defer(const CCountry& ours, const float* row, bool monthly) {
  const ICharacterWorld* world = CharacterWorld();
  const uint32_t id = ours.GetCountryId();
  if (running_) ApplyTurns();
  if (!built_ || anyPairByPair_ || !world || id >= CountryTagCount || entries_[id].country != &ours ||
      Countries[id] != &ours || RelationRows::LiveRows()[id] != row)
    return false;
  if (turnOf_.empty()) turnOf_.assign(CountryTagCount, -1);
  if (turnOf_[id] >= 0) return false;
  const CCharacter* ruler = ours.GetRuler();
  const CTraitSet* traits = ruler ? world->GetDriftTraits(*ruler) : nullptr;
  if (ruler && !traits) return false;

  CTurn turn;
  turn.countryId = id;
  turn.monthly = monthly;
  turn.ruled = ruler != nullptr;
  const size_t index = turns_.size();
  if (ruler) {
    turn.religion = world->GetReligion(*ruler);
    turn.culture = world->GetCulture(*ruler);
    if (wholeOpinions_) {
      float opinionOfTrait[TraitCount] = {};
      traits->AddOpinionRows(opinionOfTrait);
      uint8_t opinionTraits[TraitCount];
      turn.opinionsAt = uint32_t(keptOpinionTraits_.size());
      turn.opinionCount = OpinionTraits(opinionOfTrait, opinionTraits);
      keptOpinionTraits_.insert(keptOpinionTraits_.end(), opinionTraits, opinionTraits + turn.opinionCount);
      for (uint32_t k = 0; k < turn.opinionCount; ++k) keptOpinionValues_.push_back(opinionOfTrait[opinionTraits[k]]);
    }
    turn.traitsAt = uint32_t(keptTraitIds_.size());
    turn.traitCount = traits->GetCount();
    keptTraitIds_.insert(keptTraitIds_.end(), traits->GetIds(), traits->GetIds() + traits->GetCount());
    // Who names him a rival or a friend, and whom he is at war with (by country id), as lists: few
    // pairs of a turn have either.
    turn.namedAt = uint32_t(keptSlots_.size());
    for (const auto* listings : {&rivalListings_, &friendListings_})
      for (auto at = std::lower_bound(listings->begin(), listings->end(), CListing(ruler, 0));
           at != listings->end() && at->first == ruler; ++at)
        keptSlots_.push_back(uint16_t(at->second | (listings == &rivalListings_ ? NamedRival : NamedFriend)));
    turn.namedCount = uint32_t(keptSlots_.size()) - turn.namedAt;
    ours.atWarWith.AppendSetIds(keptSlots_);
    turn.warCount = uint32_t(keptSlots_.size()) - turn.namedAt - turn.namedCount;
  }
  turns_.push_back(turn);
  turnOf_[id] = int32_t(index);
  if (++taken_ == gathered_) StartTurns(true);
  return true;
}

CRulerDriftTable::COwnSide CRulerDriftTable::OwnSideOf(uint32_t t) const {
  const CTurn& turn = turns_[t];
  COwnSide own;
  own.religion = turn.religion;
  own.culture = turn.culture;
  own.opinionValues = keptOpinionValues_.data() + turn.opinionsAt;
  own.opinionTraits = keptOpinionTraits_.data() + turn.opinionsAt;
  own.opinionCount = turn.opinionCount;
  own.traitIds = keptTraitIds_.data() + turn.traitsAt;
  own.traitCount = turn.traitCount;
  own.named = keptNamed_.data() + size_t(t) * CountryTagCount;
  own.atWarWith = keptAtWar_.data() + size_t(t) * CountryTagCount;
  return own;
}

bool CRulerDriftTable::TurnsReadAsGathered() const {
  if (!wholeOpinions_ || !warIdsAreSlots_) return false;
  for (const CTurn& turn : turns_) {
    const uint32_t id = turn.countryId;
    if (turn.ruled ? kinds_[id] != Gathered || religions_[id] != turn.religion || cultures_[id] != turn.culture
                   : kinds_[id] != NoRuler)
      return false;
  }
  return true;
}

void CRulerDriftTable::AddMutuals(uint32_t t, uint32_t block, float* mutuals, uint32_t stride) const {
  const CTurn& turn = turns_[t];
  if (!turn.ruled) return;
  const uint32_t from = block * DriftBlock;
  const uint8_t* traits = keptOpinionTraits_.data() + turn.opinionsAt;
  const float* opinions = keptOpinionValues_.data() + turn.opinionsAt;
  for (uint32_t k = 0; k < turn.opinionCount; ++k) {
    const uint32_t* at = blockHoldersAt_.data() + traits[k] * DriftBlocks + block;
    const float opinion = opinions[k];
    for (uint32_t i = at[0]; i < at[1]; ++i) mutuals[(holders_[i] - from) * stride] += opinion;
  }
}

void CRulerDriftTable::MendDrifts(uint32_t t, uint32_t block, float* out, const float* mutuals, uint32_t stride) const {
  const CTurn& turn = turns_[t];
  if (!turn.ruled || turn.namedCount + turn.warCount == 0) return;
  const uint32_t from = block * DriftBlock;
  const uint32_t end = std::min(CountryTagCount, from + DriftBlock);
  const uint16_t* slots = keptSlots_.data() + turn.namedAt;
  // What names him and whom he is at war with among the block's slots, from his lists.
  uint8_t named[DriftBlock], atWar[DriftBlock];
  for (uint32_t i = 0; i < turn.namedCount + turn.warCount; ++i)
    if (const uint32_t slot = slots[i] & SlotBits; slot >= from && slot < end)
      named[slot - from] = atWar[slot - from] = 0;
  for (uint32_t i = 0; i < turn.namedCount + turn.warCount; ++i) {
    const uint32_t slot = slots[i] & SlotBits;
    if (slot < from || slot >= end) continue;
    if (i < turn.namedCount)
      named[slot - from] |= uint8_t(slots[i] >> 12);
    else
      atWar[slot - from] = 1;
  }
  for (uint32_t i = 0; i < turn.namedCount + turn.warCount; ++i) {
    const uint32_t slot = slots[i] & SlotBits;
    if (slot < from || slot >= end) continue;
    const uint32_t k = slot - from;
    out[k * stride] = kinds_[slot] != Gathered
                          ? 0.0f
                          : DriftOf(mutuals[k * stride], baseOpinions_[slot], religions_[slot] == turn.religion,
                                    cultures_[slot] == turn.culture, atWar[k], named[k]);
  }
}

bool CRulerDriftTable::TakeWholeSquare(uint32_t a0, uint32_t endA, uint32_t b0, uint32_t endB,
                                       const float (*ab)[DriftBlock], const float (*ba)[DriftBlock]) {
  // The common square off the diagonal: every country in it taking its turn (empty slots aside), all
  // turns of one kind, and the turns on one side all taken before those on the other. Then every pair
  // takes the same two steps, written without a branch along rows copied out of the squares; the
  // relations toward an empty slot's column stay as they are.
  float* const* rows = RelationRows::LiveRows();
  const int32_t* turnOf = turnOf_.data();
  const bool monthly = turns_.front().monthly;
  int32_t minA = INT32_MAX, maxA = -1, minB = INT32_MAX, maxB = -1;
  for (uint32_t a = a0; a < endA; ++a) {
    if (!rows[a]) continue;
    if (turnOf[a] < 0 || turns_[turnOf[a]].monthly != monthly) return false;
    minA = std::min(minA, turnOf[a]);
    maxA = std::max(maxA, turnOf[a]);
  }
  constexpr uint32_t Side = DriftBlock;
  // By column of the square: -1 where b is a country, 0 where its slot is empty.
  alignas(64) int32_t liveB[Side];
  for (uint32_t b = b0; b < endB; ++b) {
    liveB[b - b0] = rows[b] ? -1 : 0;
    if (!rows[b]) continue;
    if (turnOf[b] < 0 || turns_[turnOf[b]].monthly != monthly) return false;
    minB = std::min(minB, turnOf[b]);
    maxB = std::max(maxB, turnOf[b]);
  }
  if (maxA < 0 || maxB < 0) return true;  // no pair in it
  const bool aFirst = maxA < minB;
  if (!aFirst && !(maxB < minA)) return false;

  const uint32_t width = endB - b0;
  // The next square along (the rows of this one, the next columns) is on its way meanwhile.
  if (endB + Side <= CountryTagCount) {
    for (uint32_t a = a0; a < endA; ++a)
      for (uint32_t line = 0; rows[a] && line < Side; line += 16) __builtin_prefetch(rows[a] + endB + line, 1);
    for (uint32_t b = endB; b < endB + Side; ++b)
      if (rows[b])
        for (uint32_t line = 0; line < Side; line += 16) __builtin_prefetch(rows[b] + a0 + line, 1);
  }
  // By a, then b: b's relation toward a and the new value for b's row.
  alignas(64) float theirs[Side][Side];
  alignas(64) float after[Side][Side];
  static const float NoRow[Side] = {};
  const uint32_t height = endA - a0;
  // Copied four by four: four of b's rows read along, turned, and written down four of a's.
  auto turned = [&](float(*to)[Side], auto rowOf, uint32_t at) {
    for (uint32_t j = 0; j < width; j += 4) {
      const float* from[4];
      for (uint32_t k = 0; k < 4; ++k) from[k] = j + k < width ? rowOf(j + k) : nullptr;
      for (uint32_t k = 0; k < 4; ++k) from[k] = from[k] ? from[k] + at : NoRow;
      uint32_t i = 0;
      for (; i + 4 <= height; i += 4) {
        Floats4 r0 = Load4(from[0] + i), r1 = Load4(from[1] + i);
        Floats4 r2 = Load4(from[2] + i), r3 = Load4(from[3] + i);
        Transpose4(r0, r1, r2, r3);
        Store4(to[i] + j, r0);
        Store4(to[i + 1] + j, r1);
        Store4(to[i + 2] + j, r2);
        Store4(to[i + 3] + j, r3);
      }
      for (; i < height; ++i)
        for (uint32_t k = 0; k < 4; ++k) to[i][j + k] = from[k][i];
    }
  };
  // b's own relation is read only when b's turn came first: a's turn starts from a's.
  if (!aFirst)
    turned(
        theirs, [&](uint32_t j) { return rows[b0 + j]; }, a0);
  for (uint32_t a = a0; a < endA; ++a) {
    if (!rows[a]) continue;
    float* own = rows[a] + b0;
    const float* drifts = ab[a - a0];
    // b's relation is read only when b's turn came first (theirs is not filled otherwise).
    const float* other = aFirst ? own : theirs[a - a0];
    const float* otherDrifts = ba[a - a0];
    float* out = after[a - a0];
    uint32_t j = 0;
    if (a == 0) {
      // Slot 0 takes no turn toward anyone: only its own turn moves its pairs.
      for (; j < width; ++j)
        if (liveB[j]) out[j] = own[j] = RelationAfterDrift(own[j], drifts[j], monthly);
      continue;
    }
    j = CombineEightAtATime(own, drifts, other, otherDrifts, out, liveB, width, monthly, aFirst);
    for (; j < width; ++j)
      if (liveB[j])
        out[j] = own[j] = aFirst ? RelationAfterDrift(RelationAfterDrift(own[j], drifts[j], monthly), otherDrifts[j], monthly)
                                 : RelationAfterDrift(RelationAfterDrift(other[j], otherDrifts[j], monthly), drifts[j], monthly);
  }
  // Back into b's rows four by four the same way; toward an empty slot a b's relation is written back
  // as it was.
  for (uint32_t a = a0; a < endA; ++a)
    if (!rows[a])
      for (uint32_t b = b0; b < endB; ++b) after[a - a0][b - b0] = rows[b] ? rows[b][a] : 0.0f;
  for (uint32_t j = 0; j < width; j += 4) {
    float* to[4];
    for (uint32_t k = 0; k < 4; ++k) to[k] = j + k < width ? rows[b0 + j + k] : nullptr;
    uint32_t i = 0;
    for (; i + 4 <= height; i += 4) {
      Floats4 r0 = Load4(after[i] + j), r1 = Load4(after[i + 1] + j);
      Floats4 r2 = Load4(after[i + 2] + j), r3 = Load4(after[i + 3] + j);
      Transpose4(r0, r1, r2, r3);
      if (to[0]) Store4(to[0] + a0 + i, r0);
      if (to[1]) Store4(to[1] + a0 + i, r1);
      if (to[2]) Store4(to[2] + a0 + i, r2);
      if (to[3]) Store4(to[3] + a0 + i, r3);
    }
    for (; i < height; ++i)
      for (uint32_t k = 0; k < 4; ++k)
        if (to[k]) to[k][a0 + i] = after[i][j + k];
  }
  return true;
}

void CRulerDriftTable::StartTurns(bool leaveRunning) {
  const uint32_t count = uint32_t(turns_.size());
  const uint64_t pairs = uint64_t(count) * gathered_;
  const uint32_t cores = UsableCores();
  const uint32_t helpers = pairs >= g_threadedFrom ? std::min(3u, cores - 1) : 0;

  float* const* rows = RelationRows::LiveRows();
  constexpr uint32_t Side = DriftBlock;
  constexpr uint32_t Blocks = DriftBlocks;
  // The live ids of each block of the square's sides: those of block k from liveFrom[k] to [k + 1].
  // Kept: a block of this size asked for among the day's small ones makes the allocator sort all of
  // those it holds free.
  std::vector<uint16_t>& live = liveIds_;
  live.clear();
  uint32_t* liveFrom = liveFrom_;
  for (uint32_t block = 0; block < Blocks; ++block) {
    liveFrom[block] = uint32_t(live.size());
    for (uint32_t id = block * Side; id < std::min(CountryTagCount, (block + 1) * Side); ++id)
      if (rows[id]) live.push_back(uint16_t(id));
  }
  liveFrom[Blocks] = uint32_t(live.size());
  common_ = TurnsReadAsGathered();
  if (!common_) {
    // The turns' lists spread out by slot and by country id for DriftRow.
    keptNamed_.assign(size_t(count) * CountryTagCount, 0);
    keptAtWar_.assign(size_t(count) * CountryTagCount, 0);
    for (uint32_t t = 0; t < count; ++t) {
      const CTurn& turn = turns_[t];
      const uint16_t* slots = keptSlots_.data() + turn.namedAt;
      for (uint32_t i = 0; i < turn.namedCount; ++i)
        keptNamed_[size_t(t) * CountryTagCount + (slots[i] & SlotBits)] |= uint8_t(slots[i] >> 12);
      for (uint32_t i = turn.namedCount; i < turn.namedCount + turn.warCount; ++i)
        keptAtWar_[size_t(t) * CountryTagCount + slots[i]] = 1;
    }
  }
  nextSquare_.store(0);
  // The turns that read only the table and the rows are left to the helpers while the caller goes
  // on: whatever reads or writes a row, the table or a kept turn meanwhile flushes them first.
  auto takeSquares = [](void* table) { static_cast<CRulerDriftTable*>(table)->TakeSquares(); };
  if (leaveRunning && common_ && DriftHelpers().Start(helpers, takeSquares, this)) {
    running_ = true;
    return;
  }
  RunShared(helpers, [this] { TakeSquares(); });
  EndTurns();
}

void CRulerDriftTable::ApplyTurns() {
  if (!running_) {
    StartTurns(false);
    return;
  }
  DriftHelpers().Finish();
  running_ = false;
  EndTurns();
}

void CRulerDriftTable::TakeSquares() {
  // Every pair of rows, a square of them at a time, each turn's drifts toward the square's other side
  // worked out there from the copies of what they read, as Drifts gave them when the turn was taken. A
  // turn walks slots 1 onwards along its own row and writes each new value to both rows of the pair: a
  // pair {a, b} takes a's turn (when b is not slot 0) and b's (when a is not), in the order they were
  // taken, each from the relation the turn before left. The square's half below the diagonal is copied
  // out and back row by row.
  float* const* rows = RelationRows::LiveRows();
  const int32_t* turnOf = turnOf_.data();
  constexpr uint32_t Side = DriftBlock;
  constexpr uint32_t Blocks = DriftBlocks;
  const std::vector<uint16_t>& live = liveIds_;
  const uint32_t* liveFrom = liveFrom_;
  const bool common = common_;
  // Turn t's drifts toward the slots of a block.
  auto driftsOf = [&](int32_t t, uint32_t block, float* drifts) {
    if (turns_[t].ruled)
      DriftBlockOf(OwnSideOf(uint32_t(t)), block, drifts);
    else
      std::fill(drifts, drifts + Side, 0.0f);
  };
  // By a, then b: a's drift toward b, and b's toward a.
  alignas(64) float ab[Side][Side];
  alignas(64) float ba[Side][Side];
  alignas(64) float byB[Side][Side];
  // By a, then b: a's opinion of b's traits, and b's of a's.
  alignas(64) float mab[Side][Side];
  alignas(64) float mba[Side][Side];
  // Row j of the lower half: the relations of b = B0 + j toward A0...
  float lower[Side][Side + 1];
  for (uint32_t square; (square = nextSquare_.fetch_add(1)) < Blocks * Blocks;) {
    const uint32_t blockA = square / Blocks, blockB = square % Blocks;
    if (blockB < blockA) continue;
    const uint32_t a0 = blockA * Side, b0 = blockB * Side;
    const uint32_t endA = std::min(CountryTagCount, a0 + Side);
    const uint32_t endB = std::min(CountryTagCount, b0 + Side);
    if (liveFrom[blockA] == liveFrom[blockA + 1] || liveFrom[blockB] == liveFrom[blockB + 1]) continue;
    const uint16_t* liveA = live.data() + liveFrom[blockA];
    const uint16_t* liveB = live.data() + liveFrom[blockB];
    const uint16_t* liveEndA = live.data() + liveFrom[blockA + 1];
    const uint16_t* liveEndB = live.data() + liveFrom[blockB + 1];
    if (common) {
      // Each turn's opinion of the other side's traits, then every pair both ways at once, then the
      // pairs with a war, a rivalry or a friendship.
      std::memset(mab, 0, sizeof mab);
      std::memset(mba, 0, sizeof mba);
      for (const uint16_t* at = liveA; at < liveEndA; ++at)
        if (turnOf[*at] >= 0) AddMutuals(uint32_t(turnOf[*at]), blockB, mab[*at - a0], 1);
      for (const uint16_t* at = liveB; at < liveEndB; ++at)
        if (turnOf[*at] >= 0) AddMutuals(uint32_t(turnOf[*at]), blockA, &mba[0][*at - b0], Side);
      const CSquareSide sideA{religions_.data() + a0, cultures_.data() + a0, baseOpinions_.data() + a0,
                              gatheredMasks_.data() + a0};
      const CSquareSide sideB{religions_.data() + b0, cultures_.data() + b0, baseOpinions_.data() + b0,
                              gatheredMasks_.data() + b0};
      PairDrifts(sideA, endA - a0, sideB, endB - b0, mab[0], mba[0], ab[0], ba[0]);
      // Most turns have no such pair anywhere: they are passed by here.
      auto mends = [&](uint16_t slot) {
        const int32_t t = turnOf[slot];
        return t >= 0 && turns_[t].namedCount + turns_[t].warCount != 0;
      };
      for (const uint16_t* at = liveA; at < liveEndA; ++at)
        if (mends(*at)) MendDrifts(uint32_t(turnOf[*at]), blockB, ab[*at - a0], mab[*at - a0], 1);
      for (const uint16_t* at = liveB; at < liveEndB; ++at)
        if (mends(*at)) MendDrifts(uint32_t(turnOf[*at]), blockA, &ba[0][*at - b0], &mba[0][*at - b0], Side);
    } else {
      for (const uint16_t* at = liveA; at < liveEndA; ++at)
        if (turnOf[*at] >= 0) driftsOf(turnOf[*at], blockB, ab[*at - a0]);
      for (const uint16_t* at = liveB; at < liveEndB; ++at)
        if (turnOf[*at] >= 0) driftsOf(turnOf[*at], blockA, byB[*at - b0]);
      for (uint32_t i = 0; i < endA - a0; ++i)
        for (uint32_t j = 0; j < endB - b0; ++j) ba[i][j] = rows[b0 + j] && turnOf[b0 + j] >= 0 ? byB[j][i] : 0.0f;
    }
    if (blockA < blockB && TakeWholeSquare(a0, endA, b0, endB, ab, ba)) continue;
    for (const uint16_t* at = liveB; at < liveEndB; ++at) {
      const uint32_t b = *at;
      std::memcpy(lower[b - b0], rows[b] + a0, (endA - a0) * sizeof(float));
    }
    for (const uint16_t* atA = liveA; atA < liveEndA; ++atA) {
      const uint32_t a = *atA;
      float* rowA = rows[a];
      const int32_t ta = turnOf[a];
      const float* driftsA = ab[a - a0];
      const bool monthlyA = ta >= 0 && turns_[ta].monthly;
      for (const uint16_t* atB = liveB; atB < liveEndB; ++atB) {
        const uint32_t b = *atB;
        if (b < a) continue;
        const int32_t tb = turnOf[b];
        float& upper = rowA[b];
        float& mirror = lower[b - b0][a - a0];
        if (a == b) {
          if (ta >= 0 && a >= 1) upper = mirror = RelationAfterDrift(upper, driftsA[a - b0], monthlyA);
          continue;
        }
        const bool byA = ta >= 0 && b >= 1;
        const bool byB = tb >= 0 && a >= 1;
        auto takeA = [&] { upper = mirror = RelationAfterDrift(upper, driftsA[b - b0], monthlyA); };
        auto takeB = [&] { upper = mirror = RelationAfterDrift(mirror, ba[a - a0][b - b0], turns_[tb].monthly); };
        if (byA && byB) {
          if (ta < tb) {
            takeA();
            takeB();
          } else {
            takeB();
            takeA();
          }
        } else if (byA) {
          takeA();
        } else if (byB) {
          takeB();
        }
      }
    }
    for (const uint16_t* at = liveB; at < liveEndB; ++at) {
      const uint32_t b = *at;
      // On the diagonal square the rows are the upper half's own: only what lies left of b is copied back.
      const uint32_t end = blockA == blockB ? std::min(b, endA) : endA;
      std::memcpy(rows[b] + a0, lower[b - b0], (end - a0) * sizeof(float));
    }
  }
}

void CRulerDriftTable::EndTurns() {
  for (const CTurn& turn : turns_) turnOf_[turn.countryId] = -1;
  turns_.clear();
  keptTraitIds_.clear();
  keptOpinionTraits_.clear();
  keptOpinionValues_.clear();
  keptSlots_.clear();
  keptNamed_.clear();
  keptAtWar_.clear();
}
