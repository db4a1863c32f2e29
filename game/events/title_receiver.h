#pragma once

#include <cstdint>

#include "core/list.h"
#include "core/object_id.h"

class CDiplomaticRequest;
class CQZEvent;

// The title receiver {2, 9}: on the host (or in single play) it passes the title commands and the
// declarations of war on to the country concerned, and keeps every pending diplomatic request, ordered
// by date (arrival order on equal dates), until its answer comes back. It owns the requests it holds.
class CTitleReceiver : public CList<CDiplomaticRequest*> {
public:
  CTitleReceiver() = default;
  // Deletes every pending request.
  ~CTitleReceiver() override;
  CTitleReceiver(const CTitleReceiver&) = delete;
  CTitleReceiver& operator=(const CTitleReceiver&) = delete;

  // Always answers 0; the event stays the caller's.
  int HandleEvent(CQZEvent& event);
  // After a tag change: every pending request names the new id in place of the old.
  void ReplaceCountry(uint32_t oldId, uint32_t newId);
  // The first pending request from the head under the handle, or null.
  CDiplomaticRequest* FindRequest(const CObjectId& id) const;

private:
  void AddRequest(CDiplomaticRequest* request);
  void Answer(const CQZEvent& event);
  void ReviewDay();
};

// The game's title receiver, made by game initialisation; null while none exists.
CTitleReceiver* GetTitleReceiver();

// Game initialisation makes the receiver (the router's slot titleReceiver) and the game's end deletes
// it with its pending requests.
void FillTitleReceiverSlots();
