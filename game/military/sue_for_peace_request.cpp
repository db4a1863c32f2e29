/*
 * Carries a peace offer between two countries, from the event that brings it to the peace it
 * makes. The request holds the whole terms and hands the work to them: they name the war and the
 * two parties, give the text, and are applied when the answer is 1. BuildEvent writes the terms
 * into an event and the event constructor reads them back, so the two must agree on which party is
 * first. Validity and forced acceptance are worked out from the countries' current state at each
 * call.
 */
#include "military/sue_for_peace_request.h"

#include <memory>
#include <span>

#include "ai/ai_country.h"
#include "app/game_date.h"
#include "character/character.h"
#include "character/character_hooks.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/peace_offer_event.h"
#include "map/province.h"
#include "military/war.h"

namespace {

constexpr uint32_t PeaceMessageAccepted = 73;  // SUEFORPEACEACCEPT
constexpr uint32_t PeaceMessageDeclined = 74;  // SUEFORPEACEDECLINE

}  // namespace

CSueForPeaceRequest::CSueForPeaceRequest(uint32_t senderId, uint32_t recipientId, const CPeaceTerms& terms)
    : CDiplomaticRequest(senderId, recipientId), terms_(terms) {}

// Takes over the event's id and date so both ends speak of the same request. The terms may turn
// out incomplete, which the caller has to ask through WasReadWhole.
CSueForPeaceRequest::CSueForPeaceRequest(const CPeaceOfferEvent& event)
    : CDiplomaticRequest(CObjectId(event.GetData().requestId.kind, event.GetData().requestId.id), event.GetData().sender,
                         event.GetData().recipient, event.GetData().requestDate),
      terms_(event) {}

// True when the war has fighting for the sender's ruler and the recipient controls no county of
// its ruler's demesne. A missing country, war or sender's ruler leaves the choice free.
bool CSueForPeaceRequest::MustAccept() const {
  const CCountry* sender = GetSender();
  const CCountry* recipient = GetRecipient();
  const CWar* war = terms_.GetWar();
  if (!sender || !recipient || !war) return false;
  const CCharacter* ruler = sender->GetRuler();
  if (!ruler || !war->HasFighting(*ruler)) return false;
  // A ruler without demesne counts as fully occupied.
  for (uint32_t county : recipient->GetRulerDemesne()) {
    const CProvince* province = GetProvince(int32_t(county));
    // One county still in the recipient's own hands is enough to let it refuse.
    if (province && province->GetController() == recipient) return false;
  }
  return true;
}

bool CSueForPeaceRequest::IsStillValid() const {
  const CCountry* sender = GetSender();
  // The recipient's id is checked against the table size before it indexes atWarWith below.
  if (!sender || !GetRecipient() || recipientId_ >= CountryTagCount) return false;
  return sender->atWarWith[recipientId_] != 0 && IsValid();
}

void CSueForPeaceRequest::OnAnswer(uint32_t answer) {
  // Any other answer leaves the war as it stands.
  if (answer == 1) terms_.Apply();
}

void CSueForPeaceRequest::AskRecipient(CAICountry& country) { country.AnswerSueForPeace(*this); }

std::string CSueForPeaceRequest::GetCurrentInfo() const {
  // A missing country or ruler is passed to NameOf as null, so the line is still built.
  const CCountry* recipient = GetRecipient();
  return FormatPattern(Text("PEACE_CURR_INFO"),
                       {NameOf(recipient ? recipient->GetRuler() : nullptr), AnswerDateText()});
}

void CSueForPeaceRequest::ShowAnswerMessage(uint32_t answer) const {
  const CCharacter* first = terms_.GetFirstParty();
  const CCharacter* second = terms_.GetSecondParty();
  // Nothing is told when either party is gone, since both names are needed. The second party, who
  // answered, is named first.
  if (first && second)
    TellLocal(answer == 1 ? PeaceMessageAccepted : PeaceMessageDeclined, second->FormatDisplayName(),
              first->FormatDisplayName());
}

void CSueForPeaceRequest::GetExplanation(std::vector<std::string>& lines) const {
  const CCountry* sender = GetSender();
  const CCharacter* ruler = sender ? sender->GetRuler() : nullptr;
  // Without a ruler to name, lines is left untouched.
  if (!ruler) return;
  lines.push_back(FormatPattern(Text("SUE_FOR_PEACE_HEADER"), {""}));
  lines.push_back(FormatPattern(Text("SUE_FOR_PEACE_1"), {ruler->FormatDisplayName()}));
  lines.push_back(FormatPattern(Text("SUE_FOR_PEACE_2"), {}));
  lines.push_back(FormatPattern(Text("SUE_FOR_PEACE_3"), {}));
  lines.push_back(FormatPattern(Text("SUE_FOR_PEACE_4"), {AnswerDateText()}));
  lines.push_back(terms_.GetRequestText());
}

// Written from the recipient's side: the first party, the sender's ruler, becomes "they" and the
// second becomes "we". Swapping them would turn the peace around.
std::unique_ptr<CQZEvent> CSueForPeaceRequest::BuildEvent(const CObjectId& target) const {
  CPeaceOfferEvent::Terms terms;
  terms.war = terms_.GetWarId();
  // The spans only view the lists inside terms_, without copying them.
  terms.theyYield = std::span(terms_.GetClaimsYieldedByFirst());
  terms.theyClaim = std::span(terms_.GetClaimsPressedByFirst());
  terms.weYield = std::span(terms_.GetClaimsYieldedBySecond());
  terms.weClaim = std::span(terms_.GetClaimsPressedBySecond());
  terms.gold = terms_.GetScore().GetGold();
  terms.prestige = terms_.GetScore().GetPrestige();
  terms.piety = terms_.GetScore().GetPiety();
  // A negative sign travels as its 32-bit pattern, -1 as 4294967295.
  terms.outcomeSign = uint32_t(terms_.GetVassalSign());
  return std::make_unique<CPeaceOfferEvent>(_CQZEVT_REQUEST_SUE_FOR_PEACE_, target, GetId(), GetSenderId(),
                                            GetRecipientId(), GetDate(), terms);
}

