// A liege's demand for a title of a vassal ruler, and what agreeing or refusing costs both.

#include "military/revoke_title_request.h"

#include <algorithm>
#include <vector>

#include "ai/ai_country.h"
#include "character/character.h"
#include "character/title.h"
#include "core/score_triple.h"
#include "core/text_format.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "events/request_events.h"
#include "map/province.h"
#include "military/realm_requests.h"
#include "platform/random.h"

namespace {

constexpr uint32_t MessageAccepted = 76;  // REVOKETITLEACCEPT
constexpr uint32_t MessageDeclined = 77;  // REVOKETITLEDECLINE

// Added to the loyalty of each ruler among the sender's vassal countries before the answer is
// looked at, so the demand costs this even when it is refused.
constexpr float VassalLoyaltyLoss = -0.25f;
constexpr float RevokedCountyBadboy = 1.0f;
constexpr float OtherBadboy = 0.75f;
constexpr float AgreedLoyaltyGain = 0.5f;
// Refuse goes to war only when the least loyal vassal ruler stands above this.
constexpr float WarLoyaltyThreshold = 0.7f;

// A null title or one without a tier is no county, so the result of FirstTitle can be passed in
// unchecked.
bool IsCounty(const CTitle* title) { return title && title->GetTier() && title->GetTier()->IsCounty(); }
bool IsDuchy(const CTitle* title) { return title && title->GetTier() && title->GetTier()->IsDuchy(); }

const CTitle* FirstTitle(const CCharacter& c) {
  return c.GetTitles().IsEmpty() ? nullptr : c.GetTitles().Begin().GetElement();
}

// The rulers of the liege country's vassal countries.
std::vector<CCharacter*> VassalRulers(CCountry& liege) {
  std::vector<CCharacter*> rulers;
  // Vassal tags without a country, and countries without a ruler, are left out, so callers need no
  // null check.
  for (auto it = liege.GetVassals().Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCountry* vassal = Countries[it.GetElement()])
      if (CCharacter* ruler = vassal->GetRuler()) rulers.push_back(ruler);
  return rulers;
}

}  // namespace

CRevokeTitleRequest::CRevokeTitleRequest(uint32_t senderId, uint32_t recipientId, const CObjectId& title)
    : CDiplomaticRequest(senderId, recipientId), title_(title) {}

// Keeps the id and date of the record, so the rebuilt request is the same one the sender made.
CRevokeTitleRequest::CRevokeTitleRequest(const CTitleRequestPayload& data)
    : CDiplomaticRequest(data.request, data.sender, data.recipient, data.date), title_(data.title) {}

// Looked up from the handle at each call, so callers must expect null.
CTitle* CRevokeTitleRequest::GetTitle() const { return CTitle::FromObjectId(title_); }

uint32_t CRevokeTitleRequest::GetDefaultAnswer() const {
  const CTitle* title = GetTitle();
  const CCharacter* r = RecipientRuler();
  return title && r && title->GetCurrentHolder() == r ? 1 : 0;
}

// A title with no holder does not end the request here, although GetDefaultAnswer gives 0 for it.
bool CRevokeTitleRequest::IsStillValid() const {
  const CTitle* title = GetTitle();
  const CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
  if (holder && holder != RecipientRuler()) return false;
  return IsValid();
}

void CRevokeTitleRequest::OnAnswer(uint32_t answer) {
  CCharacter* s = SenderRuler();
  CCharacter* r = RecipientRuler();
  CTitle* t = GetTitle();
  // With either ruler or the title gone, nobody pays and nothing moves.
  if (!s || !r || !t) return;
  // Comes before the answer is carried out, so Refuse judges loyalty after this loss. A vassal
  // ruler who agrees gets 0.5 back in Accept, a sum of +0.25.
  for (CCharacter* ruler : VassalRulers(*GetSender())) ruler->AddLoyalty(VassalLoyaltyLoss);
  if (answer == 1)
    Accept(*s, *r, *t);
  else
    Refuse(*s, *r, *t);
  // A vassal country whose ruler holds no county any more goes to the liege.
  CCountry* recipient = GetRecipient();
  // Asked after the transfer, since the title just lost may have been the last county. The test
  // follows a refusal too.
  if (recipient && recipient != GetSender() && recipient->CountRulerDemesne() == 0)
    GetSender()->DissolveInto(GetRecipientId(), 0);
  RefreshAfterRealmChange();
}

// The order matters: R's count vassals are gathered first, then the title changes hands, then
// their lieges are set.
void CRevokeTitleRequest::Accept(CCharacter& s, CCharacter& r, CTitle& t) {
  CCountry& sender = *GetSender();
  // The sender pays this piety, not the ruler who gives the title up.
  if (r.IsEcclesiasticalRuler()) s.AddScore(CScoreTriple(0.0f, 0.0f, -t.GetBishopricPiety()));
  // A county adds 1.0 and any other title 0.75, so 2.0 becomes 3.0 or 2.75; the result is held at
  // zero or above.
  sender.badboy = std::max(0.0f, sender.badboy + (IsCounty(&t) ? RevokedCountyBadboy : OtherBadboy));

  // R's count vassals: those held under the duchy, and those whose county lies in it.
  const bool duchy = IsDuchy(&t);
  // Filled before SetHolder, so the loops below do not depend on what the transfer does to R's
  // vassal list. Both stay empty unless the title is a duchy.
  std::vector<CCharacter*> counts;
  std::vector<CCharacter*> heldUnder;
  for (auto it = r.GetVassals().Begin(); duchy && !it.IsEnd(); it.PostIncrement()) {
    CCharacter* vassal = CCharacter::FromObjectId(it.GetElement());
    const CTitle* first = vassal && vassal != &s ? FirstTitle(*vassal) : nullptr;
    if (!IsCounty(first)) continue;
    counts.push_back(vassal);
    // Read while R still holds the duchy; a count found here is also in counts.
    if (first->GetHolderLiegeTitle() == &t) heldUnder.push_back(vassal);
  }

  t.SetHolder(&s);
  const CCountry* recipient = GetRecipient();
  // R keeps these counts only if his country still has demesne and his first title, read after the
  // transfer, is not a county: a mere count is given no count vassals.
  if (recipient && recipient->CountRulerDemesne() != 0 && !IsCounty(FirstTitle(r)))
    for (CCharacter* vassal : heldUnder) vassal->SetLiege(&r);
  for (CCharacter* vassal : counts) {
    // A county's title id serves as its province id. This loop runs last, so a count in both lists
    // whose county lies in the duchy ends under S.
    const CProvince* province = GetProvince(int32_t(FirstTitle(*vassal)->GetId()));
    if (province && province->GetHomeTag(0) == t.GetId()) vassal->SetLiege(&s);
  }

  // The claim is posted by the host alone, while the score and loyalty changes are made wherever
  // this runs.
  if (EventHooks().IsHostOrSinglePlayer()) r.PostCreateClaim(t.GetId());
  r.AddScore(CScoreTriple(0.0f, -t.GetPrestigeValue(), 0.0f));
  r.AddLoyalty(AgreedLoyaltyGain);
}

void CRevokeTitleRequest::Refuse(CCharacter& s, CCharacter& r, CTitle& t) {
  s.AddScore(CScoreTriple(0.0f, -t.GetPrestigeValue(), 0.0f));
  // The claim and the war are the host's to issue; other machines stop after the prestige loss.
  if (!EventHooks().IsHostOrSinglePlayer()) return;
  s.PostCreateClaim(t.GetId());
  CCountry& sender = *GetSender();
  if (!sender.IsComputerPlayed()) return;
  // With no vassal rulers this stays 1.0 and does not hold the war back. The loss from OnAnswer
  // already counts: a vassal at 0.9 now stands at 0.65 and prevents it.
  float lowest = 1.0f;
  for (const CCharacter* ruler : VassalRulers(sender)) lowest = std::min(lowest, ruler->GetLoyalty());
  const int draw = GameRandom().Next() % 100;
  // With R's loyalty at 1.0 the bound is 67, so draws up to 66 pass; at 0 it is 100 and no draw
  // fails. More loyalty makes war less likely.
  if (100.0f - 33.0f * r.GetLoyalty() > float(draw) && lowest > WarLoyaltyThreshold)
    sender.IssueSetupWar(GetRecipientId(), 0, 0);
}

void CRevokeTitleRequest::AskRecipient(CAICountry& country) { country.AnswerRevokeTitle(*this); }

std::string CRevokeTitleRequest::TitleText() const {
  const CTitle* title = GetTitle();
  return title ? title->FormatHolderTitle(RecipientRuler()) : "";
}

std::string CRevokeTitleRequest::GetCurrentInfo() const {
  return FormatPattern(Text("REVOKE_CURR_INFO"), {TitleText(), NameOf(RecipientRuler()), AnswerDateText()});
}

void CRevokeTitleRequest::ShowAnswerMessage(uint32_t answer) const {
  // Any answer other than 1 is told as a refusal, matching OnAnswer.
  TellLocal(answer == 1 ? MessageAccepted : MessageDeclined, NameOf(RecipientRuler()), TitleText());
}

void CRevokeTitleRequest::GetExplanation(std::vector<std::string>& lines) const {
  lines.push_back(FormatPattern(Text("REVOKE_TITLE_HEADER"), {""}));
  lines.push_back(FormatPattern(Text("REVOKE_TITLE_1"), {}));
  lines.push_back(FormatPattern(Text("REVOKE_TITLE_2"), {NameOf(SenderRuler())}));
  lines.push_back(FormatPattern(Text("REVOKE_TITLE_3"), {}));
  lines.push_back(FormatPattern(Text("REVOKE_TITLE_4"), {TitleText()}));
  lines.push_back(FormatPattern(Text("REVOKE_TITLE_5"), {}));
  lines.push_back(FormatPattern(Text("REVOKE_TITLE_6"), {AnswerDateText()}));
}

// Sends the id and date along with the title handle; MakeRevoke reads them back into an equal
// request.
std::unique_ptr<CQZEvent> CRevokeTitleRequest::BuildEvent(const CObjectId& target) const {
  return std::make_unique<CTitleRequestEvent>(target, GetId(), GetSenderId(), GetRecipientId(), GetDate(), title_);
}
