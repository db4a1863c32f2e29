#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

struct CCountryChoicePayload {
  CEventHeader header;
  uint32_t player;   // the session player id
  int32_t country;   // -1: none
  uint8_t fromHost;  // 1 when the sending machine executes commands itself
  uint8_t padding[3];
};
static_assert(sizeof(CCountryChoicePayload) == 32);
static_assert(offsetof(CCountryChoicePayload, player) == 20);
static_assert(offsetof(CCountryChoicePayload, country) == 24);
static_assert(offsetof(CCountryChoicePayload, fromHost) == 28);

// A player's country during the game's set-up (APPMSG_COUNTRY).
class CCountryChoiceEvent : public CTypedEvent<CCountryChoicePayload> {
public:
  static constexpr uint32_t Type = 3;

  CCountryChoiceEvent(uint32_t player, int32_t country, bool fromHost);
  explicit CCountryChoiceEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

struct COptionsPayload {
  CEventHeader header;
  // The settings record's last nine words, from the AI aggressiveness on, in record order.
  uint32_t words[9];
};
static_assert(sizeof(COptionsPayload) == 56);
static_assert(offsetof(COptionsPayload, words) == 20);

// The host's game options (APPSET_OPTIONS).
class COptionsEvent : public CTypedEvent<COptionsPayload> {
public:
  static constexpr uint32_t Type = 6;
  static constexpr int AiAggressiveness = 0, Difficulty = 1, GameSpeed = 2;

  explicit COptionsEvent(const uint32_t (&words)[9]);
  explicit COptionsEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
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
static_assert(sizeof(CPlayerDataPayload) == 108);
static_assert(offsetof(CPlayerDataPayload, name) == 32);
static_assert(offsetof(CPlayerDataPayload, enumFlags) == 96);
static_assert(offsetof(CPlayerDataPayload, playerCount) == 104);

// One record of the session's player table as the host sends it (_CQZEVT_PLAYER_DATA_).
class CPlayerDataEvent : public CTypedEvent<CPlayerDataPayload> {
public:
  static constexpr uint32_t Type = 8;

  CPlayerDataEvent() : CTypedEvent(Type, BroadcastObjectId) {}
  explicit CPlayerDataEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};
