#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "military/diplomatic_request.h"

struct CRequestPayload;

// The requests of one realm to another that carry nothing but the two countries (44-byte records).
class CRealmRequest : public CDiplomaticRequest {
public:
  CRealmRequest(uint32_t type, uint32_t senderId, uint32_t recipientId)
      : CDiplomaticRequest(senderId, recipientId), type_(type) {}
  // The request a received record carries: its id, countries and date.
  CRealmRequest(uint32_t type, const CRequestPayload& data);

  uint32_t GetEventType() const { return type_; }

protected:
  std::unique_ptr<CQZEvent> BuildEvent(const CObjectId& target) const override;
  // The five lines of the answer window: header, then the keys' _1.._4 with the sender's ruler on the
  // first, his pronoun on the second when asked, and the answer date on the last.
  void ExplainInFive(const char* prefix, bool pronounOnSecond, std::vector<std::string>& lines) const;
  // The kind's *_CURR_INFO with the recipient's ruler and the answer date.
  std::string RecipientAndDateInfo(const char* key) const;

private:
  uint32_t type_;
};

// REQUEST_PLEDGE_ALLEGIENCE (476): the sender's ruler asks to become the recipient ruler's vassal. It
// costs him 25 prestige whatever the answer.
class CPledgeAllegianceRequest : public CRealmRequest {
public:
  static constexpr uint32_t EventType = 476;
  static constexpr uint32_t MessageType = 49;  // PLEDGEALLEGIENCE

  CPledgeAllegianceRequest(uint32_t senderId, uint32_t recipientId) : CRealmRequest(EventType, senderId, recipientId) {}
  explicit CPledgeAllegianceRequest(const CRequestPayload& data) : CRealmRequest(EventType, data) {}

  void OnAnswer(uint32_t answer) override;
  void AskRecipient(CAICountry& country) override;
  std::string GetCurrentInfo() const override;
  void ShowAnswerMessage(uint32_t answer) const override;
  void GetExplanation(std::vector<std::string>& lines) const override;
  uint32_t GetMessageType() const override { return MessageType; }
};

// REQUEST_OFFER_VASSALIZATION (475): the sender's ruler asks the recipient's ruler to become his vassal.
class COfferVassalizationRequest : public CRealmRequest {
public:
  static constexpr uint32_t EventType = 475;
  static constexpr uint32_t MessageType = 42;  // OFFERVASSALIZATION

  COfferVassalizationRequest(uint32_t senderId, uint32_t recipientId)
      : CRealmRequest(EventType, senderId, recipientId) {}
  explicit COfferVassalizationRequest(const CRequestPayload& data) : CRealmRequest(EventType, data) {}

  void OnAnswer(uint32_t answer) override;
  void AskRecipient(CAICountry& country) override;
  std::string GetCurrentInfo() const override;
  void ShowAnswerMessage(uint32_t answer) const override;
  void GetExplanation(std::vector<std::string>& lines) const override;
  uint32_t GetMessageType() const override { return MessageType; }
};

// REQUEST_MOBILIZE_HOST (473): a liege calls on a vassal country to raise its host for him. Left
// unanswered it counts as refused.
class CMobilizeHostRequest : public CRealmRequest {
public:
  static constexpr uint32_t EventType = 473;
  static constexpr uint32_t MessageType = 13;  // MOBHOST

  CMobilizeHostRequest(uint32_t senderId, uint32_t recipientId) : CRealmRequest(EventType, senderId, recipientId) {}
  explicit CMobilizeHostRequest(const CRequestPayload& data) : CRealmRequest(EventType, data) {}

  void OnAnswer(uint32_t answer) override;
  void AskRecipient(CAICountry& country) override;
  std::string GetCurrentInfo() const override;
  void ShowAnswerMessage(uint32_t answer) const override;
  void GetExplanation(std::vector<std::string>& lines) const override;
  uint32_t GetMessageType() const override { return MessageType; }
};

// REQUEST_OFFER_ALLIANCE (481): one ruler proposes an alliance to another.
class COfferAllianceRequest : public CRealmRequest {
public:
  static constexpr uint32_t EventType = 481;
  static constexpr uint32_t MessageType = 78;  // OFFERALLIANCE

  COfferAllianceRequest(uint32_t senderId, uint32_t recipientId) : CRealmRequest(EventType, senderId, recipientId) {}
  explicit COfferAllianceRequest(const CRequestPayload& data) : CRealmRequest(EventType, data) {}

  // Not while the sender holds his most alliances already, nor while the recipient holds more than his.
  bool IsStillValid() const override;
  void OnAnswer(uint32_t answer) override;
  void AskRecipient(CAICountry& country) override;
  std::string GetCurrentInfo() const override;
  void ShowAnswerMessage(uint32_t answer) const override;
  void GetExplanation(std::vector<std::string>& lines) const override;
  uint32_t GetMessageType() const override { return MessageType; }
};

// The claims that the old liege of a ruler who changes liege posts, on the host, on each of his titles.
void PostLiegeClaims(const CCharacter& vassal);
// Recolours the map in its mode, refreshes the main interface and marks the map for redraw.
void RefreshAfterRealmChange();
