// The requests that concern characters rather than whole realms: marriages and fosterlings.

#include "military/character_requests.h"

#include "ai/ai_country.h"
#include "character/character.h"
#include "character/trait_ids.h"
#include "core/text_format.h"
#include "country/country.h"
#include "events/request_events.h"

namespace {

// ShowAnswerMessage adds GetAudience() to one of these bases, so the two ids after a base must
// stay the realm and other forms of the same message. A declined marriage with an audience of 2
// gives 60 + 2 = 62.
constexpr uint32_t MessageMarriageAccepted = 57;    // PLAYEROFFERMARRIGEACCEPT (58 REALM, 59 OTHER)
constexpr uint32_t MessageMarriageDeclined = 60;    // PLAYEROFFERMARRIGEDECLINE (61 REALM, 62 OTHER)
constexpr uint32_t MessageFosterlingAccepted = 64;  // PLAYERSENDFOSTERLINGACCEPT (65 REALM, 66 OTHER)
constexpr uint32_t MessageFosterlingDeclined = 67;  // PLAYERSENDFOSTERLINGDECLINE (68 REALM, 69 OTHER)

bool IsAliveCharacter(CCharacter* c) { return c && c->IsAlive(); }

// The seven lines both kinds explain themselves with: header, _1 with the sender's ruler, and the
// lines given, then _6 with the answer date.
void ExplainInSeven(const std::string& prefix, const std::string& sender, const std::string& line3,
                    const std::string& line5, bool line5HasValue, const std::string& date,
                    const char* (*text)(const char*), std::vector<std::string>& lines) {
  // Joins prefix and tail into a text key: "OFFERMARRIGE_" and "3" give "OFFERMARRIGE_3". A prefix
  // must therefore bring its own underscore.
  auto key = [&](const char* tail) { return text((prefix + tail).c_str()); };
  lines.push_back(FormatPattern(key("HEADER"), {""}));
  lines.push_back(FormatPattern(key("1"), {sender}));
  lines.push_back(FormatPattern(key("2"), {}));
  lines.push_back(FormatPattern(key("3"), {line3}));
  lines.push_back(FormatPattern(key("4"), {}));
  // A fifth line that takes no value is formatted with an empty argument list, and line5 is then
  // ignored.
  lines.push_back(line5HasValue ? FormatPattern(key("5"), {line5}) : FormatPattern(key("5"), {}));
  lines.push_back(FormatPattern(key("6"), {date}));
}

}  // namespace

// --- Marriage ---

COfferMarriageRequest::COfferMarriageRequest(uint32_t senderId, uint32_t recipientId, const CObjectId& first,
                                             const CObjectId& second)
    : CDiplomaticRequest(senderId, recipientId), first_(first), second_(second) {
  characters_.AddTail(first_);
  characters_.AddTail(second_);
}

// Rebuilds a request from the payload of its event. Id and date are taken over as well, so the
// copy stands for the same request as the one whose BuildEvent filled the payload.
COfferMarriageRequest::COfferMarriageRequest(const CCharacterRequestPayload& data)
    : CDiplomaticRequest(data.request, data.sender, data.recipient, data.date),
      first_(data.first),
      second_(data.second) {
  characters_.AddTail(first_);
  characters_.AddTail(second_);
}

// The character is looked up by id at each call and no pointer is kept, so a caller has to test
// the result for null.
CCharacter* COfferMarriageRequest::GetFirstCharacter() const { return CCharacter::FromObjectId(first_); }
CCharacter* COfferMarriageRequest::GetSecondCharacter() const { return CCharacter::FromObjectId(second_); }

// The order of the tests matters: both pointers must have passed before CanMarry dereferences
// them.
bool COfferMarriageRequest::IsStillValid() const {
  CCharacter* a = GetFirstCharacter();
  CCharacter* b = GetSecondCharacter();
  return IsAliveCharacter(a) && IsAliveCharacter(b) && a->CanMarry(*b) && IsValid();
}

void COfferMarriageRequest::OnAnswer(uint32_t answer) {
  CCharacter* a = GetFirstCharacter();
  CCharacter* b = GetSecondCharacter();
  // Only 1 accepts. CanMarry is asked again because this method does not call IsStillValid itself,
  // and the pair may have changed since the offer was made.
  if (answer != 1 || !a || !b || !a->CanMarry(*b)) return;
  // The countries as they were: after the marriage both stand in one.
  CCountry* countryA = a->GetCountry();
  CCountry* countryB = b->GetCountry();
  // A character without a country stops the marriage as well, since this test stands before Marry.
  if (!countryA || !countryB) return;
  a->Marry(*b);
  CCharacter* ra = countryA->GetRuler();
  CCharacter* rb = countryB->GetRuler();
  // Two characters of the same country marry without a truce, and a country without a ruler gets
  // none either.
  if (countryA != countryB && ra && rb) ra->AddTruce(*rb);
}

// Each request class calls its own answer method here, so the caller needs only the base class to
// put the question to an AI country.
void COfferMarriageRequest::AskRecipient(CAICountry& country) { country.AnswerMarriage(*this); }

std::string COfferMarriageRequest::GetCurrentInfo() const {
  return FormatPattern(Text("PLEDGE_MARRIAGE_INFO"), {NameOf(RecipientRuler()), NameOf(GetFirstCharacter()),
                                                      NameOf(GetSecondCharacter()), AnswerDateText()});
}

void COfferMarriageRequest::ShowAnswerMessage(uint32_t answer) const {
  // The same test as in OnAnswer: 1 picks the accepted text, any other answer the declined one.
  // The second character is named before the first, the reverse of GetCurrentInfo.
  TellLocal((answer == 1 ? MessageMarriageAccepted : MessageMarriageDeclined) + GetAudience(), NameOf(RecipientRuler()),
            NameOf(GetSecondCharacter()), NameOf(GetFirstCharacter()));
}

void COfferMarriageRequest::GetExplanation(std::vector<std::string>& lines) const {
  ExplainInSeven("OFFERMARRIGE_", NameOf(SenderRuler()), NameOf(GetFirstCharacter()), NameOf(GetSecondCharacter()),
                 true, AnswerDateText(), &CDiplomaticRequest::Text, lines);
}

std::unique_ptr<CQZEvent> COfferMarriageRequest::BuildEvent(const CObjectId& target) const {
  return std::make_unique<CCharacterRequestEvent>(EventType, target, GetId(), GetSenderId(), GetRecipientId(),
                                                  GetDate(), first_, second_);
}

// --- Fosterling ---

CSendFosterlingRequest::CSendFosterlingRequest(uint32_t senderId, uint32_t recipientId, const CObjectId& child)
    : CDiplomaticRequest(senderId, recipientId), child_(child) {
  characters_.AddTail(child_);
}

// Only data.first is read: BuildEvent sends a null id in second's place, as there is a single
// character.
CSendFosterlingRequest::CSendFosterlingRequest(const CCharacterRequestPayload& data)
    : CDiplomaticRequest(data.request, data.sender, data.recipient, data.date), child_(data.first) {
  characters_.AddTail(child_);
}

CCharacter* CSendFosterlingRequest::GetChild() const { return CCharacter::FromObjectId(child_); }

bool CSendFosterlingRequest::IsStillValid() const { return IsAliveCharacter(GetChild()) && IsValid(); }

void CSendFosterlingRequest::OnAnswer(uint32_t answer) {
  CCharacter* child = GetChild();
  if (answer != 1 || !child) return;
  child->GainTrait(TRAIT_FOSTERLING);
  child->SetCountry(GetRecipient());
}

void CSendFosterlingRequest::AskRecipient(CAICountry& country) { country.AnswerFosterling(*this); }

std::string CSendFosterlingRequest::GetCurrentInfo() const {
  return FormatPattern(Text("SEND_FOSTERLING_INFO"), {NameOf(RecipientRuler()), NameOf(GetChild()), AnswerDateText()});
}

void CSendFosterlingRequest::ShowAnswerMessage(uint32_t answer) const {
  // Works as for marriages, on bases 64 and 67: a declined fosterling with an audience of 1 shows
  // 67 + 1 = 68.
  TellLocal((answer == 1 ? MessageFosterlingAccepted : MessageFosterlingDeclined) + GetAudience(),
            NameOf(RecipientRuler()), NameOf(GetChild()));
}

void CSendFosterlingRequest::GetExplanation(std::vector<std::string>& lines) const {
  ExplainInSeven("SENDFOSTERLING_", NameOf(SenderRuler()), NameOf(GetChild()), "", false, AnswerDateText(),
                 &CDiplomaticRequest::Text, lines);
}

std::unique_ptr<CQZEvent> CSendFosterlingRequest::BuildEvent(const CObjectId& target) const {
  return std::make_unique<CCharacterRequestEvent>(EventType, target, GetId(), GetSenderId(), GetRecipientId(),
                                                  GetDate(), child_, NullObjectId);
}
