#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "military/diplomatic_request.h"

struct CCharacterRequestPayload;

// REQUEST_OFFER_MARRIGE (477): a character of the sender's side is offered to one of the recipient's
// country. Both stand in the character list, first and second.
class COfferMarriageRequest : public CDiplomaticRequest {
public:
  static constexpr uint32_t EventType = 477;
  static constexpr uint32_t MessageType = 56;  // OFFERMARRIGE

  COfferMarriageRequest(uint32_t senderId, uint32_t recipientId, const CObjectId& first, const CObjectId& second);
  explicit COfferMarriageRequest(const CCharacterRequestPayload& data);

  // Both alive and still free to marry each other, and IsValid.
  bool IsStillValid() const override;
  // Accepted: the marriage, and a truce between the rulers of the two countries when they differed.
  void OnAnswer(uint32_t answer) override;
  void AskRecipient(CAICountry& country) override;
  std::string GetCurrentInfo() const override;
  void ShowAnswerMessage(uint32_t answer) const override;
  void GetExplanation(std::vector<std::string>& lines) const override;
  uint32_t GetMessageType() const override { return MessageType; }

  CCharacter* GetFirstCharacter() const;
  CCharacter* GetSecondCharacter() const;

protected:
  std::unique_ptr<CQZEvent> BuildEvent(const CObjectId& target) const override;

private:
  CObjectId first_;
  CObjectId second_;
};

// The fosterling request (478): a child of the sender's side is sent to be brought up at the recipient's
// court. The child stands in the character list.
class CSendFosterlingRequest : public CDiplomaticRequest {
public:
  static constexpr uint32_t EventType = 478;
  static constexpr uint32_t MessageType = 63;  // SENDFOSTERLING

  CSendFosterlingRequest(uint32_t senderId, uint32_t recipientId, const CObjectId& child);
  explicit CSendFosterlingRequest(const CCharacterRequestPayload& data);

  // The child alive, and IsValid.
  bool IsStillValid() const override;
  // Accepted: the child becomes a fosterling and moves to the recipient's country.
  void OnAnswer(uint32_t answer) override;
  void AskRecipient(CAICountry& country) override;
  std::string GetCurrentInfo() const override;
  void ShowAnswerMessage(uint32_t answer) const override;
  void GetExplanation(std::vector<std::string>& lines) const override;
  uint32_t GetMessageType() const override { return MessageType; }

  CCharacter* GetChild() const;

protected:
  std::unique_ptr<CQZEvent> BuildEvent(const CObjectId& target) const override;

private:
  CObjectId child_;
};
