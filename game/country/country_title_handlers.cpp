// The title commands the host's title receiver passes on to the acting country: titles granted, grabbed,
// usurped and claimed, and bishoprics founded.

#include <algorithm>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/payload_fields.h"
#include "events/event_hooks.h"
#include "map/province.h"

namespace {

constexpr uint32_t NoneCountry = 1401;
constexpr uint32_t EldestSonEvent = 1095;
constexpr uint32_t EcclesiasticalForm = 2;

// Either pointer stays null when the payload is too short or the id finds no object; the handlers
// check both before use.
struct CTitleCommand {
  CCharacter* character = nullptr;
  CTitle* title = nullptr;
};

CTitleCommand ReadCommand(const CQZEvent& event) {
  CTitleCommand command;
  CObjectId character, title;
  if (ReadPayloadField(event, 24, character)) command.character = CCharacter::FromObjectId(character);
  if (ReadPayloadField(event, 32, title)) command.title = CTitle::FromObjectId(title);
  return command;
}

// The head of the title list stands for the character's own rank in the handlers below. Null for
// no character or one without titles.
CTitle* FirstTitle(const CCharacter* character) {
  return character && !character->GetTitles().IsEmpty() ? character->GetTitles().Begin().GetElement() : nullptr;
}

// Tiers are compared by address, so this holds for the shared tier objects and not for a copy with
// the same level.
bool IsTier(const CTitle& title, const CTitleTier* tier) { return title.GetTier() == tier; }

// A missing title or tier counts as level 0.
int32_t TierLevel(const CTitle* title) { return title && title->GetTier() ? title->GetTier()->GetLevel() : 0; }

// The title the holder of the given one answers to: title 0 without a holder.
CTitle* LiegeTitleAbove(const CTitle* title) { return title ? title->GetHolderLiegeTitle() : nullptr; }

// Copies the list, since the callers change lieges as they go and that can alter the lord's
// vassals under a running iterator.
std::vector<CCharacter*> Vassals(const CCharacter& lord) {
  std::vector<CCharacter*> vassals;
  for (auto it = lord.GetVassals().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* vassal = CCharacter::FromObjectId(it.GetElement())) vassals.push_back(vassal);
  return vassals;
}

// A country of the title's id is made for the character, who rules it; answers it (null when the id names
// no country or one lives already).
CCountry* FoundCountryOfTitle(const CTitle& title, CCharacter& ruler) {
  const uint32_t id = title.GetId();
  // The range is checked before the id is used as an index.
  if (id == 0 || id >= CountryTagCount || Countries[id]) return nullptr;
  PlayerType[id] = Player::Computer;
  CreateCountry(id);
  // CreateCountry returns nothing used here, so the new country is read back from the table.
  CCountry* made = Countries[id];
  if (!made) return nullptr;
  made->SetRuler(&ruler);
  // The link goes both ways: the country knows its ruler, and the character is given the country.
  if (ICharacterWorld* world = CharacterWorld()) world->SetCountry(ruler, made);
  return made;
}

void Send(uint32_t type, uint32_t country, const CCharacter& character, const CTitle& title) {
  const auto& send = CountryHandlerHooks().sendMessage;
  if (!send) return;
  const std::string name = character.FormatDisplayName();
  const std::string held = title.FormatHolderTitle(&character);
  send(type, country, "", name.c_str(), held.c_str(), nullptr, 0);
}

uint32_t LocalCountry() {
  const auto& local = EventHooks().localCountry;
  // 0 stands for no local country, which AnnounceTitleCommand tests before it looks for claims or
  // land.
  return local ? local() : 0;
}

bool ClaimedByLocalPlayer(const CTitle& title, uint32_t local) {
  for (auto it = title.GetClaims().Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCharacter* claimant = it.GetElement()->GetClaimant(); claimant && claimant->GetCountryIndex() == local)
      return true;
  return false;
}

// The message of the table: to the local player whose claimant is concerned (or, for a claim, whose land
// lies under the title), else to any other local player about the acting country.
void AnnounceTitleCommand(uint32_t own, uint32_t others, uint32_t acting, const CCharacter& character,
                          const CTitle& title, bool landCounts) {
  const uint32_t local = LocalCountry();
  bool concerned = local != 0 && ClaimedByLocalPlayer(title, local);
  // The walk over the provinces runs when no claim has settled the matter, and it stops at the
  // first province that matches either home tag.
  if (!concerned && landCounts && local != 0)
    for (int32_t id = 0; id <= MaxProvinceId && !concerned; ++id)
      if (const CProvince* p = GetProvince(id); p && p->GetOwner() && p->GetOwner()->GetCountryId() == local)
        concerned = p->GetHomeTag(0) == title.GetId() || p->GetHomeTag(1) == title.GetId();
  if (concerned)
    Send(own, acting, character, title);
  else if (acting != local)
    Send(others, acting, character, title);
}

namespace Message {
// In each pair the first number goes to a concerned player, the second to other players.
constexpr uint32_t TitleGrabbed = 82, TitleGrabbedOther = 83, TitleUsurped = 85, TitleUsurpedOther = 86,
                   TitleClaimed = 88, TitleClaimedOther = 89;
}

}  // namespace

int CCountry::OnGrantTitle(CQZEvent& event) {
  const auto [character, title] = ReadCommand(event);
  CCharacter* ruler = GetRuler();
  CTitle* first = FirstTitle(ruler);
  // The grant hangs the title under the granter's own: without one there is nothing to grant from.
  if (!character || !title || !first) return 3;

  const uint32_t home = character->GetCountryIndex();
  // A character of the granter's own country, or of none, gets a country for the title. If one
  // already lives under that id, nothing is founded and the relation bonus is left out.
  if (home == GetCountryId() || home == NoneCountry)
    if (CCountry* made = FoundCountryOfTitle(*title, *character)) made->AddRelation(GetCountryId(), 150.0f);
  // Tested before the title changes hands, so the loyalty goes to someone who was already the
  // ruler's vassal. Other tiers give none.
  if (character->GetLiege() == ruler) {
    if (IsTier(*title, GetDuchyTier())) character->AddLoyalty(0.5f);
    if (IsTier(*title, GetCountyTier())) character->AddLoyalty(0.2f);
  }
  // Vassals whose county hangs directly under the duchy are noted before it changes holder,
  // because afterwards their liege title would lead to the new duke. They are given back to the
  // ruler below, and then those whose land belongs to the duchy by its home tag move over.
  // Counties from outside that land so stay with the ruler.
  std::vector<CCharacter*> keptByRuler;
  if (IsTier(*title, GetDuchyTier()))
    for (CCharacter* vassal : Vassals(*ruler)) {
      const CTitle* county = FirstTitle(vassal);
      if (vassal != character && county && IsTier(*county, GetCountyTier()) && LiegeTitleAbove(county) == title)
        keptByRuler.push_back(vassal);
    }

  title->SetHolder(character);
  // A king's duchy goes under his kingdom. A duke who grants a second duchy cannot be its liege,
  // so it goes beside his own, under the title he answers to.
  if (first->IsHigherTierThan(title)) {
    title->SetLiegeTitle(first);
  } else {
    title->SetLiegeTitle(LiegeTitleAbove(first));
    if (EventHooks().IsHostOrSinglePlayer() && character->GetFatherId() == ruler->GetId() &&
        character->GetTitles().Count() == 1) {
      // The eldest living son's first title.
      CDate eldest = EventHooks().Today();
      for (auto it = ruler->GetChildren().Begin(); !it.IsEnd(); it.PostIncrement())
        if (CCharacter* child = CCharacter::FromObjectId(it.GetElement());
            child && !child->IsFemale() && child->IsAlive() && child->GetBirthDate().ToDayNumber() < eldest.ToDayNumber())
          eldest = child->GetBirthDate();
      if (character->GetBirthDate() == eldest)
        if (const auto& trigger = CharacterHooks().triggerCharacterEvent) trigger(EldestSonEvent, *ruler);
    }
  }
  for (CCharacter* vassal : keptByRuler) vassal->SetLiege(ruler);

  // Countries that leave the ruler, counted for the badboy relief at the end.
  uint32_t moved = 0;
  if (IsTier(*title, GetDuchyTier())) {
    for (CCharacter* vassal : Vassals(*ruler)) {
      const CTitle* county = FirstTitle(vassal);
      const CProvince* land = county && IsTier(*county, GetCountyTier()) ? GetProvince(int32_t(county->GetId())) : nullptr;
      if (vassal != character && land && land->GetHomeTag(0) == title->GetId()) {
        vassal->SetLiege(character);
        ++moved;
      }
    }
  } else if (IsTier(*title, GetKingdomTier())) {
    for (CCharacter* vassal : Vassals(*ruler)) {
      CCountry* realm = vassal->GetCountry();
      const CProvince* capital = realm ? GetProvince(int32_t(realm->capital)) : nullptr;
      if (vassal != character && capital && capital->GetHomeTag(1) == title->GetId()) {
        // A duke who moves takes his own vassals along: with 3 of them he counts as 4.
        moved += 1 + realm->GetVassals().Count();
        vassal->SetLiege(character);
      }
    }
  }
  RebuildNeighbours();
  RefreshMapMode();
  badboy = std::max(0.0f, badboy - 0.5f);
  // Stopped at 0 after each step. With badboy 2.0 and 4 countries moved, 0.5 comes off first and
  // then 1.2, leaving 0.3.
  badboy = std::max(0.0f, badboy - 0.3f * float(moved));
  character->AddScore(CScoreTriple(0.0f, title->GetPrestigeValue(), 0.0f));
  return 3;
}

// Shared by grabbing and usurping. The holder is not changed here: the character pays or gains
// prestige, relations suffer and a claim on the title is posted. A title without a holder is
// passed over.
int CCountry::TakeTitle(CQZEvent& event, bool usurp) {
  const auto [character, title] = ReadCommand(event);
  CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
  if (!character || !holder) return 3;
  AnnounceTitleCommand(usurp ? Message::TitleUsurped : Message::TitleGrabbed,
                       usurp ? Message::TitleUsurpedOther : Message::TitleGrabbedOther, GetCountryId(), *character,
                       *title, false);
  // Needs a country on both sides; a taker or holder without one leaves relations alone.
  if (CCountry* taker = character->GetCountry(); taker && holder->GetCountry())
    taker->AddRelation(holder->GetCountryIndex(), usurp ? -50.0f : -25.0f);
  if (!usurp) badboy += 1.0f;
  // The usurpation value is used with its own sign, while the grab cost is turned round: a cost of
  // 200 becomes -200 prestige.
  const float prestige = usurp ? title->GetUsurpPrestigeChange() : -title->GetGrabCost(*this);
  character->AddScore(CScoreTriple(0.0f, prestige, 0.0f));
  // Posted by the host alone, or each machine running this handler would raise its own claim.
  if (EventHooks().IsHostOrSinglePlayer()) character->PostCreateClaim(title->GetId());
  return 3;
}

int CCountry::OnGrabTitle(CQZEvent& event) { return TakeTitle(event, false); }

int CCountry::OnUsurpTitle(CQZEvent& event) { return TakeTitle(event, true); }

int CCountry::OnClaimTitle(CQZEvent& event) {
  const auto [character, title] = ReadCommand(event);
  if (!character || !title) {
    // Without a claimant the title is still cut loose from its liege title.
    if (title) title->SetLiegeTitle(nullptr);
    return 3;
  }
  AnnounceTitleCommand(Message::TitleClaimed, Message::TitleClaimedOther, GetCountryId(), *character, *title, true);
  const float worth = title->GetWorth();
  // Gold is exchanged for prestige one for one: a title worth 100 costs 100 gold and brings 100
  // prestige.
  character->AddScore(CScoreTriple(-worth, worth, 0.0f));
  // Read before SetHolder, since the new title could change which one comes first and so whom the
  // character answers to.
  CTitle* above = LiegeTitleAbove(FirstTitle(character));
  title->SetHolder(character);
  // No title above, or title 0, means there is no liege to arrange.
  if (!above || above->GetId() == 0) return 3;
  // A liege title that still outranks the new one simply becomes its liege, and the character's
  // allegiance stays.
  if (TierLevel(above) > TierLevel(title)) {
    title->SetLiegeTitle(above);
    return 3;
  }
  // From here on the new title is at least level with the liege's, so the character leaves him.
  // The liege is first given claims on those of the character's titles he has none on.
  if (EventHooks().IsHostOrSinglePlayer())
    if (CCharacter* liege = character->GetLiege())
      for (auto it = character->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
        if (!liege->HasClaimOn(*it.GetElement())) liege->PostCreateClaim(it.GetElement()->GetId());
  CTitle* higher = LiegeTitleAbove(above);
  CCharacter* aboveHolder = above->GetCurrentHolder();
  // Now level with his liege, the character moves up one step: a count under a duke under a king
  // who claims a duchy ends up beside the duke, under the king.
  if (higher && higher->GetId() != 0 && TierLevel(title) == TierLevel(above)) {
    CCharacter* higherHolder = higher->GetCurrentHolder();
    title->SetLiegeTitle(higher);
    for (CCharacter* lord : {aboveHolder, higherHolder})
      if (CCountry* realm = lord ? lord->GetCountry() : nullptr) realm->RebuildVassals();
    character->SetLiege(higherHolder);
    return 3;
  }
  // With nobody further up, or with a title that outranks the old liege's, the character becomes
  // independent.
  title->SetLiegeTitle(nullptr);
  if (CCountry* realm = aboveHolder ? aboveHolder->GetCountry() : nullptr) realm->RebuildVassals();
  character->SetLiege(nullptr);
  return 3;
}

int CCountry::OnCreateBishopry(CQZEvent& event) {
  const auto [character, title] = ReadCommand(event);
  CCharacter* ruler = GetRuler();
  CTitle* first = FirstTitle(ruler);
  if (!character || !title || !first) return 3;
  // A country is founded when the character belongs to this one; otherwise the title still passes
  // to him without a new country.
  if (character->GetCountryIndex() == GetCountryId())
    if (CCountry* made = FoundCountryOfTitle(*title, *character)) {
      made->SetFormOfGovernment(EcclesiasticalForm);
      AddRelation(made->GetCountryId(), 150.0f);
    }
  title->SetHolder(character);
  // The same rule as for a grant: under the ruler's first title if that ranks higher, else under
  // what the ruler answers to.
  title->SetLiegeTitle(first->IsHigherTierThan(title) ? first : LiegeTitleAbove(first));
  // The founder earns piety, the new holder prestige equal to the title's worth.
  ruler->AddScore(CScoreTriple(0.0f, 0.0f, title->GetBishopricPiety()));
  character->AddScore(CScoreTriple(0.0f, title->GetWorth(), 0.0f));
  RebuildNeighbours();
  RefreshMapMode();
  return 3;
}
