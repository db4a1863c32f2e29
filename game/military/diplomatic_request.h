#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/list.h"
#include "core/object_id.h"

class CAICountry;
class CCharacter;
class CCountry;
class CQZEvent;

// A diplomatic request between two countries (REQUEST_MOBILIZE_HOST to REQUEST_OFFER_ALLIANCE). The
// title receiver keeps the pending ones on the host, every machine's sender country keeps a copy until
// the answer comes back, and each kind derives from this base. Elsewhere the operations are known as
// SendToHost (Send), BroadcastToRecipient (Deliver), Apply (OnAnswer) and BroadcastResponse
// (ForwardResponse).
class CDiplomaticRequest {
public:
  // A request of no countries, with no handle. Counted among the open requests like every other.
  CDiplomaticRequest();
  // A new request from the sender to the recipient (country ids): a new run-time handle, dated today.
  CDiplomaticRequest(uint32_t senderId, uint32_t recipientId);
  virtual ~CDiplomaticRequest();
  CDiplomaticRequest(const CDiplomaticRequest&) = delete;
  CDiplomaticRequest& operator=(const CDiplomaticRequest&) = delete;

  // The sending country, or null when it names none or it no longer lives.
  virtual CCountry* GetSender() const;
  virtual CCountry* GetRecipient() const;
  // The request's own handle, which the answer (RESPONSE) carries.
  virtual CObjectId GetId() const { return id_; }
  // Sender and recipient both exist and are real countries.
  virtual bool IsValid() const;
  // The recipient has no choice: the request is accepted on arrival. Only a suit for peace can be.
  virtual bool MustAccept() const { return false; }
  // IsValid and the kind's own conditions (a suit for peace needs the war, ...).
  virtual bool IsStillValid() const { return IsValid(); }
  // The answer given when the request lapses or can no longer stand: 0, a refusal, for most kinds.
  virtual uint32_t GetDefaultAnswer() const { return 0; }
  // Carries out the recipient's answer.
  virtual void OnAnswer(uint32_t) {}
  // A computer-played recipient weighs the request: each kind calls the country's answer of its kind,
  // which sends the answer. The base asks nothing.
  virtual void AskRecipient(CAICountry&) {}
  // After a tag change: the old id becomes the new one in the sender and recipient fields.
  virtual void ReplaceCountry(uint32_t oldId, uint32_t newId);
  // The day by which the recipient answers: the request's date plus the recipient's delay against the
  // sender (GetDiplomacyScoreVersus), in days; the request's own date when either country is gone.
  virtual CDate GetAnswerDate() const;
  // What the sender's actions window shows in place of its list while the request waits for its answer;
  // the kinds say what they ask. Nothing here.
  virtual std::string GetCurrentInfo() const { return ""; }
  // The local player hears of the answer. Nothing here.
  virtual void ShowAnswerMessage(uint32_t) const {}
  // The lines of the answer window, one text each, appended. None here.
  virtual void GetExplanation(std::vector<std::string>&) const {}
  // The message type whose box presents the request to its recipient; 0 here.
  virtual uint32_t GetMessageType() const { return 0; }

  // Posts the request event of its kind to the title receiver {2, 9} with SendEvent.
  virtual void Send();
  // Posts the request event again, addressed to the recipient country, with BroadcastEvent, so that
  // every machine's recipient hears of it.
  virtual void Deliver();

  uint32_t GetSenderId() const { return senderId_; }
  uint32_t GetRecipientId() const { return recipientId_; }
  const CDate& GetDate() const { return date_; }
  void SetDate(const CDate& date) { date_ = date; }
  // RESPONSE {handle, answer} to the title receiver with SendEvent.
  void SendResponse(uint32_t answer) const;
  // RESPONSE {handle, answer} to the sending country with BroadcastEvent.
  void ForwardResponse(uint32_t answer) const;
  // REQUESTSENT to the local player: the recipient's ruler and the answer date.
  void AnnounceSent() const;
  // To whom an answer concerns the local player's country: 0 a party, 1 the realm of a party, 2 other.
  uint32_t GetAudience() const;
  // The characters shown with the request (the answer window's portraits).
  const CList<CObjectId>& GetCharacters() const { return characters_; }

  // The requests that exist on this machine (made and not yet deleted).
  static int32_t OpenCount();

protected:
  // A request as its event carries it: the event's handle, countries and date.
  CDiplomaticRequest(const CObjectId& id, uint32_t senderId, uint32_t recipientId, const CDate& date);

  // The kind's request event addressed to the target, its common fields filled from this request; null
  // for a request that has none (nothing is posted).
  virtual std::unique_ptr<CQZEvent> BuildEvent(const CObjectId& target) const;
  // The kinds' shared pieces: the parties' rulers (null when a country or its ruler is gone), the answer
  // date as text, a character's display name (empty for none), a language text by key, and messages
  // to the local player's country with two or three names after the empty first text.
  CCharacter* SenderRuler() const;
  CCharacter* RecipientRuler() const;
  std::string AnswerDateText() const;
  static std::string NameOf(const CCharacter* character);
  static const char* Text(const char* key);
  static void TellLocal(uint32_t type, const std::string& a, const std::string& b);
  static void TellLocal(uint32_t type, const std::string& a, const std::string& b, const std::string& c);

  CObjectId id_;
  uint32_t senderId_ = 0;
  uint32_t recipientId_ = 0;
  CDate date_;
  CList<CObjectId> characters_;
};
