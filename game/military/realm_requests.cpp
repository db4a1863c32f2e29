// The requests between realms that carry only the two countries: pledging allegiance, offering
// vassalization, calling up a vassal's host and offering an alliance.

#include "military/realm_requests.h"

#include <algorithm>
#include <vector>

#include "ai/ai_country.h"
#include "character/character.h"
#include "character/character_hooks.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/score_income.h"
#include "core/text_format.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "events/event_hooks.h"
#include "events/request_events.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/peace_terms.h"

namespace {

constexpr uint32_t MessagePledgeAccepted = 50;        // PLAYERPLEDGEALLEGIENCEACCEPT
constexpr uint32_t MessagePledgeDeclined = 53;        // PLAYERPLEDGEALLEGIENCEDECLINE
constexpr uint32_t MessageVassalizationAccepted = 43;  // PLAYEROFFERVASSALIZATIONACCEPT
constexpr uint32_t MessageVassalizationDeclined = 46;  // PLAYEROFFERVASSALIZATIONDECLINE
constexpr uint32_t MessageHostAccepted = 14;           // MOBHOSTACC
constexpr uint32_t MessageHostDeclined = 15;           // MOBHOSTDEC
constexpr uint32_t MessageAllianceAccepted = 79;       // PLAYEROFFERALLIANCEACCEPT
constexpr uint32_t MessageAllianceDeclined = 80;       // PLAYEROFFERALLIANCEDECLINE

constexpr float CountyBadboy = 0.75f;
constexpr float RefusedHostLoyalty = -0.1f;

void AddBadboy(CCountry& country, float delta) { country.badboy = std::max(0.0f, country.badboy + delta); }

size_t AllianceCount(const CCharacter& c) {
  std::vector<const CCharacter*> allies;
  c.AppendRelatedParties(RelationKind::Alliance, allies);
  return allies.size();
}

}  // namespace

void PostLiegeClaims(const CCharacter& vassal) {
  CCharacter* liege = vassal.GetLiege();
  if (!liege || !EventHooks().IsHostOrSinglePlayer()) return;
  for (auto it = vassal.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
    liege->PostCreateClaim(it.GetElement()->GetId());
}

void RefreshAfterRealmChange() {
  ReapplyMapMode();
  if (const auto& refresh = CountryHandlerHooks().refreshView) refresh();
  CMapCamera::InvalidateMap();
}

CRealmRequest::CRealmRequest(uint32_t type, const CRequestPayload& data) : type_(type) {
  id_ = data.request;
  senderId_ = data.sender;
  recipientId_ = data.recipient;
  date_ = data.date;
}

std::unique_ptr<CQZEvent> CRealmRequest::BuildEvent(const CObjectId& target) const {
  return std::make_unique<CRequestEvent>(type_, target, GetId(), GetSenderId(), GetRecipientId(), GetDate());
}

void CRealmRequest::ExplainInFive(const char* prefix, bool pronounOnSecond, std::vector<std::string>& lines) const {
  const CCharacter* sender = SenderRuler();
  const std::string key = prefix;
  lines.push_back(FormatPattern(Text((key + "HEADER").c_str()), {""}));
  lines.push_back(FormatPattern(Text((key + "1").c_str()), {NameOf(sender)}));
  if (pronounOnSecond)
    lines.push_back(FormatPattern(Text((key + "2").c_str()), {sender ? sender->GetPossessivePronounText() : ""}));
  else
    lines.push_back(FormatPattern(Text((key + "2").c_str()), {}));
  lines.push_back(FormatPattern(Text((key + "3").c_str()), {}));
  lines.push_back(FormatPattern(Text((key + "4").c_str()), {AnswerDateText()}));
}

std::string CRealmRequest::RecipientAndDateInfo(const char* key) const {
  return FormatPattern(Text(key), {NameOf(RecipientRuler()), AnswerDateText()});
}

// --- Pledge of allegiance ---

void CPledgeAllegianceRequest::OnAnswer(uint32_t answer) {
  CCountry* sender = GetSender();
  if (!sender) return;
  sender->AddToRulerScore(CScoreIncome(CScoreIncome::Negotiations, CCountry::GetPledgeAllegianceCost().Negated()));
  CCharacter* s = SenderRuler();
  CCharacter* r = RecipientRuler();
  // A liege that stands below the new vassal would close a liege loop: that counts as a refusal.
  if (answer != 1 || !s || !r || StandsAtOrBelow(*r, *s)) return;
  PostLiegeClaims(*s);
  s->SetLiege(r);
  s->SetLoyalty(1.0f);
}

void CPledgeAllegianceRequest::AskRecipient(CAICountry& country) { country.AnswerPledgeAllegiance(*this); }

std::string CPledgeAllegianceRequest::GetCurrentInfo() const { return RecipientAndDateInfo("PLEDGE_CURR_INFO"); }

void CPledgeAllegianceRequest::ShowAnswerMessage(uint32_t answer) const {
  TellLocal(answer == 1 ? MessagePledgeAccepted : MessagePledgeDeclined, NameOf(RecipientRuler()),
            NameOf(SenderRuler()));
}

void CPledgeAllegianceRequest::GetExplanation(std::vector<std::string>& lines) const {
  ExplainInFive("PLEDGEALLEGIENCE_", false, lines);
}

// --- Offer of vassalization ---

void COfferVassalizationRequest::OnAnswer(uint32_t answer) {
  CCountry* sender = GetSender();
  CCharacter* s = SenderRuler();
  CCharacter* r = RecipientRuler();
  if (answer != 1 || !sender || !s || !r || StandsAtOrBelow(*s, *r)) return;
  float worth = 0.0f;
  for (auto it = r->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CTitle* title = it.GetElement();
    if (title->GetTier() && title->GetTier()->IsCounty()) AddBadboy(*sender, CountyBadboy);
    worth += title->GetPrestigeValue();
  }
  sender->AddToRulerScore(CScoreIncome(CScoreIncome::Negotiations, CScoreTriple(0.0f, 0.5f * worth, 0.0f)));
  PostLiegeClaims(*r);
  r->SetLoyalty(1.0f);
  r->SetLiege(s);
}

void COfferVassalizationRequest::AskRecipient(CAICountry& country) { country.AnswerVassalization(*this); }

std::string COfferVassalizationRequest::GetCurrentInfo() const { return RecipientAndDateInfo("PLEDGE_VASSAL_INFO"); }

void COfferVassalizationRequest::ShowAnswerMessage(uint32_t answer) const {
  TellLocal(answer == 1 ? MessageVassalizationAccepted : MessageVassalizationDeclined, NameOf(RecipientRuler()),
            NameOf(SenderRuler()));
}

void COfferVassalizationRequest::GetExplanation(std::vector<std::string>& lines) const {
  ExplainInFive("OFFERVASSALIZATION_", true, lines);
}

// --- Calling up a vassal's host ---

void CMobilizeHostRequest::OnAnswer(uint32_t answer) {
  CCountry* sender = GetSender();
  CCountry* recipient = GetRecipient();
  if (!sender || !recipient) return;
  const bool host = EventHooks().IsHostOrSinglePlayer();
  if (answer == 1) {
    if (!host) return;
    // The vassal raises troops in each demesne province he controls and that holds no division yet.
    for (uint32_t county : recipient->GetRulerDemesne()) {
      CProvince* province = GetProvince(int32_t(county));
      if (province && province->GetController() == province->GetOwner() && !province->GetDivision())
        sender->IssueMobilizeProvince(county, 1);
    }
  } else if (answer == 0) {
    CCharacter* r = recipient->GetRuler();
    if (!r) return;
    r->AddLoyalty(RefusedHostLoyalty);
    CCharacter* s = sender->GetRuler();
    if (host && s && !r->GetTitles().IsEmpty()) s->PostCreateClaim(r->GetTitles().Begin().GetElement()->GetId());
  }
}

void CMobilizeHostRequest::AskRecipient(CAICountry& country) { country.AnswerMobilizeHost(*this); }

std::string CMobilizeHostRequest::GetCurrentInfo() const { return RecipientAndDateInfo("MOBHOST_CURR_INFO"); }

void CMobilizeHostRequest::ShowAnswerMessage(uint32_t answer) const {
  TellLocal(answer == 1 ? MessageHostAccepted : MessageHostDeclined, NameOf(RecipientRuler()), NameOf(SenderRuler()));
}

void CMobilizeHostRequest::GetExplanation(std::vector<std::string>& lines) const {
  ExplainInFive("MOBHOST_", true, lines);
}

// --- Offer of alliance ---

bool COfferAllianceRequest::IsStillValid() const {
  const CCharacter* s = SenderRuler();
  const CCharacter* r = RecipientRuler();
  if (s && r &&
      (AllianceCount(*s) >= CCharacter::GetMaxAlliances() || AllianceCount(*r) > CCharacter::GetMaxAlliances()))
    return false;
  return IsValid();
}

void COfferAllianceRequest::OnAnswer(uint32_t answer) {
  CCharacter* s = SenderRuler();
  CCharacter* r = RecipientRuler();
  if (answer == 1 && s && r) s->MakeAlliance(*r);
}

void COfferAllianceRequest::AskRecipient(CAICountry& country) { country.AnswerAlliance(*this); }

std::string COfferAllianceRequest::GetCurrentInfo() const { return RecipientAndDateInfo("OFFERALLIANCE_CURR_INFO"); }

void COfferAllianceRequest::ShowAnswerMessage(uint32_t answer) const {
  TellLocal(answer == 1 ? MessageAllianceAccepted : MessageAllianceDeclined, NameOf(RecipientRuler()),
            NameOf(SenderRuler()));
}

void COfferAllianceRequest::GetExplanation(std::vector<std::string>& lines) const {
  ExplainInFive("OFFERALLIANCE_", false, lines);
}
