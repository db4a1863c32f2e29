#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "military/diplomatic_request.h"

class CTitle;
struct CTitleRequestPayload;

// REQUEST_REVOKE_TITLE (480): a liege demands a title back from the ruler of a vassal country. A vassal
// who lets the answer date pass while he still holds it gives it up.
class CRevokeTitleRequest : public CDiplomaticRequest {
public:
  static constexpr uint32_t EventType = 480;
  static constexpr uint32_t MessageType = 75;  // REVOKE_TITLE

  CRevokeTitleRequest(uint32_t senderId, uint32_t recipientId, const CObjectId& title);
  explicit CRevokeTitleRequest(const CTitleRequestPayload& data);

  // Accepted while the recipient's ruler still holds the title; once another holds it, declined, so
  // that a lapse never takes the title from someone who was never asked.
  uint32_t GetDefaultAnswer() const override;
  // False once the title has a holder other than the recipient's ruler; else IsValid.
  bool IsStillValid() const override;
  void OnAnswer(uint32_t answer) override;
  void AskRecipient(CAICountry& country) override;
  std::string GetCurrentInfo() const override;
  void ShowAnswerMessage(uint32_t answer) const override;
  void GetExplanation(std::vector<std::string>& lines) const override;
  uint32_t GetMessageType() const override { return MessageType; }

  CTitle* GetTitle() const;
  const CObjectId& GetTitleHandle() const { return title_; }

protected:
  std::unique_ptr<CQZEvent> BuildEvent(const CObjectId& target) const override;

private:
  void Accept(CCharacter& s, CCharacter& r, CTitle& t);
  void Refuse(CCharacter& s, CCharacter& r, CTitle& t);
  std::string TitleText() const;

  CObjectId title_;
};
