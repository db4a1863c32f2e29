#pragma once

#include <cstdint>

#include "core/date.h"
#include "core/object_id.h"

class CCountry;

// A diplomatic request between two countries (REQUEST_MOBILIZE_HOST to REQUEST_OFFER_ALLIANCE). The
// requests themselves come with the diplomatic requests; the country code holds them through this base.
class CDiplomaticRequest {
public:
  CDiplomaticRequest() = default;
  virtual ~CDiplomaticRequest() = default;
  CDiplomaticRequest(const CDiplomaticRequest&) = delete;
  CDiplomaticRequest& operator=(const CDiplomaticRequest&) = delete;

  // The sending country, or null when it names none or it no longer lives.
  virtual CCountry* GetSender() const = 0;
  virtual CCountry* GetRecipient() const = 0;
  // The request's own handle, which the answer (RESPONSE) carries.
  virtual CObjectId GetId() const = 0;
  // Sender and recipient both exist and are real countries.
  virtual bool IsValid() const = 0;
  // Carries out the recipient's answer.
  virtual void OnAnswer(uint32_t answer) = 0;
  // After a tag change: the old id becomes the new one in the sender and recipient fields.
  virtual void ReplaceCountry(uint32_t oldId, uint32_t newId) = 0;
  // The request's date plus the recipient's diplomacy score against the sender, in days.
  virtual CDate GetAnswerDate() const = 0;
};
