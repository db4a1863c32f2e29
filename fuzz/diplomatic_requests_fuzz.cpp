// Requests and answers of any content (RESPONSE and REQUEST_MOBILIZE_HOST to REQUEST_OFFER_ALLIANCE)
// from the network, handed to the host's title receiver and to the countries of a small world of three
// realms, two of them at war, each ruler holding a county and the king two claims, with a man (4) at the
// first court and a woman (5) at the second to marry or foster: nothing reads past a record, and the
// pending lists of the receiver and of every country hold only requests between real countries, suits
// only of whole terms, title demands only for titles of the table.
//
// The input: records of one selector byte (bits 0-3 the type, 471 or 473 + n; bit 4 to a country, not
// the receiver, bits 6-7 which; bit 5 a day passes first), one byte of payload size past the header and that many bytes
// (zero where the input ends).

#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/character_record_world.h"
#include "character/claim.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/event_header.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/title_receiver.h"
#include "fuzz_support.h"
#include "military/character_requests.h"
#include "military/revoke_title_request.h"
#include "military/sue_for_peace_request.h"
#include "military/war.h"
#include "military/war_list.h"

namespace {

constexpr uint32_t kRealms[] = {1271, 1395, 1000};
constexpr uint32_t kCounties[] = {10, 11, 12};

// The message a peer would send: the length word, two bytes, then the header and the bytes given.
std::vector<uint8_t> Wire(uint32_t type, const CObjectId& target, std::string_view tail) {
  const uint16_t size = uint16_t(sizeof(CEventHeader) + tail.size());
  std::vector<uint8_t> bytes(CNetMessage::ByteCount(uint16_t(size + 2)), 0);
  const uint16_t length = uint16_t(size + 2);
  std::memcpy(bytes.data(), &length, 2);
  CEventHeader header;
  header.type = type;
  header.target = target;
  std::memcpy(bytes.data() + 4, &header, sizeof header);
  if (!tail.empty()) std::memcpy(bytes.data() + 4 + sizeof header, tail.data(), tail.size());
  return bytes;
}

// Every request of the list was made between two real countries, and a suit only of whole terms.
void CheckPending(const CList<CDiplomaticRequest*>& list) {
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) {
    if (it.GetNode()->deleted) continue;
    const CDiplomaticRequest* request = it.GetElement();
    FUZZ_CHECK(IsRealCountry(request->GetSenderId()) && IsRealCountry(request->GetRecipientId()));
    if (const auto* suit = dynamic_cast<const CSueForPeaceRequest*>(request))
      FUZZ_CHECK(suit->GetTerms().WasReadWhole());
    if (const auto* revoke = dynamic_cast<const CRevokeTitleRequest*>(request)) {
      const CTitle* title = revoke->GetTitle();
      FUZZ_CHECK(title && title->GetId() >= 1 && title->GetId() <= 1422);
    }
    if (dynamic_cast<const COfferMarriageRequest*>(request)) FUZZ_CHECK(request->GetCharacters().Count() == 2);
    if (dynamic_cast<const CSendFosterlingRequest*>(request)) FUZZ_CHECK(request->GetCharacters().Count() == 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  CDate today;
  StartEventRun(today);
  InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
  CreateTitleTable();
  CreateCharacterList();
  CreateRelationList();
  FillWarSlots();
  FillDiplomaticRequestSlots();
  {
    CTitleReceiver receiver;
    EventHooks().titleReceiver = [&receiver](CQZEvent& event) { return receiver.HandleEvent(event); };
    std::vector<CCountry*> countries;
    std::vector<CCharacter*> rulers;
    for (size_t i = 0; i < std::size(kRealms); ++i) {
      auto* country = new CCountry;
      country->SetId(CObjectId(ObjectKind::Country, kRealms[i]));
      Countries.Set(kRealms[i], country);
      auto* ruler = new CCharacter;
      ruler->Register(CObjectId(ObjectKind::Character, int64_t(i) + 1));
      ruler->SetCountryIndex(kRealms[i]);
      AllCharacters()->Add(ruler);
      country->SetRulerRecord(ruler);
      CTitle::Get(kRealms[i])->SetHolder(ruler);
      CTitle::Get(kCounties[i])->SetHolder(ruler);
      ruler->RebuildCountyList();
      countries.push_back(country);
      rulers.push_back(ruler);
    }
    for (uint32_t n : {4u, 5u}) {
      auto* courtier = new CCharacter;
      courtier->Register(CObjectId(ObjectKind::Character, n));
      courtier->SetCountryIndex(kRealms[n - 4]);
      courtier->female = n == 5 ? 1 : 0;
      courtier->birthDate = CDate(0, 0, 1040);
      AllCharacters()->Add(courtier);
    }
    // The claims' handles are {4712, 1} and {4712, 2}; the war's comes after them.
    for (uint32_t n : {1u, 2u}) {
      auto* claim = new CClaim(kCounties[1], rulers[0]->GetId(), today);
      claim->Register(CObjectId(ObjectKind::RunTimeBase, n));
      claim->Attach();
    }
    auto war = std::make_unique<CWar>(rulers[0]->GetId(), rulers[1]->GetId());
    war->Register(CObjectId(ObjectKind::RunTimeBase, 3));
    GetWarList().Add(std::move(war));
    countries[0]->atWarWith[kRealms[1]] = countries[1]->atWarWith[kRealms[0]] = 1;

    for (int records = 0; !input.Empty() && records < 64; ++records) {
      const uint8_t selector = input.Byte();
      const uint32_t type = (selector & 15) == 0 ? 471u : 472u + (selector & 15) % 9 + 1;
      const bool toCountry = (selector & 16) != 0;
      if (selector & 32) {
        today.AddDays(1);
        CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
        receiver.HandleEvent(day);
      }
      const std::string_view tail = input.Take(input.Byte());
      const uint32_t countryId = kRealms[(selector >> 6) % std::size(kRealms)];
      const std::vector<uint8_t> wire =
          Wire(type, toCountry ? CObjectId(ObjectKind::Country, countryId) : TitleReceiverId, tail);
      CNetMessage message;
      if (!message.Attach(wire.data(), wire.size(), 101)) continue;
      std::unique_ptr<CQZEvent> event = CreateEventFromMessage(message);
      if (!event) continue;
      if (toCountry) {
        if (CCountry* country = Countries[countryId]) country->HandleEvent(*event);
      } else {
        receiver.HandleEvent(*event);
      }
      CheckPending(receiver);
      for (uint32_t id : kRealms)
        if (const CCountry* country = Countries[id]) CheckPending(country->GetPendingRequests());
      // What the receiver and the countries posted runs in turn: deliveries, answers, peace.
      GetScheduler().Drain();
    }
    EventHooks().titleReceiver = nullptr;
    GetScheduler().Clear();
    GetWarList().DestroyAll();
    for (uint32_t id : kRealms)
      if (CCountry* country = Countries[id]) {
        Countries.Set(id, nullptr);
        delete country;
      }
  }
  FreeRelationList();
  FreeTitleTable();
  DeleteCharacterList();
  InstallCharacterWorld(nullptr);
  CountryHooks() = CCountryHooks();
  DestroyIdRegistries();
  return 0;
}
