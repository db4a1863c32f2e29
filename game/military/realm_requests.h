#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "military/diplomatic_request.h"

struct CRequestPayload;

// What tells the kinds of realm request apart besides their answers: the request event, the message
// types of the box and of the answers, the keys of the explanation (prefix HEADER, 1..4) and of the
// pending text, and the computer recipient's answer.
struct CRealmRequestKind {
  uint32_t eventType;
  uint32_t messageType;
  uint32_t acceptedMessage;
  uint32_t declinedMessage;
  const char* explanationPrefix;
  bool pronounOnSecondLine;  // the sender ruler's possessive pronoun fills the second line
  const char* infoKey;
  int (CAICountry::*answer)(CDiplomaticRequest&);
};

// The requests of one realm to another that carry nothing but the two countries (44-byte records).
// Each kind says what its answer does.
class CRealmRequest : public CDiplomaticRequest {
public:
  CRealmRequest(const CRealmRequestKind& kind, uint32_t senderId, uint32_t recipientId)
      : CDiplomaticRequest(senderId, recipientId), kind_(kind) {}
  // The request a received record carries: its id, countries and date.
  CRealmRequest(const CRealmRequestKind& kind, const CRequestPayload& data);

  void AskRecipient(CAICountry& country) override;
  // The kind's pending text with the recipient's ruler and the answer date.
  std::string GetCurrentInfo() const override;
  // The accepted or declined message with the recipient's ruler and the sender's.
  void ShowAnswerMessage(uint32_t answer) const override;
  // Five lines: the header, the sender's ruler, his pronoun or nothing, nothing, the answer date.
  void GetExplanation(std::vector<std::string>& lines) const override;
  uint32_t GetMessageType() const override { return kind_.messageType; }

protected:
  std::unique_ptr<CQZEvent> BuildEvent(const CObjectId& target) const override;

private:
  const CRealmRequestKind& kind_;
};

// REQUEST_PLEDGE_ALLEGIENCE (476): the sender's ruler asks to become the recipient ruler's vassal. It
// costs him 25 prestige whatever the answer; one that would close a liege loop is taken as refused.
class CPledgeAllegianceRequest : public CRealmRequest {
public:
  static const CRealmRequestKind Kind;
  CPledgeAllegianceRequest(uint32_t senderId, uint32_t recipientId) : CRealmRequest(Kind, senderId, recipientId) {}
  explicit CPledgeAllegianceRequest(const CRequestPayload& data) : CRealmRequest(Kind, data) {}
  void OnAnswer(uint32_t answer) override;
};

// REQUEST_OFFER_VASSALIZATION (475): the sender's ruler asks the recipient's ruler to become his vassal.
class COfferVassalizationRequest : public CRealmRequest {
public:
  static const CRealmRequestKind Kind;
  COfferVassalizationRequest(uint32_t senderId, uint32_t recipientId) : CRealmRequest(Kind, senderId, recipientId) {}
  explicit COfferVassalizationRequest(const CRequestPayload& data) : CRealmRequest(Kind, data) {}
  void OnAnswer(uint32_t answer) override;
};

// REQUEST_MOBILIZE_HOST (473): a liege calls on a vassal country to raise its host for him. Left
// unanswered it counts as refused.
class CMobilizeHostRequest : public CRealmRequest {
public:
  static const CRealmRequestKind Kind;
  CMobilizeHostRequest(uint32_t senderId, uint32_t recipientId) : CRealmRequest(Kind, senderId, recipientId) {}
  explicit CMobilizeHostRequest(const CRequestPayload& data) : CRealmRequest(Kind, data) {}
  void OnAnswer(uint32_t answer) override;
};

// REQUEST_OFFER_ALLIANCE (481): one ruler proposes an alliance to another.
class COfferAllianceRequest : public CRealmRequest {
public:
  static const CRealmRequestKind Kind;
  COfferAllianceRequest(uint32_t senderId, uint32_t recipientId) : CRealmRequest(Kind, senderId, recipientId) {}
  explicit COfferAllianceRequest(const CRequestPayload& data) : CRealmRequest(Kind, data) {}
  // Not while the sender holds his most alliances already, nor while the recipient holds more than his.
  bool IsStillValid() const override;
  void OnAnswer(uint32_t answer) override;
};

// The claims that the old liege of a ruler who changes liege posts, on the host, on each of his titles.
void PostLiegeClaims(const CCharacter& vassal);
// Recolours the map in its mode, refreshes the main interface and marks the map for redraw.
void RefreshAfterRealmChange();
