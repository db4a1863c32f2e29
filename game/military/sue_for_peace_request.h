#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "military/diplomatic_request.h"
#include "military/peace_terms.h"

class CPeaceOfferEvent;

// Peace offered on terms: the sender's ruler is the terms' first party, the recipient's ruler the
// second. Travels as REQUEST_SUE_FOR_PEACE (479) with the whole terms; a recipient that has lost all its
// land in a war with fighting must accept.
class CSueForPeaceRequest : public CDiplomaticRequest {
public:
  static constexpr uint32_t MessageType = 72;  // SUE_FOR_PEACE

  CSueForPeaceRequest(uint32_t senderId, uint32_t recipientId, const CPeaceTerms& terms);
  // The request the event carries: its id, countries and date, and the terms read from it.
  explicit CSueForPeaceRequest(const CPeaceOfferEvent& event);

  bool MustAccept() const override;
  // Both countries exist, the sender is at war with the recipient, and IsValid.
  bool IsStillValid() const override;
  // Accepted terms make the peace.
  void OnAnswer(uint32_t answer) override;
  void AskRecipient(CAICountry& country) override;
  std::string GetCurrentInfo() const override;
  void ShowAnswerMessage(uint32_t answer) const override;
  void GetExplanation(std::vector<std::string>& lines) const override;
  uint32_t GetMessageType() const override { return MessageType; }

  const CPeaceTerms& GetTerms() const { return terms_; }

protected:
  std::unique_ptr<CQZEvent> BuildEvent(const CObjectId& target) const override;

private:
  CPeaceTerms terms_;
};

// The request a request event makes, or null: for another type, for a REQUEST_GRAND_MOBILIZATION (474),
// for a record shorter than its kind's, for a suit of terms not read whole, for a title demand naming no
// title, and for a request that is not valid.
std::unique_ptr<CDiplomaticRequest> CreateDiplomaticRequest(CQZEvent& event);

// CountryHooks().createDiplomaticRequest: the title receiver and the country dispatch make requests.
void FillDiplomaticRequestSlots();
