// The computer's search for partners and its intrigue: marriages, alliances, pledges of allegiance,
// fosterlings and assassinations.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_log.h"
#include "ai/ai_realm_rows.h"
#include "ai/ai_walks.h"
#include "character/marriage_suitor.h"
#include "app/shell.h"
#include "character/character.h"
#include "character/realm_epoch.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/settings.h"
#include "country/character_world.h"
#include "country/country_hooks.h"
#include "country/globals.h"
#include "country/top_liege_memo.h"
#include "country/siege_distance.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "military/prestige_score.h"
#include "platform/random.h"

namespace {

// rand() % n for a whole n of 1 or more; 0 for any other.
int32_t DrawBelow(int64_t n) {
  if (n < 1) return 0;
  if (n > INT32_MAX) n = INT32_MAX;
  return int32_t(GameRandom().Next() % uint32_t(n));
}

bool IsPlayedByAPerson(uint32_t id) {
  return id < CountryTagCount && (PlayerType[id] == Player::LocalHuman || PlayerType[id] == Player::RemoteHuman);
}

// County 1, duchy 10, kingdom 100; 0 without a tier.
int32_t TierLevel(const CCountry& country) {
  return country.IsKingdom() ? 100 : country.IsDuchy() ? 10 : country.IsCounty() ? 1 : 0;
}

// The countries of the recent proposals, as flags by id for a walk over every realm.
std::bitset<CountryTagCount> RecentProposals(const CAICountry& country) {
  std::bitset<CountryTagCount> flags;
  for (auto it = country.GetRecentProposals().Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement() < CountryTagCount) flags.set(it.GetElement());
  return flags;
}

// Whether a ruler of each religion is of another faith than ours, asked of the first ruler of that
// religion met and remembered for the rest of one walk.
class COtherFaiths {
public:
  explicit COtherFaiths(const CCharacter& ruler) : ruler_(ruler) {
    std::fill(std::begin(known_), std::end(known_), -1);
  }
  bool Of(const CCharacter& lord, uint32_t religion) {
    if (religion >= Known) return ruler_.IsOfOtherFaith(lord);
    if (known_[religion] < 0) known_[religion] = ruler_.IsOfOtherFaith(lord) ? 1 : 0;
    return known_[religion] != 0;
  }

private:
  static constexpr uint32_t Known = 64;
  const CCharacter& ruler_;
  int8_t known_[Known];
};

int32_t RegionOf(const CCountry& country) {
  const CProvince* province = country.capital != 0 ? country.GetCapitalProvince() : nullptr;
  return province ? province->GetRegion() : -1;
}

// A mongol realm, told from its ruler's culture: the culture 36, or GOLD or ILKH.
bool IsMongolRealm(uint32_t id, uint32_t rulerCulture) {
  return (rulerCulture == 36) | (id == GoldenHordeId) | (id == IlkhanateId);
}

// The other parties of the character's active relations of one kind, asked once for a walk over many.
struct CRelatedParties {
  CRelatedParties(const CCharacter& character, uint32_t kind) { character.AppendRelatedParties(kind, parties); }
  bool Has(const CCharacter* other) const { return std::find(parties.begin(), parties.end(), other) != parties.end(); }
  std::vector<const CCharacter*> parties;
};

// What a court that may take a fosterling scores: a draw below 30, our culture 20, our religion 100, an
// alliance and a friendship 25 each, our realm and a border 10 each; all over the distance.
constexpr int32_t FosterDraws = 30;
constexpr float FosterCulture = 20.0f, FosterReligion = 100.0f, FosterFriend = 25.0f, FosterNear = 10.0f;
constexpr float FosterMost =
    float(FosterDraws - 1) + FosterCulture + FosterReligion + 2.0f * FosterFriend + 2.0f * FosterNear;
// The reach of the courts weighed first, in the units of the siege points (100 to a distance of 1).
constexpr int64_t FosterReach = 600;

// A set of country ids, as bits in id order.
class CCountryIdSet {
public:
  static constexpr uint32_t Words = (CountryTagCount + 63) / 64;
  void Add(uint32_t id) { words_[id / 64] |= uint64_t(1) << (id % 64); }
  void Add(const CCountryIdSet& other) {
    for (uint32_t i = 0; i < Words; ++i) words_[i] |= other.words_[i];
  }
  void Remove(uint32_t id) {
    if (id < CountryTagCount) words_[id / 64] &= ~(uint64_t(1) << (id % 64));
  }
  // Only the ids also in the other.
  void Keep(const CCountryIdSet& other) {
    for (uint32_t i = 0; i < Words; ++i) words_[i] &= other.words_[i];
  }
  // How many ids below each word's first the set holds, and in all (the last).
  void CountBelowWords(uint32_t (&below)[Words + 1]) const {
    below[0] = 0;
    for (uint32_t i = 0; i < Words; ++i) below[i + 1] = below[i] + Bits(words_[i]);
  }
  // How many ids below the id the set holds, with the counts of CountBelowWords.
  uint32_t CountBelow(uint32_t id, const uint32_t (&below)[Words + 1]) const {
    const uint64_t lower = (uint64_t(1) << (id % 64)) - 1;
    return below[id / 64] + Bits(words_[id / 64] & lower);
  }
  // Calls f with each id, rising.
  template <class F>
  void ForEach(F&& f) const {
    for (uint32_t i = 0; i < Words; ++i)
      for (uint64_t w = words_[i]; w != 0; w &= w - 1) f(i * 64 + uint32_t(__builtin_ctzll(w)));
  }

private:
  // The bits set, counted in a few steps here: the build targets processors without a counting
  // instruction, and the library's call would cost more than the count.
  static uint32_t Bits(uint64_t w) {
    w -= (w >> 1) & 0x5555555555555555u;
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return uint32_t((w * 0x0101010101010101u) >> 56);
  }
  uint64_t words_[Words] = {};
};

// What the fosterling walk asks of the rows, made anew when one of them changes (the rows are made
// about daily, but rarely come out other than they were): for each religion the realms with a
// ruler of it (none of the mongols, whom the walk never asks) and the first of their rulers; the ids
// by ruler and by country; the realms with a ruler by the square of the map their capital lies in (a
// strip of the map's width cut into squares down the map), and those of a capital unknown or off the map.
struct CFosterIndex {
  static constexpr int64_t StripWidth = FosterReach;
  static constexpr int64_t Strips = (MapWidth + StripWidth - 1) / StripWidth;
  static constexpr int64_t Rows = (MapHeight + StripWidth - 1) / StripWidth;  // squares down a strip
  struct CFaith {
    uint32_t religion;
    const CCharacter* lord;
    CCountryIdSet realms;
  };
  template <class T>
  struct CById {
    T key;
    uint16_t id;
    bool operator<(const CById& other) const {
      return std::less<T>()(key, other.key) || (key == other.key && id < other.id);
    }
  };
  uint64_t made = 0;  // RealmRowsChanged when made; 0 never
  std::vector<CFaith> faiths;
  std::vector<CById<const CCharacter*>> byRuler;
  std::vector<CById<const CCountry*>> byCountry;
  std::vector<CCountryIdSet> squares = std::vector<CCountryIdSet>(Strips * Rows);  // by strip, then down
  CCountryIdSet anywhere;

  // Calls f with each id of the key in the list, rising.
  template <class T, class F>
  static void ForEachId(const std::vector<CById<T>>& list, T key, F&& f) {
    if (!key) return;
    for (auto it = std::lower_bound(list.begin(), list.end(), CById<T>{key, 0}); it != list.end() && it->key == key; ++it)
      f(it->id);
  }
};

const CFosterIndex& FosterIndexOf(const CRealmRow* rows) {
  static CFosterIndex index;
  if (index.made == RealmRowsChanged()) return index;
  index.faiths.clear();
  index.byRuler.clear();
  index.byCountry.clear();
  index.squares.assign(CFosterIndex::Strips * CFosterIndex::Rows, CCountryIdSet());
  index.anywhere = CCountryIdSet();
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    const CRealmRow& row = rows[id];
    if (row.country) index.byCountry.push_back({row.country, uint16_t(id)});
    if (!row.ruler) continue;
    index.byRuler.push_back({row.ruler, uint16_t(id)});
    if (row.capitalKnown && row.x >= 0 && row.x < MapWidth && row.y >= 0 && row.y < MapHeight)
      index.squares[size_t(row.x / CFosterIndex::StripWidth * CFosterIndex::Rows + row.y / CFosterIndex::StripWidth)]
          .Add(id);
    else
      index.anywhere.Add(id);
    if (IsMongolRealm(id, row.culture)) continue;
    auto faith = std::find_if(index.faiths.begin(), index.faiths.end(),
                              [&](const CFosterIndex::CFaith& f) { return f.religion == row.religion; });
    if (faith == index.faiths.end()) faith = index.faiths.insert(faith, {row.religion, row.ruler, {}});
    faith->realms.Add(id);
  }
  std::sort(index.byRuler.begin(), index.byRuler.end());
  std::sort(index.byCountry.begin(), index.byCountry.end());
  index.made = RealmRowsChanged();
  return index;
}

// A court that may take the fosterling: its sum before the realm and the border, and the distance.
struct CFosterCandidate {
  CFosterCandidate(uint32_t id, float sum, float distance)
      : id(id), sum(sum), distance(distance), bound((sum + 2.0f * FosterNear) / distance) {}
  uint32_t id;
  float sum, distance;
  float bound;  // the most it can reach
  float Bound() const { return bound; }
};

// The month's marriageable women by religion, each faith's in the global list's order, with their birth
// days: the marriage walk meets only the women of the bridegroom's faith young enough to marry, and
// reads no woman's record for her age. A woman grown too old leaves her faith's rows on the first day
// they are asked for after it (age only grows while the days go on; a day before the last asked makes
// the rows anew). Made anew once a religion has changed (a new character counts as one; the birth date
// is written only where a character is made or read) or the list has gained a woman; a woman who only
// left the list (a proposal made, a character purged) leaves the rows too, without a record read. The
// list is compared with the kept copy only once its count of changes has moved; a woman the walk
// itself proposed to leaves her faith's rows at once, and the copy (the places of the other rows still
// count her) only before it is next read or compared.
class CBrideRows {
public:
  // The oldest a bride may be.
  static constexpr int32_t MaxAge = 42;
  struct Row {
    CCharacter* woman;
    int32_t birthDay;
    uint32_t place;  // her place in the kept copy of the list
    int32_t AgeOn(int32_t today) const { return CCharacter::AgeBetween(birthDay, today); }
  };
  // The women of the religion not older than MaxAge today, of the list at the count of changes given.
  const std::vector<Row>& For(const std::vector<CCharacter*>& list, uint64_t changes, uint32_t religion,
                              int32_t today) {
    if (faith_ != FaithEpoch() || changes != changes_) Follow(list, changes);
    auto found =
        std::find_if(faiths_.begin(), faiths_.end(), [religion](const CFaith& f) { return f.religion == religion; });
    CFaith& faith = found != faiths_.end() ? *found : faiths_.emplace_back(CFaith{religion, {}});
    if (!faith.made || today < faith.day) {
      CatchUp();  // the rows are made from the list as it is
      faith.rows.clear();
      for (uint32_t place = 0; place < list_.size(); ++place)
        if (CCharacter* woman = list_[place]; woman && woman->GetReligion() == religion)
          faith.rows.push_back({woman, woman->GetBirthDate().ToDayNumber(), place});
      faith.made = true;
      faith.day = INT32_MIN;
    }
    if (faith.day != today) {
      std::erase_if(faith.rows, [today](const Row& row) { return row.AgeOn(today) > MaxAge; });
      faith.day = today;
    }
    return faith.rows;
  }
  // The woman, of the religion and young enough to be in its rows, left the list, which moved from the
  // count `before` to `after` by that alone: her rows go now, her places in the copy are noted. Rows
  // already behind the list at `before` are left to the next comparison.
  void Forget(const CCharacter* woman, uint32_t religion, uint64_t before, uint64_t after) {
    if (before == after || before != changes_ || faith_ != FaithEpoch()) return;
    for (CFaith& faith : faiths_)
      if (faith.religion == religion)
        std::erase_if(faith.rows, [&](const Row& row) {
          if (row.woman != woman) return false;
          forgotten_.push_back(row.place);
          return true;
        });
    changes_ = after;
  }

private:
  struct CFaith {
    uint32_t religion;
    std::vector<Row> rows;
    bool made = false;
    int32_t day = INT32_MIN;  // the last day the rows were asked for
  };
  // Brings the copy and the rows to the list: by Shrink when the list only lost women, else every
  // faith is made anew when next asked.
  void Follow(const std::vector<CCharacter*>& list, uint64_t changes) {
    CatchUp();
    if (faith_ != FaithEpoch() || (list != list_ && !Shrink(list))) {
      list_ = list;
      for (CFaith& faith : faiths_) faith.made = false;
      faith_ = FaithEpoch();
    }
    changes_ = changes;
  }
  // The women forgotten by Forget leave the copy, and the places of the rows follow.
  void CatchUp() {
    if (forgotten_.empty()) return;
    std::sort(forgotten_.begin(), forgotten_.end());
    forgotten_.erase(std::unique(forgotten_.begin(), forgotten_.end()), forgotten_.end());
    size_t kept = 0, next = 0;
    for (uint32_t place = 0; place < list_.size(); ++place) {
      if (next < forgotten_.size() && forgotten_[next] == place) {
        ++next;
        continue;
      }
      list_[kept++] = list_[place];
    }
    list_.resize(kept);
    Renumber(forgotten_);
    forgotten_.clear();
  }
  // The rows of the places gone (ascending) leave, and each row left moves down by those below it.
  void Renumber(const std::vector<uint32_t>& gone) {
    for (CFaith& faith : faiths_) {
      if (!faith.made) continue;
      size_t below = 0, kept = 0;
      for (const Row& row : faith.rows) {
        while (below < gone.size() && gone[below] < row.place) ++below;
        if (below < gone.size() && gone[below] == row.place) continue;
        faith.rows[kept++] = {row.woman, row.birthDay, row.place - uint32_t(below)};
      }
      faith.rows.resize(kept);
    }
  }
  // When the list is the kept one with some left out, in the same order: each of the kept list's
  // places matched to the first of the same woman still to come in the list, the rows follow it (what
  // a making anew from the list would give) and the list is kept. Else false, nothing changed. The
  // lists run alike but for the few left out: only those places are noted.
  bool Shrink(const std::vector<CCharacter*>& list) {
    if (list.size() > list_.size()) return false;
    gone_.clear();
    size_t place = 0, next = 0;
    for (;;) {
      // The run the two share from here, a block at a time, then one by one.
      const size_t most = std::min(list_.size() - place, list.size() - next);
      size_t same = 0;
      constexpr size_t Block = 32;
      while (same + Block <= most &&
             std::memcmp(&list_[place + same], &list[next + same], Block * sizeof(CCharacter*)) == 0)
        same += Block;
      while (same < most && list_[place + same] == list[next + same]) ++same;
      place += same;
      next += same;
      if (place == list_.size()) break;
      gone_.push_back(uint32_t(place++));
    }
    if (next != list.size()) return false;
    // The rows ascend by place, as the gone places do.
    Renumber(gone_);
    list_ = list;
    return true;
  }
  std::vector<CCharacter*> list_;
  std::vector<CFaith> faiths_;  // the religions asked for, a few
  std::vector<uint32_t> gone_;  // Shrink's places, kept for the next
  uint64_t faith_ = 0;
  uint64_t changes_ = 0;             // the list's count of changes the rows follow
  std::vector<uint32_t> forgotten_;  // the copy's places of the women Forget took from the rows
};

bool HasLivingSpouse(const CCharacter& character) {
  CCharacter* spouse = CCharacter::FromObjectId(character.GetSpouseId());
  return spouse && spouse->IsAlive();
}

// The ruler's sons born in wedlock, living or dead.
int32_t CountLegitimateSons(const CCharacter& ruler) {
  int32_t sons = 0;
  for (auto it = ruler.GetChildren().Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCharacter* child = CCharacter::FromObjectId(it.GetElement()))
      sons += !child->IsFemale() && !child->HasTrait(TRAIT_BASTARD);
  return sons;
}

// The person to marry: the ruler himself, else the closest unmarried relative at court.
CCharacter* ChooseBridegroom(CCountry& country, CCharacter& ruler, int32_t today) {
  // Grown up: older than 15 (IsAdult), today asked once.
  auto adult = [today](const CCharacter& c) { return c.GetAgeOn(today) > 15; };
  if (adult(ruler) && !HasLivingSpouse(ruler) && CountLegitimateSons(ruler) < 3) return &ruler;
  CCharacter* chosen = nullptr;
  float best = 0.0f;
  // Nothing here changes the court: its list is read in place. No one beats a child of the ruler
  // (2): the first one found ends the walk.
  for (auto it = country.GetCourt().Begin(); !it.IsEnd() && best < 2.0f; it.PostIncrement()) {
    if (it.GetNode()->deleted) continue;
    CCharacter* courtier = it.GetElement();
    if (!courtier || !adult(*courtier) || HasLivingSpouse(*courtier)) continue;
    const float score = ruler.IsParentOf(*courtier)   ? 2.0f
                        : courtier->IsParentOf(ruler) ? 0.5f
                        : ruler.IsSiblingOf(*courtier) ? 1.0f
                                                       : -1.0f;
    if (score > best) {
      best = score;
      chosen = courtier;
    }
  }
  return chosen;
}

// The countries the country's ruler has a claim on (HasClaimOn), by id, asked once for a walk over many.
std::bitset<CountryTagCount> ClaimedCountries(const CCountry& country) {
  std::bitset<CountryTagCount> ids;
  const ICharacterWorld* world = CharacterWorld();
  const CCharacter* ruler = country.GetRuler();
  if (!world || !ruler) return ids;
  for (CTitle* title : world->GetClaims(*ruler)) {
    const CCharacter* holder = title ? world->GetCurrentHolder(*title) : nullptr;
    if (!holder) continue;
    if (const uint32_t id = world->GetCountryId(*holder); id < CountryTagCount) ids.set(id);
  }
  return ids;
}

// Whether the ruler of each country slot may accept vassalization (the character world's answer),
// learnt from his record when first asked and kept while the rows, the lieges and the loyalties stand:
// the alliance search meets the same loyal vassals again and again over a day, and reads a byte for
// each instead of his record.
class CVassalizationAnswers {
public:
  static constexpr int8_t Unknown = -1;
  // Forgets every answer once what they were taken from has changed.
  void Refresh() {
    const Key now{RealmRowsChanged(), RealmEpoch(), LoyaltyEpoch()};
    if (now == key_) return;
    std::fill(std::begin(answers_), std::end(answers_), Unknown);
    key_ = now;
  }
  // 1 may accept, 0 may not, Unknown not learnt since the last change.
  int8_t Of(uint32_t id) const { return answers_[id]; }
  bool Learn(uint32_t id, const ICharacterWorld& world, const CCharacter& ruler) {
    const bool may = world.MayAcceptVassalization(ruler);
    answers_[id] = may ? 1 : 0;
    return may;
  }

private:
  struct Key {
    uint64_t rows = 0, realm = 0, loyalty = 0;
    bool operator==(const Key&) const = default;
  };
  Key key_;
  int8_t answers_[CountryTagCount];
};

// A realm the alliance search may ask, as the rows tell it, with its distance from ours and whether
// its ruler is of another faith than ours.
struct CReachedRealm {
  uint16_t id;
  bool otherFaith;
  float distance;
};

// Of the realms near, those the rows admit to the alliance search whoever asks and whatever the day:
// within the reach, not the id 0 nor our own, with a ruler, no mongol, and of another faith only with
// its capital in our own region (none without a region of ours). In the order given.
void AppendReached(const std::vector<CNearRealm>& near, const CCountry& us, float reach, uint32_t ownReligion,
                   int32_t ownRegion, const CRealmRow* rows, std::vector<CReachedRealm>& out) {
  // Whether each religion is another faith than ours, asked at the first realm of it.
  constexpr uint32_t Religions = 64;
  int8_t otherFaithOf[Religions];
  std::fill(std::begin(otherFaithOf), std::end(otherFaithOf), int8_t(-1));
  for (const CNearRealm& realm : near) {
    const uint32_t id = realm.id;
    const CRealmRow& row = rows[id];
    if (id == 0 || realm.distance > reach || row.country == &us || !row.ruler || IsMongolRealm(id, row.culture))
      continue;
    const uint32_t religion = row.religion;
    bool otherFaith;
    if (religion >= Religions) {
      otherFaith = CCharacter::AreOtherFaiths(ownReligion, religion);
    } else {
      if (otherFaithOf[religion] < 0) otherFaithOf[religion] = CCharacter::AreOtherFaiths(ownReligion, religion);
      otherFaith = otherFaithOf[religion] != 0;
    }
    if (otherFaith && (ownRegion < 0 || row.region != ownRegion)) continue;
    out.push_back({uint16_t(id), otherFaith, realm.distance});
  }
}

// AppendReached of the realms near each country in its own slot, kept by slot: made anew when the rows
// have changed since (RealmRowsChanged; they hold the realms near too) or the country asks with another
// reach, religion or region than it was made for. Three quarters of the realms near pass, most of them
// loyal vassals of another, whom the search turns away only by the day's lieges and loyalties.
class CAllianceReach {
public:
  const std::vector<CReachedRealm>& Of(uint32_t slot, float reach, uint32_t religion, int32_t region,
                                       const CRealmRow* rows) {
    CKept& kept = kept_[slot];
    const uint64_t now = RealmRowsChanged();
    if (!kept.made || kept.rows != now || kept.reach != reach || kept.religion != religion || kept.region != region) {
      kept.realms.clear();
      AppendReached(RealmsNear(slot, reach), *rows[slot].country, reach, religion, region, rows, kept.realms);
      kept.made = true;
      kept.rows = now;
      kept.reach = reach;
      kept.religion = religion;
      kept.region = region;
    }
    return kept.realms;
  }

private:
  struct CKept {
    bool made = false;
    uint64_t rows = 0;  // RealmRowsChanged when made
    float reach = 0.0f;
    uint32_t religion = 0;
    int32_t region = -1;
    std::vector<CReachedRealm> realms;
  };
  std::vector<CKept> kept_ = std::vector<CKept>(CountryTagCount);
};

CAllianceReach& AllianceReach() {
  static CAllianceReach reach;
  return reach;
}

}  // namespace

void CAICountry::ArrangeMarriages() {
  CCharacter* ruler = GetRuler();
  if (!ruler) return;
  const int32_t today = EventHooks().Today().ToDayNumber();
  CCharacter* person = ChooseBridegroom(*this, *ruler, today);
  if (!person) return;
  const int32_t personAge = person->GetAgeOn(today);
  const CCountry* top = GetTopLiege();
  const bool ourVassal = person->GetLord() == ruler;
  CCharacter* chosen = nullptr;
  float best = 0.0f;
  const uint32_t religion = person->GetReligion();
  static CBrideRows brides;
  // A rivalry or friendship is one relation on both parties' lists: our ruler's rivals and friends,
  // asked once for the walk, are the lords who count him among theirs.
  const CRelatedParties rivals(*ruler, RelationKind::Rivalry), friends(*ruler, RelationKind::Friendship);
  // What the walk asks of a woman's home, the same for every woman there, learnt at the first one met
  // and kept for the walk (nothing in it changes a country): whether its women may be asked at all (a
  // ruler, not proposed to of late, no request pending, the ruler not our rival), and, at the first one
  // who may marry, whether its ruler is our friend, whether it lies in our realm and what its ruler
  // would gain of the request.
  struct CHome {
    uint32_t walk = 0;  // the walk that learnt it; another walk's is unknown
    bool open = false;
    int8_t friendly = -1, ours = -1;  // -1 not asked yet
    bool scored = false;
    CRequestPrestige::CHome prestige;  // what the request's prestige takes of her home, both ways
    // The most r (the request's prestige for our man over that for her ruler) may be.
    float most = 0.0f;
  };
  static CHome homes[CountryTagCount];  // the walk is never entered twice at once
  static uint32_t walks = 0;
  if (++walks == 0) {
    std::fill(std::begin(homes), std::end(homes), CHome());
    walks = 1;
  }
  const CMarriageSuitor suitor(*person, today);
  // Then no woman may marry him, and none draws.
  if (!suitor.MayMarryAnyone()) return;
  const CRequestPrestige requestPrestige(person);
  // A home's top liege kept by the memo (while the realm epoch stands) is read by its slot, without
  // its record, as GetTopLiege would answer it.
  const ICharacterWorld* world = CharacterWorld();
  const CTopLiegeMemo* tops = world && world->LiegesAreRecords() ? &TopLieges() : nullptr;
  const int32_t personGroup = CultureGroupOf(int32_t(person->GetCulture()));
  for (const CBrideRows::Row& bride :
       brides.For(Globals().GetMarriageableWomen(), CGlobals::MarriageableChanges(), religion, today)) {
    // The records and the marriage rules only for the women of our faith young enough.
    CCharacter* candidate = bride.woman;
    const int32_t age = bride.AgeOn(today);
    const uint32_t index = candidate->GetCountryIndex();
    CCountry* home = Countries[index];  // GetCountry
    CCharacter* lord = home ? home->GetRuler() : nullptr;
    CHome spare;  // for an index beyond the table, asked anew
    CHome& known = index < CountryTagCount ? homes[index] : spare;
    if (known.walk != walks) {
      known = CHome();
      known.walk = walks;
      known.open = lord && !WasProposedTo(home->GetCountryId()) && !HasPendingRequest(home) && !rivals.Has(lord);
    }
    if (!known.open || !suitor.MayMarry(*candidate, age, lord)) continue;

    const CAttributes a = candidate->GetAttributes();
    float s = float(a.GetHealth() + a.GetFertility() + a.GetStewardship() + a.GetMartial() + a.GetDiplomacy() +
                    a.GetIntrigue() + DrawBelow(8));
    if (known.friendly < 0) known.friendly = friends.Has(lord) ? 1 : 0;
    if (known.friendly) s *= 2.0f;
    if (personGroup != CultureGroupOf(int32_t(candidate->GetCulture()))) s *= 0.2f;
    if (known.ours < 0) {
      const CCountry* kept = tops && index < CountryTagCount ? tops->KeptAt(index) : nullptr;
      known.ours = (kept ? kept : home->GetTopLiege()) == top ? 1 : 0;
    }
    if (known.ours) s *= 1.1f;
    if (age > personAge + 10)
      s -= 100.0f;
    else if (age > personAge)
      s -= 20.0f;
    if (age > 40) s -= 100.0f;
    if (age > 30) s -= 50.0f;
    if (age > 25) s -= 20.0f;
    if (age < 17)
      s -= 25.0f;
    else if (age <= 24)
      s *= 3.0f;
    if (ourVassal && home == this) {
      if (ruler->IsSiblingOf(*candidate)) s *= 25.0f;
      if (ruler->IsParentOf(*candidate)) s *= 2.0f;
    }
    if (!known.scored) {
      known.prestige = requestPrestige.Home(home, lord);
      const float p2 = known.prestige.swapped;
      known.most = p2 > 0.0f ? 50.0f / p2 : 50.0f;
      if (known.most < 1.0f) known.most = 1.0f;
      known.scored = true;
    }
    // What follows only grows with r (a sum, then a division and products by positive numbers), and
    // r is at most the home's most: a woman who cannot beat the best even so is passed over without
    // her prestige read.
    const float divisor = float(age < 1 ? 1 : age);
    auto finish = [age, divisor](float sum) {
      sum /= divisor;
      if (age > 20) sum *= 0.1f;
      if (age > 30) sum *= 0.01f;
      return sum;
    };
    if (!(finish(s + 2.0f * known.most) > best)) continue;
    // RequestPrestigeScore (person, candidate) and its swap.
    const float p1 = requestPrestige.Of(known.prestige, lord, candidate), p2 = known.prestige.swapped;
    float r = p2 > 0.0f ? p1 / p2 : p1;
    if (r < 1.0f) r = 1.0f;
    s = finish(s + 2.0f * r);
    if (s > best) {
      best = s;
      chosen = candidate;
    }
  }
  if (!chosen) return;
  CCountry* home = chosen->GetCountry();
  const uint64_t before = CGlobals::MarriageableChanges();
  Globals().ForgetMarriageable(chosen);
  brides.Forget(chosen, religion, before, CGlobals::MarriageableChanges());
  if (AILogWrites)
    AILog("%s - MARRIAGE proposal to %s  (between %s and %s)", GetName(), home->GetName(), person->GetName(),
          chosen->GetName());
  ProposeMarriage(*home, *person, *chosen);
  RememberProposal(home->GetCountryId());
}

void CAICountry::SeekAlliance() {
  // Without a levy of our own only a realm of none is within the bounds, and its score stays 0, which
  // never beats the mark: no realm can be chosen and nothing is drawn.
  if (!(realmLevies > 0.0f)) return;
  CCharacter* ruler = GetRuler();
  if (!ruler || ruler->allies.Count() >= CCharacter::GetMaxAlliances() || IsMongol() || ruler->IsPapalController())
    return;
  if (!IsIndependent() && ruler->GetLiege() && !ruler->MayAcceptVassalization()) return;
  const float ours = realmLevies;
  const float reach = IsKingdom() ? 25.0f : IsDuchy() ? 15.0f : 10.0f;
  const int32_t ownRegion = RegionOf(*this);
  const CRealmRow* rows = RealmRows();
  // The realms asked lately, our allies and our enemies, none of whom is asked: a few bits side by side
  // rather than a byte of each of our rows of allies and wars for every realm near.
  std::bitset<CountryTagCount> barred = RecentProposals(*this);
  {
    static std::vector<uint16_t> ids;  // the walk is never entered twice at once
    ids.clear();
    alliedWith.AppendSetIds(ids);
    atWarWith.AppendSetIds(ids);
    for (const uint16_t id : ids) barred.set(id);
  }
  // Only realms within the reach can be chosen: the walk goes over the rows' list of those near, with
  // their distances (every id, measured here, for a country the rows do not hold).
  const uint32_t ownId = GetCountryId() % CountryTagCount;
  static_assert(25.0f <= NearReach);
  // First the tests on the rows and our own tables, none of which draws or changes anything; the
  // others' records, scattered in memory, only for the realms left, each asked for a few realms ahead.
  const CCharacter* papalController = nullptr;
  if (const auto& controller = CountryHooks().papalController) papalController = controller();
  const CCharacter* const weakestEnemy = GetWeakestEnemy();  // whom we target
  const CCharacter* const worstEnemy = GetWorstEnemy();
  const uint32_t ownReligion = ruler->GetReligion();
  // The realms the rows admit (see CAllianceReach): kept for a country in its own slot, else taken here
  // from every id, measured from our own row.
  static std::vector<CReachedRealm> everyId;  // the walk is never entered twice at once
  const std::vector<CReachedRealm>* reached = &everyId;
  if (rows[ownId].country == this) {
    reached = &AllianceReach().Of(ownId, reach, ownReligion, ownRegion, rows);
  } else {
    const CRealmRow own = RealmRowOf(*this);
    std::vector<CNearRealm> ids;
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (rows[id].country) ids.push_back({uint16_t(id), RowCapitalDistance(own, rows[id])});
    everyId.clear();
    AppendReached(ids, *this, reach, ownReligion, ownRegion, rows, everyId);
  }
  // The top lieges kept (while the realm epoch stands) tell without a record a realm that another top
  // liege holds: its ruler has a liege, so it is not independent, and the dealing rules admit it only
  // when its ruler may accept vassalization. Most realms near are such vassals, most of them loyal: of
  // those the ruler's loyalty alone is read, first. Our own top liege is the one the dealing terms
  // take, as long as it is kept: then no walk up the lieges is made for us.
  const CTopLiegeMemo& tops = TopLieges();
  const ICharacterWorld* world = CharacterWorld();
  const bool recordLieges = world && world->LiegesAreRecords();
  const bool ownKept = rows[ownId].country == this && tops.KeptAt(ownId);  // our own walk not needed
  const CCountry* const ownTop = recordLieges && ownKept ? tops.KeptAt(ownId) : nullptr;
  const uint64_t epoch = RealmEpoch();
  // Of a realm held by another, whether its ruler may accept vassalization, as learnt earlier in the
  // same epochs.
  static CVassalizationAnswers mayAccept;
  mayAccept.Refresh();
  // The rows, in id order but apart, are asked for a few realms ahead.
  struct CLeft {
    CReachedRealm realm;
    bool held;  // by another top liege, as kept in the epoch
    bool kept;  // its top liege kept, and ours: held or not, the dealing rules read no ruler
    // If held: the kept answer of whether its ruler may accept vassalization. Wider than the answer
    // itself: a store of a byte may alias anything, and the walk would read its tables anew after each.
    int16_t accepts;
  };
  // Kept from walk to walk at the largest size asked, so that no walk sets its places up anew.
  static std::vector<CLeft> left;  // the walk is never entered twice at once
  static std::vector<CReachedRealm> dealable;
  if (left.size() < reached->size()) left.resize(reached->size());
  CLeft* const lefts = left.data();
  size_t kept = 0;
  constexpr size_t RowsAhead = 16;
  const CReachedRealm* const realms = reached->data();
  const size_t count = reached->size();
  for (size_t i = 0; i < count; ++i) {
    const CReachedRealm realm = realms[i];
    if (i + RowsAhead < count) __builtin_prefetch(&rows[realms[i + RowsAhead].id]);
    const uint32_t id = realm.id;
    const CRealmRow& row = rows[id];
    // The vassals of another realm first: most realms near are such, most of them loyal.
    const CCountry* top = ownTop ? tops.KeptAt(id) : nullptr;
    const bool held = top && top != ownTop && top != row.country;
    // Of another faith only an independent realm.
    if (held && realm.otherFaith) continue;
    const int8_t accepts = held ? mayAccept.Of(id) : CVassalizationAnswers::Unknown;
    // A loyal vassal of another realm, as kept: the dealing rules turn it away below, and nothing before
    // them draws. Even after a walk below that mends a ruler who is his own liege (which ends the
    // epoch) they would: his top liege, kept in the epoch, was found by a walk that met no such ruler,
    // the mending moves no top liege, and his liege and loyalty stay. So the walk up from him that the
    // rules would then make changes nothing but the kept top lieges, and he is left out here.
    if (accepts == 0) continue;
    if (barred[id]) continue;
    if (row.ruler == weakestEnemy || row.ruler == worstEnemy || row.ruler == papalController) continue;
    lefts[kept++] = {realm, held, top != nullptr, accepts};
  }
  // Then the others' records, scattered in memory, each asked for a few realms ahead, in two walks: the
  // first reads what the levy bounds and the dealing rules ask (the country's levy and id; its ruler's
  // liege and loyalty unless the top lieges are kept and tell it is not held by another; of a realm
  // held by another the ruler's first, and nothing when his answer is kept and says no), the second
  // the rest for the realms left (the ruler's allies). The asking stands in the loops themselves: the
  // compiler drops it from a helper of its own.
  // A walk up the lieges (a top liege not kept) may mend a ruler who is his own liege: before one, the
  // allies are counted as they were before the dealing rules, so that the walks are the same; after
  // one, the top lieges kept before it no longer tell anything.
  constexpr size_t Ahead = 12;
  std::optional<CCountry::CAllianceTerms> terms;  // made when first asked, as the rules were
  dealable.clear();
  for (size_t next = 0; next < kept + Ahead; ++next) {
    if (next < kept) {
      const CLeft& realm = lefts[next];
      const CRealmRow& ahead = rows[realm.realm.id];
      // Each field on its own: the records start anywhere in a line.
      if (!realm.held || realm.accepts > 0) {
        __builtin_prefetch(&ahead.country->GetId());
        __builtin_prefetch(&ahead.country->realmLevies);
      }
      if (realm.held ? realm.accepts != 0 : !realm.kept) {
        __builtin_prefetch(ahead.ruler->KeptLiegeLine());
        __builtin_prefetch(&ahead.ruler->loyalty);
      }
    }
    if (next < Ahead) continue;
    const CLeft& realm = lefts[next - Ahead];
    const CReachedRealm near = realm.realm;
    const CRealmRow& row = rows[near.id];
    // A vassal of another realm whose loyalty is not known yet: when he proves loyal, the dealing rules
    // would turn him away below, and nothing before them draws or walks.
    const bool epochStands = RealmEpoch() == epoch;
    if (realm.held && epochStands &&
        !(realm.accepts != CVassalizationAnswers::Unknown ? realm.accepts > 0
                                                          : mayAccept.Learn(near.id, *world, *row.ruler)))
      continue;
    CCountry* other = row.country;
    const float levy = other->realmLevies;
    if (!(0.1f * ours <= levy && levy <= 5.0f * ours)) continue;
    const bool walks = !recordLieges || !tops.KeptAt(near.id) || (!terms && !ownKept);
    if (walks && row.ruler->allies.Count() >= CCharacter::GetMaxAlliances()) continue;
    // Of another faith only an independent realm (the region is tested above).
    if (near.otherFaith && !other->IsIndependent()) continue;
    if (!terms) terms.emplace(*this);
    // With both top lieges kept the dealing rules need not walk for it: a realm held by another is
    // admitted by its ruler's answer, learnt above, and one under our own top liege at once; any other
    // by its independence or its ruler's answer, as the rules ask them. The rules are made with our
    // own top liege kept, so they hold ownTop.
    if (realm.kept && RealmEpoch() == epoch) {
      const CCountry* top = tops.KeptAt(near.id);
      if (!realm.held && top != ownTop && !other->IsIndependent() && !world->MayAcceptVassalization(*row.ruler))
        continue;
    } else if (!terms->FreeToDealWith(*other)) {
      continue;
    }
    dealable.push_back(near);
  }
  CCountry* chosen = nullptr;
  float best = 0.0f;
  // Our claims and our ruler's friends and rivals, asked once for the realms scored.
  const std::bitset<CountryTagCount> claimed = ClaimedCountries(*this);
  const CRelatedParties friends(*ruler, RelationKind::Friendship), rivals(*ruler, RelationKind::Rivalry);
  const uint32_t ownCulture = ruler->GetCulture();
  const int32_t ownGroup = CultureGroupOf(int32_t(ownCulture));
  // Our vassals by id, from one walk over our list rather than one for each realm scored. Nothing
  // below changes the list.
  std::bitset<CountryTagCount> ourVassals;
  if (!dealable.empty())
    for (auto it = vassals.Begin(); !it.IsEnd(); it.PostIncrement())
      if (const uint32_t vassal = it.GetElement(); vassal < CountryTagCount) ourVassals.set(vassal);
  for (size_t next = 0; next < dealable.size() + Ahead; ++next) {
    if (next < dealable.size()) {
      const CRealmRow& ahead = rows[dealable[next].id];
      __builtin_prefetch(reinterpret_cast<const char*>(&ahead.ruler->allies + 1) - 1);  // the count, at its end
      __builtin_prefetch(ahead.country->RulerLine());
    }
    if (next < Ahead) continue;
    const uint32_t id = dealable[next - Ahead].id;
    const float d = dealable[next - Ahead].distance;
    const CRealmRow& row = rows[id];
    CCountry* other = row.country;
    CCharacter* lord = row.ruler;
    if (lord->allies.Count() >= CCharacter::GetMaxAlliances()) continue;
    // Our allies and enemies are left out above, and none of the walks since changes who they are: of
    // what the terms ask, our vassals and the rest are left.
    if (other->GetCountryId() == id ? ourVassals[id] || !terms->MayOfferToNeitherAllyEnemyNorVassal(*other)
                                    : !terms->CanOfferAllianceToFree(*other))
      continue;

    const float levy = other->realmLevies;
    const bool otherFaith = dealable[next - Ahead].otherFaith;
    float s = levy;
    if (row.culture == ownCulture)
      s *= 2.0f;
    else if (CultureGroupOf(int32_t(row.culture)) != ownGroup)
      s *= 0.2f;
    if (otherFaith) s *= 0.1f;
    s += ours / d;
    if (claimed[id]) s *= 0.2f;
    const int64_t spread = int64_t(0.75f * s);
    s = spread > 1 ? 0.25f * s + float(DrawBelow(spread)) : 0.25f * s;
    if (friends.Has(lord)) s *= 1.25f;
    if (rivals.Has(lord)) s *= 0.5f;
    if (s > best && !HasPendingRequest(other)) {
      best = s;
      chosen = other;
    }
  }
  if (!chosen) return;
  ProposeAlliance(*chosen);
  RememberProposal(chosen->GetCountryId());
}

bool CAICountry::CanPledgeTo(CCharacter& lord, const CTitle* title) {
  const CCharacter* ruler = GetRuler();
  CCountry* other = lord.GetCountry();
  if (!ruler || !other) return false;
  const uint32_t id = other->GetCountryId();
  if (truceWith[id] || atWarWith[id] || (title && ruler->HasClaimOn(*title))) return false;
  if (lord.GetReligion() != ruler->GetReligion() || ruler->IsRivalOf(lord)) return false;
  if (IsPlayedByAPerson(id) && other->badboy > 0.1f * CCountry::GetMaxBadboy()) return false;
  float prestige = lord.GetScore().GetPrestige();
  if (lord.GetCulture() != ruler->GetCulture()) prestige *= 0.5f;
  return prestige > ruler->GetScore().GetPrestige();
}

void CAICountry::ConsiderPledge() {
  CCharacter* ruler = GetRuler();
  if (!ruler || ruler->GetLiege() || IsKingdom() || atWar) return;
  const CTitle* ownTitle = ruler->GetPrimaryTitle();
  if (ownTitle && ownTitle->IsPapacyOrKnightOrder()) return;
  const uint32_t ownId = GetCountryId();
  const int32_t ownTier = TierLevel(*this);
  const CProvince* seat = capital != 0 ? GetCapitalProvince() : nullptr;
  const CTitle* seatDuchy = seat ? DeJureTitle(seat->GetHomeTag(0)) : nullptr;
  const CTitle* seatKingdom = seat ? DeJureTitle(seat->GetHomeTag(1)) : nullptr;
  const float ownPrestige = ruler->GetScore().GetPrestige();
  CCountry* chosen = nullptr;
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    CCountry* other = Countries[id];
    if (!other || other == this || TierLevel(*other) <= ownTier) continue;
    CCharacter* lord = other->GetRuler();
    if (!lord) continue;
    CTitle* lordTitle = lord->GetPrimaryTitle();
    if (!CanPledgeTo(*lord, lordTitle)) continue;
    const int32_t rel = int32_t(GetRelation(id));
    if (rel < 0) continue;
    const bool holdsSeatTitle = (seatDuchy && seatDuchy->GetCurrentHolder() == lord) ||
                                (seatKingdom && seatKingdom->GetCurrentHolder() == lord);
    const CCountry* top = other->GetTopLiege();
    const bool connected = (top && top->neighbourFlags[ownId]) || holdsSeatTitle ||
                           CultureGroupOf(int32_t(lord->GetCulture())) == CultureGroupOf(int32_t(ruler->GetCulture())) ||
                           ruler->IsFriendOf(*lord);
    if (!connected) continue;

    int32_t t = lord->GetCulture() != ruler->GetCulture() ? 120 : 100;
    if (!neighbourFlags[id]) t += 50;
    if (lord->GetReligion() != ruler->GetReligion()) t += 50;
    t = int32_t(other->GetStability() * 10.0f + float(t));
    if (other->atWar) t += 20;
    if (!holdsSeatTitle)
      t += 50;
    else if (lordTitle && (lordTitle == seatDuchy || lordTitle == seatKingdom))
      t -= 20;
    if (lordTitle && ruler->HasClaimOn(*lordTitle)) t += 20;
    if (ownTitle && lord->HasClaimOn(*ownTitle)) t -= 20;
    if (other->GetFormOfGovernment() != GetFormOfGovernment()) t += 20;
    const float lordPrestige = lord->GetScore().GetPrestige();
    if (lordPrestige < ownPrestige) t += 50;
    if (lordPrestige > 5.0f * ownPrestige) t -= 20;
    if (IsDuchy()) t += 20;
    if (other->realmLevies < realmLevies) t += 50;
    if (other->realmLevies > 5.0f * realmLevies) t -= 20;
    if (ruler->IsRivalOf(*lord)) t += 20;
    if (ruler->IsFriendOf(*lord)) t -= 20;
    if (rel >= t && rel > 0) chosen = other;
  }
  if (!chosen) return;
  ProposePledgeAllegiance(*chosen);
}

void CAICountry::OfferFosterling() {
  CCharacter* ruler = GetRuler();
  if (!ruler) return;
  int32_t counted = 0, atHome = 0;
  CCharacter* child = nullptr;
  std::vector<uint32_t> elsewhere;
  for (auto it = ruler->GetChildren().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* c = CCharacter::FromObjectId(it.GetElement());
    if (!c || !c->IsAlive() || c->GetDynastyId() != ruler->GetDynastyId() || c->HasTrait(TRAIT_FOSTERLING)) continue;
    ++counted;
    if (c->GetCountry() == this) {
      ++atHome;
      const int32_t age = c->GetAge();
      if (!child && age >= 5 && age <= 12) child = c;
    } else {
      elsewhere.push_back(c->GetCountryIndex());
    }
  }
  if (atHome < counted / 2 || !child) return;

  const uint32_t ownId = GetCountryId();
  const CCountry* ownRealm = ruler->GetRealmCountry();
  const CRelatedParties allies(*ruler, RelationKind::Alliance), friends(*ruler, RelationKind::Friendship),
      rivals(*ruler, RelationKind::Rivalry);
  // The walk reads the rows of the realms; a country's and its ruler's records only for a candidate
  // that may still win.
  const CRealmRow* rows = RealmRows();
  const CRealmRow own = RealmRowOf(*this);
  const uint32_t religion = ruler->GetReligion(), culture = ruler->GetCulture();
  COtherFaiths otherFaith(*ruler);
  const CCharacter* weakestEnemy = GetWeakestEnemy();  // IsEnemyTarget
  const CCharacter* worstEnemy = GetWorstEnemy();
  // First the realms that qualify, in id order; none of the tests draws or changes anything. The
  // realms with a ruler, of each religion, come as sets from the rows; a religion of another faith
  // leaves its set out, and the few barred for themselves are taken out by id.
  const CFosterIndex& index = FosterIndexOf(rows);
  CCountryIdSet open;
  for (const CFosterIndex::CFaith& faith : index.faiths)
    if (faith.religion == religion || !otherFaith.Of(*faith.lord, faith.religion)) open.Add(faith.realms);
  open.Remove(0);
  auto remove = [&](uint32_t id) { open.Remove(id); };
  CFosterIndex::ForEachId<const CCountry*>(index.byCountry, this, remove);
  for (auto it = GetRecentProposals().Begin(); !it.IsEnd(); it.PostIncrement()) open.Remove(it.GetElement());
  static std::vector<uint16_t> atWar;
  atWar.clear();
  atWarWith.AppendSetIds(atWar);
  for (uint32_t id : atWar) open.Remove(id);
  for (const CCharacter* lord : {weakestEnemy, worstEnemy}) CFosterIndex::ForEachId(index.byRuler, lord, remove);
  for (const CCharacter* lord : rivals.parties) CFosterIndex::ForEachId(index.byRuler, lord, remove);
  for (uint32_t id : elsewhere) open.Remove(id);

  uint32_t below[CCountryIdSet::Words + 1];
  open.CountBelowWords(below);
  const uint32_t count = below[CCountryIdSet::Words];
  static std::vector<CFosterCandidate> candidates;  // the walk is never entered twice at once
  // One draw for each, in the same order, whoever wins: the generator moves on by the count. A
  // court's draw is the one of its place in the list, reached without the draws before it.
  CRandom& random = GameRandom();
  const uint32_t start = random.State();
  random.Skip(uint32_t(count));
  auto candidate = [&](uint32_t id, uint32_t drawn) {
    const CRealmRow& row = rows[id];
    float s = float(drawn % uint32_t(FosterDraws));  // DrawBelow(FosterDraws)
    // s is never -0, so adding 0 leaves it as it was.
    s += row.culture == culture ? FosterCulture : 0.0f;
    s += row.religion == religion ? FosterReligion : 0.0f;
    if (!allies.parties.empty() && allies.Has(row.ruler)) s += FosterFriend;
    if (!friends.parties.empty() && friends.Has(row.ruler)) s += FosterFriend;
    return CFosterCandidate(id, s, RowCapitalDistance(own, row));
  };

  // The realm and the border add 10 each, and the distance (at least 1) divides. The sums are whole
  // numbers, exact in any order, so (s + 20) / d bounds what a candidate can reach. The one of the
  // highest bound, weighed in full, sets a mark no candidate of a lower bound can reach; those left are
  // weighed in id order as the rule goes: the first of the highest score without a pending request.
  auto score = [&](const CFosterCandidate& c) {
    float s = c.sum;
    if (ownRealm == rows[c.id].ruler->GetRealmCountry()) s += FosterNear;
    if (rows[c.id].country->neighbourFlags[ownId]) s += FosterNear;
    return s / c.distance;
  };
  CCharacter* guardian = nullptr;
  float best = 0.0f;
  auto choose = [&] {
    const CFosterCandidate* top = nullptr;
    for (const CFosterCandidate& c : candidates)
      if (!top || c.Bound() > top->Bound()) top = &c;
    const float mark = top && !HasPendingRequest(rows[top->id].country) ? score(*top) : 0.0f;
    // The border flag of each court that may reach the mark, scattered over their records, is asked
    // for at once rather than one after the other.
    for (const CFosterCandidate& c : candidates)
      if (!(c.Bound() < mark)) __builtin_prefetch(rows[c.id].country->neighbourFlags.Data() + ownId);
    guardian = nullptr;
    best = 0.0f;
    for (const CFosterCandidate& c : candidates) {
      if (c.Bound() < mark || !(c.Bound() > best)) continue;
      const float s = score(c);
      if (s > best && !HasPendingRequest(rows[c.id].country)) {
        best = s;
        guardian = rows[c.id].ruler;
      }
    }
  };

  // The courts within the reach first. One beyond it is farther than the reach, so it scores at most
  // the most over the reach: a court within that scores more wins over all of them.
  static const float farthest = FosterMost / SiegePointDistance(CPoint{0, 0}, CPoint{int32_t(FosterReach), 0});
  const bool placed = own.capitalKnown && own.x >= 0 && own.x < MapWidth;
  if (placed) {
    // The draws to each place, as one step.
    static const std::vector<CRandom::CJump> jumps = [] {
      std::vector<CRandom::CJump> made(CountryTagCount);
      for (uint32_t n = 0; n < CountryTagCount; ++n) made[n] = CRandom::JumpOf(n);
      return made;
    }();
    // The squares that may hold a capital within the reach, the map wrapping round east to west (not
    // north to south); then the courts in them measured as SiegePointDistance does, squared.
    CCountryIdSet maybe = index.anywhere;
    for (int64_t strip = 0; strip < CFosterIndex::Strips; ++strip) {
      const int64_t from = strip * CFosterIndex::StripWidth, to = from + CFosterIndex::StripWidth - 1;
      for (int64_t shift : {-int64_t(MapWidth), int64_t(0), int64_t(MapWidth)})
        if (from <= own.x + shift + FosterReach && own.x + shift - FosterReach <= to) {
          for (int64_t down = 0; down < CFosterIndex::Rows; ++down) {
            const int64_t top = down * CFosterIndex::StripWidth, bottom = top + CFosterIndex::StripWidth - 1;
            if (top <= own.y + FosterReach && own.y - FosterReach <= bottom)
              maybe.Add(index.squares[size_t(strip * CFosterIndex::Rows + down)]);
          }
          break;
        }
    }
    maybe.Keep(open);
    candidates.clear();
    maybe.ForEach([&](uint32_t id) {
      const CRealmRow& row = rows[id];
      if (row.capitalKnown && row.capital != own.capital &&
          SiegePointSpan(CPoint{own.x, own.y}, CPoint{row.x, row.y}) > FosterReach * FosterReach)
        return;
      CRandom draw;
      draw.Seed(jumps[open.CountBelow(id, below)].From(start));
      candidates.push_back(candidate(id, uint32_t(draw.Next())));
    });
    choose();
  }
  if (!(best > farthest)) {
    candidates.clear();
    candidates.reserve(count);
    CRandom draws;
    draws.Seed(start);
    open.ForEach([&](uint32_t id) { candidates.push_back(candidate(id, uint32_t(draws.Next()))); });
    choose();
  }
  if (!guardian) return;
  ProposeFosterling(*child, *guardian);
}

void CAICountry::ConsiderAssassinations() {
  if (!GetRuler()) return;
  if (CCountry* plotter = Countries[lastPlotterCountry]; plotter && plotter != this) {
    AssassinateIn(*plotter);
    return;
  }
  const CSettings* settings = GetSettings();
  if (!settings || settings->record.difficulty <= 2) return;
  const uint32_t ownId = GetCountryId();
  const int32_t ownRegion = RegionOf(*this);
  const CCountry* ownTop = GetTopLiege();
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    // A plotter is played by a person or by the rebels: any player but the computer.
    CCountry* other = Countries[id];
    if (!other || other == this || PlayerType[id] == Player::Computer || other->assassinationAttempts < 2 ||
        other->badboy < 2.0f * CCountry::GetMaxBadboy() || alliedWith[id])
      continue;
    if (!other->neighbourFlags[ownId] && (ownRegion < 0 || RegionOf(*other) != ownRegion)) continue;
    if (other->GetTopLiege() == ownTop) continue;
    // Each choice ends in one command at most: the first order ends the run.
    if (AssassinateIn(*other)) return;
  }
}

bool CAICountry::AssassinateIn(CCountry& country) {
  CCharacter* target = country.GetRuler();
  if (!target) return false;
  if (TryAssassinate(*target)) return true;
  CCharacter* spouse = CCharacter::FromObjectId(target->GetSpouseId());
  if (spouse && spouse->GetAge() < 30 && TryAssassinate(*spouse)) return true;
  std::vector<CCharacter*> children;
  for (auto it = target->GetChildren().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* c = CCharacter::FromObjectId(it.GetElement())) children.push_back(c);
  for (CCharacter* c : children)
    if (TryAssassinate(*c)) return true;
  for (uint32_t post : {Court::Spymaster, Court::Marshal, Court::Chancellor, Court::Steward})
    if (CCharacter* holder = country.GetCourtPosition(post); holder && TryAssassinate(*holder)) return true;
  return false;
}

bool CAICountry::TryAssassinate(CCharacter& target) {
  const CCharacter* ruler = GetRuler();
  if (!ruler || !CanAffordAssassination(target) || ruler->IsFriendOf(target)) return false;
  const int32_t chance = ruler->IsRivalOf(target) ? 50 : 20;
  if (DrawBelow(100) >= chance) return false;
  IssueAssassinate(target);
  lastPlotterCountry = 0;
  return true;
}
