#pragma once

#include <cstdint>

class CParser;
struct CToken;

// Command types named by the engine's own rules; the conversion knows the rest by number.
namespace CommandType {
inline constexpr int32_t Revolt = 0;              // CMD_N_REVOLT
inline constexpr int32_t Vp = 16;                 // CMD_VP
inline constexpr int32_t Trigger = 15;            // CMD_TRIGGER
inline constexpr int32_t DisableEvent = 27;       // disables the event {7, which}
inline constexpr int32_t Convoy = 40;             // CMD_N_CONVOY
inline constexpr int32_t SwitchAllegiance = 45;   // CMD_SWITCH_ALLEGIANCE
inline constexpr int32_t DeleteUnit = 46;         // CMD_DELETE_UNIT
inline constexpr int32_t AiDecision = 198;        // reads its text; no which of its own
inline constexpr int32_t BuildImprovement = 200;  // CMD_BUILD_IMPROVEMENT
inline constexpr int32_t AddDivision = 201;       // CMD_ADD_DIVISION
}  // namespace CommandType

// Special "which" values as read.
namespace CommandWhich {
inline constexpr int32_t RandomTarget = -1;    // a random province or country, chosen when the event runs
inline constexpr int32_t Capital = -2;         // the event country's capital
inline constexpr int32_t LastPick = -3;        // the last random pick of the process
inline constexpr int32_t RandomProvince = -4;  // a random province, no country fallback
}  // namespace CommandWhich

// One step of an action of an event of the event-keyword engine: a command type, a which (usually a
// country, province, unit or event id) and a value. The event resolves and checks it against its current
// country before each run (CGameEvent::ResolveCommands, CGameEvent::IsCommandValid).
class CEventCommand {
public:
  static constexpr int TextSize = 256;
  static constexpr int DescriptionSize = 1024;

  CEventCommand() = default;
  virtual ~CEventCommand() = default;

  // A "command" block after its "{" up to its "}" (or the end of input); 0, or -2 after an unknown key
  // (reported).
  virtual int Read(CParser& parser);
  // The command's text into out, which holds DescriptionSize characters; empty for a type with none.
  void Describe(char* out) const;

  int32_t type = -1;
  float value = 0.0f;
  int32_t which = 0;
  uint32_t unitWord = 0;
  float readValue = 0.0f;
  int32_t readWhich = 0;
  char text[TextSize] = {};
  uint32_t typeKind = 0;
  uint32_t whichKind = 0;
  uint32_t valueKind = 0;
  uint8_t extraFlag = 0;
};

// The type of a "type" statement's word: there is no table of words, so every word is reported as
// "Illegal Command Type" and answers 16.
int32_t LookupCommandType(CParser& parser, const CToken& token);

// The last random pick of any event's resolution (initially -1), shared by the whole process.
int32_t& LastCommandPick();
