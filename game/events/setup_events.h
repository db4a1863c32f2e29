#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/wire_event.h"

struct CCountryChoicePayload {
  CEventHeader header;
  uint32_t player;   // the session player id
  int32_t country;   // -1: none
  uint8_t fromHost;  // 1 when the sending machine executes commands itself
  uint8_t padding[3];
};

// A player's country during the game's set-up (APPMSG_COUNTRY).
class CCountryChoiceEvent
    : public CWireEvent<CCountryChoicePayload, 3, 32, FieldAt<&CCountryChoicePayload::player, 20>,
                        FieldAt<&CCountryChoicePayload::country, 24>, FieldAt<&CCountryChoicePayload::fromHost, 28>> {
public:
  CCountryChoiceEvent(uint32_t player, int32_t country, bool fromHost);
  explicit CCountryChoiceEvent(const CReceivedRecord& received) : CWireEvent(received) {}
};

struct COptionsPayload {
  CEventHeader header;
  // The settings record's last nine words, from the AI aggressiveness on, in record order.
  uint32_t words[9];
};

// The host's game options (APPSET_OPTIONS).
class COptionsEvent : public CWireEvent<COptionsPayload, 6, 56, FieldAt<&COptionsPayload::words, 20>> {
public:
  static constexpr int AiAggressiveness = 0, Difficulty = 1, GameSpeed = 2;

  explicit COptionsEvent(const uint32_t (&words)[9]);
  explicit COptionsEvent(const CReceivedRecord& received) : CWireEvent(received) {}
};

struct CPlayerDataPayload {
  CEventHeader header;
  uint32_t index;  // the record's place in the session's table
  uint32_t id;     // the session player id
  uint32_t reserved;
  char name[64];  // NUL-terminated
  uint32_t enumFlags;
  int32_t country;
  int32_t playerCount;  // the sender's
};

// One record of the session's player table as the host sends it (_CQZEVT_PLAYER_DATA_).
class CPlayerDataEvent
    : public CWireEvent<CPlayerDataPayload, 8, 108, FieldAt<&CPlayerDataPayload::name, 32>,
                        FieldAt<&CPlayerDataPayload::enumFlags, 96>, FieldAt<&CPlayerDataPayload::playerCount, 104>> {
public:
  CPlayerDataEvent() : CWireEvent(std::in_place, Type, BroadcastObjectId) {}
  explicit CPlayerDataEvent(const CReceivedRecord& received) : CWireEvent(received) {}
};
