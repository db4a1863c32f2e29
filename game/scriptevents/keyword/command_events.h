#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/wire_event.h"

// The records the event-keyword commands become that no other part of the game builds. Each is a memory
// image that crosses the network; the sizes and offsets fail the build when they drift.

// A country switch: on (1) or off (0).
struct CSwitchPayload {
  CEventHeader header;
  uint8_t on;
  uint8_t padding[3];
};
class CSwitchEvent : public CWireEvent<CSwitchPayload, TypeGiven, 24, ArgAt<&CSwitchPayload::on, 20>> {
public:
  using CWireEvent::CWireEvent;
};

// One float after the header: a country's modifier or prestige, a province's manpower, mine or risk.
struct CFloatPayload {
  CEventHeader header;
  float value;
};
class CFloatEvent : public CWireEvent<CFloatPayload, TypeGiven, 24, ArgAt<&CFloatPayload::value, 20>> {
public:
  using CWireEvent::CWireEvent;
};

// A float and a word: victory points, money, a research modifier, an indexed modifier.
struct CFloatWordPayload {
  CEventHeader header;
  float value;
  uint32_t word;
};
class CFloatWordEvent : public CWireEvent<CFloatWordPayload, TypeGiven, 28, ArgAt<&CFloatWordPayload::value, 20>,
                                          ArgAt<&CFloatWordPayload::word, 24>> {
public:
  using CWireEvent::CWireEvent;
};

// A word and a float: a province's infrastructure or forts, an event's chance.
struct CWordFloatPayload {
  CEventHeader header;
  uint32_t word;
  float value;
};
class CWordFloatEvent : public CWireEvent<CWordFloatPayload, TypeGiven, 28, ArgAt<&CWordFloatPayload::word, 20>,
                                          ArgAt<&CWordFloatPayload::value, 24>> {
public:
  using CWireEvent::CWireEvent;
};

// Two words: a province and its key points; or a word and a flag byte in the low byte of the second.
struct CWordPairPayload {
  CEventHeader header;
  uint32_t first;
  uint32_t second;
};
class CWordPairEvent : public CWireEvent<CWordPairPayload, TypeGiven, 28, ArgAt<&CWordPairPayload::first, 20>,
                                         ArgAt<&CWordPairPayload::second, 24>> {
public:
  using CWireEvent::CWireEvent;
};

// A value of a unit type or of its extra values: the value, the unit word and the value's index.
struct CUnitValuePayload {
  CEventHeader header;
  float value;
  uint32_t unitWord;
  uint32_t index;
};
class CUnitValueEvent
    : public CWireEvent<CUnitValuePayload, TypeGiven, 32, ArgAt<&CUnitValuePayload::value, 20>,
                        ArgAt<&CUnitValuePayload::unitWord, 24>, ArgAt<&CUnitValuePayload::index, 28>> {
public:
  using CWireEvent::CWireEvent;
};

// A province changing hands: the province and the character who took it (here always the null handle).
struct CProvinceHandPayload {
  CEventHeader header;
  uint32_t province;
  CObjectId character;
};
class CProvinceHandEvent
    : public CWireEvent<CProvinceHandPayload, TypeGiven, 32, ArgAt<&CProvinceHandPayload::province, 20>,
                        FieldAt<&CProvinceHandPayload::character, 24>> {
public:
  using CWireEvent::CWireEvent;
};

// CHANGE_MODIFIER: a value and the date it lasts until, counted from the zero date.
struct CModifierPayload {
  CEventHeader header;
  uint32_t value;
  CPayloadDate until;
};
class CModifierEvent : public CWireEvent<CModifierPayload, TypeGiven, 32, ArgAt<&CModifierPayload::value, 20>,
                                         ArgAt<&CModifierPayload::until, 24>> {
public:
  using CWireEvent::CWireEvent;
};

// The population records: the kinds of the which and value tokens, both numbers as floats. The last word
// once pointed at the command's text; it carries nothing (the types stay on this machine).
struct CPopulationPayload {
  CEventHeader header;
  uint32_t whichKind;
  uint32_t valueKind;
  float which;
  float value;
  uint32_t unused;
};
class CPopulationEvent
    : public CWireEvent<CPopulationPayload, TypeGiven, 40, ArgAt<&CPopulationPayload::whichKind, 20>,
                        ArgAt<&CPopulationPayload::valueKind, 24>, ArgAt<&CPopulationPayload::which, 28>,
                        ArgAt<&CPopulationPayload::value, 32>, FieldAt<&CPopulationPayload::unused, 36>> {
public:
  using CWireEvent::CWireEvent;
};
