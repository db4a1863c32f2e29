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
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/request_events.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/peace_terms.h"

namespace {

// Added to the badboy of a ruler's country for each county title of a ruler who becomes his vassal
// by offer.
constexpr float CountyBadboy = 0.75f;
constexpr float RefusedHostLoyalty = -0.1f;

// Keeps the value from dropping below zero, whatever the delta.
void AddBadboy(CCountry& country, float delta) { country.badboy = std::max(0.0f, country.badboy + delta); }

size_t AllianceCount(const CCharacter& c) {
  std::vector<const CCharacter*> allies;
  c.AppendRelatedParties(RelationKind::Alliance, allies);
  return allies.size();
}

}  // namespace

// Must run before SetLiege, because it reads the liege still in place; called later, it would post
// the claims for the new liege. A ruler without a liege leaves nothing to claim.
void PostLiegeClaims(const CCharacter& vassal) {
  CCharacter* liege = vassal.GetLiege();
  if (!liege || !EventHooks().IsHostOrSinglePlayer()) return;
  for (auto it = vassal.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
    liege->PostCreateClaim(it.GetElement()->GetId());
}

void RefreshAfterRealmChange() {
  ReapplyMapMode();
  // The slot may be empty, in which case the interface refresh is left out.
  if (const auto& refresh = CountryHandlerHooks().refreshView) refresh();
  CMapCamera::InvalidateMap();
}

// The values are matched by position to the fields of CRealmRequestKind, so a new field there must
// be filled at the same place in each of the four tables. The flag is false here, so the second
// line of the explanation takes no pronoun.
const CRealmRequestKind CPledgeAllegianceRequest::Kind = {_CQZEVT_REQUEST_PLEDGE_ALLEGIENCE_,
                                                          49 /* PLEDGEALLEGIENCE */,
                                                          50 /* PLAYERPLEDGEALLEGIENCEACCEPT */,
                                                          53 /* PLAYERPLEDGEALLEGIENCEDECLINE */,
                                                          "PLEDGEALLEGIENCE_",
                                                          false,
                                                          "PLEDGE_CURR_INFO",
                                                          &CAICountry::AnswerPledgeAllegiance};
const CRealmRequestKind COfferVassalizationRequest::Kind = {_CQZEVT_REQUEST_OFFER_VASSALIZATION_,
                                                            42 /* OFFERVASSALIZATION */,
                                                            43 /* PLAYEROFFERVASSALIZATIONACCEPT */,
                                                            46 /* PLAYEROFFERVASSALIZATIONDECLINE */,
                                                            "OFFERVASSALIZATION_",
                                                            true,
                                                            "PLEDGE_VASSAL_INFO",
                                                            &CAICountry::AnswerVassalization};
const CRealmRequestKind CMobilizeHostRequest::Kind = {_CQZEVT_REQUEST_MOBILIZE_HOST_,
                                                      13 /* MOBHOST */,
                                                      14 /* MOBHOSTACC */,
                                                      15 /* MOBHOSTDEC */,
                                                      "MOBHOST_",
                                                      true,
                                                      "MOBHOST_CURR_INFO",
                                                      &CAICountry::AnswerMobilizeHost};
const CRealmRequestKind COfferAllianceRequest::Kind = {
    _CQZEVT_REQUEST_OFFER_ALLIANCE_,     78 /* OFFERALLIANCE */,     79 /* PLAYEROFFERALLIANCEACCEPT */,
    80 /* PLAYEROFFERALLIANCEDECLINE */, "OFFERALLIANCE_",           false,
    "OFFERALLIANCE_CURR_INFO",           &CAICountry::AnswerAlliance};

// Takes over the id and date of the record instead of starting a fresh request. The kind is held
// by reference and must outlive the request, which the static Kind tables do.
CRealmRequest::CRealmRequest(const CRealmRequestKind& kind, const CRequestPayload& data)
    : CDiplomaticRequest(data.request, data.sender, data.recipient, data.date), kind_(kind) {}

// Sends the same four values that the constructor from a payload takes: request id, sender,
// recipient and date. The kind itself travels as the event type.
std::unique_ptr<CQZEvent> CRealmRequest::BuildEvent(const CObjectId& target) const {
  return std::make_unique<CRequestEvent>(kind_.eventType, target, GetId(), GetSenderId(), GetRecipientId(), GetDate());
}

// Calls the member function named in the kind's table on the recipient's country, so a new kind
// needs an entry there and no override here.
void CRealmRequest::AskRecipient(CAICountry& country) { (country.*kind_.answer)(*this); }

std::string CRealmRequest::GetCurrentInfo() const {
  return FormatPattern(Text(kind_.infoKey), {NameOf(RecipientRuler()), AnswerDateText()});
}

void CRealmRequest::ShowAnswerMessage(uint32_t answer) const {
  // Any answer other than 1 shows the declined message.
  TellLocal(answer == 1 ? kind_.acceptedMessage : kind_.declinedMessage, NameOf(RecipientRuler()),
            NameOf(SenderRuler()));
}

void CRealmRequest::GetExplanation(std::vector<std::string>& lines) const {
  const CCharacter* sender = SenderRuler();
  const std::string prefix = kind_.explanationPrefix;
  // The keys are joined from prefix and tail, as in MOBHOST_ and HEADER giving MOBHOST_HEADER. A
  // new kind therefore needs texts for HEADER and 1 to 4 under its prefix.
  auto text = [&](const char* tail) { return Text((prefix + tail).c_str()); };
  lines.push_back(FormatPattern(text("HEADER"), {""}));
  lines.push_back(FormatPattern(text("1"), {NameOf(sender)}));
  // The two cases differ in the number of arguments, which has to match the pattern of the text. A
  // missing sender ruler gives an empty pronoun.
  if (kind_.pronounOnSecondLine)
    lines.push_back(FormatPattern(text("2"), {sender ? sender->GetPossessivePronounText() : ""}));
  else
    lines.push_back(FormatPattern(text("2"), {}));
  lines.push_back(FormatPattern(text("3"), {}));
  lines.push_back(FormatPattern(text("4"), {AnswerDateText()}));
}

// --- Pledge of allegiance ---

void CPledgeAllegianceRequest::OnAnswer(uint32_t answer) {
  CCountry* sender = GetSender();
  if (!sender) return;
  // Booked before the answer is looked at; below the next test, a refused pledge would cost
  // nothing. The cost is negated because the score takes an income.
  sender->AddToRulerScore(CScoreIncome(CScoreIncome::Negotiations, CCountry::GetPledgeAllegianceCost().Negated()));
  CCharacter* s = SenderRuler();
  CCharacter* r = RecipientRuler();
  // A liege that stands below the new vassal would close a liege loop: that counts as a refusal.
  if (answer != 1 || !s || !r || StandsAtOrBelow(*r, *s)) return;
  // The old liege gets his claims first, while the vassal still points to him.
  PostLiegeClaims(*s);
  s->SetLiege(r);
  s->SetLoyalty(1.0f);
}

// --- Offer of vassalization ---

void COfferVassalizationRequest::OnAnswer(uint32_t answer) {
  CCountry* sender = GetSender();
  CCharacter* s = SenderRuler();
  CCharacter* r = RecipientRuler();
  // The loop test runs the other way round from the pledge: here the sender becomes the liege, so
  // he must not stand at or below the recipient.
  if (answer != 1 || !sender || !s || !r || StandsAtOrBelow(*s, *r)) return;
  float worth = 0.0f;
  for (auto it = r->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CTitle* title = it.GetElement();
    // Only counties raise badboy, while titles of any tier add to the worth. Three counties cost
    // the sender 3 * 0.75 = 2.25.
    if (title->GetTier() && title->GetTier()->IsCounty()) AddBadboy(*sender, CountyBadboy);
    worth += title->GetPrestigeValue();
  }
  // Half of the summed worth goes into the second part of the score: titles worth 10 and 20 bring
  // 15.
  sender->AddToRulerScore(CScoreIncome(CScoreIncome::Negotiations, CScoreTriple(0.0f, 0.5f * worth, 0.0f)));
  PostLiegeClaims(*r);
  r->SetLoyalty(1.0f);
  r->SetLiege(s);
}

// --- Calling up a vassal's host ---

void CMobilizeHostRequest::OnAnswer(uint32_t answer) {
  CCountry* sender = GetSender();
  CCountry* recipient = GetRecipient();
  if (!sender || !recipient) return;
  const bool host = EventHooks().IsHostOrSinglePlayer();
  if (answer == 1) {
    // The orders are issued on the host alone; elsewhere an acceptance changes nothing here.
    if (!host) return;
    // The vassal raises troops in each demesne province he controls and that holds no division yet.
    for (uint32_t county : recipient->GetRulerDemesne()) {
      CProvince* province = GetProvince(int32_t(county));
      // A province held by someone other than its owner is passed over, and so is one with a
      // division. The order is issued through the sender's country, though the province is the
      // vassal's.
      if (province && province->GetController() == province->GetOwner() && !province->GetDivision())
        sender->IssueMobilizeProvince(county, 1);
    }
  } else if (answer == 0) {
    CCharacter* r = recipient->GetRuler();
    if (!r) return;
    // The loss of loyalty is applied on each machine that handles the answer, while the claim
    // below is posted by the host alone.
    r->AddLoyalty(RefusedHostLoyalty);
    CCharacter* s = sender->GetRuler();
    // The liege gains a claim on the first title in the vassal's list, not on the rest. The test
    // for an empty list must come before the first element is read.
    if (host && s && !r->GetTitles().IsEmpty()) s->PostCreateClaim(r->GetTitles().Begin().GetElement()->GetId());
  }
}

// --- Offer of alliance ---

bool COfferAllianceRequest::IsStillValid() const {
  const CCharacter* s = SenderRuler();
  const CCharacter* r = RecipientRuler();
  // With a maximum of 3, a sender who has 3 alliances fails, while a recipient fails from 4 on. If
  // either ruler is missing the counts are skipped and IsValid decides alone.
  if (s && r &&
      (AllianceCount(*s) >= CCharacter::GetMaxAlliances() || AllianceCount(*r) > CCharacter::GetMaxAlliances()))
    return false;
  return IsValid();
}

void COfferAllianceRequest::OnAnswer(uint32_t answer) {
  CCharacter* s = SenderRuler();
  CCharacter* r = RecipientRuler();
  // One call on the sender's side covers the pair. Any other answer, or a missing ruler, leaves
  // things as they were.
  if (answer == 1 && s && r) s->MakeAlliance(*r);
}
