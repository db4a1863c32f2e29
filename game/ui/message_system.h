#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

class CFormatArg;
class CWindow;

// Turns a change of the game into what the local player sees: a dated line in the message log when the
// type is switched on, and also the attention sound and a pop-up when its box flag is on. Every sender
// takes the message type and the country on whose account it is given; the first text (a) reaches only
// the box. Each answers 0 when the type is off (or outside 0..102), else 1. Main thread only.
class CMessageSystem {
public:
  static constexpr size_t TextLimit = 20480;  // composed and filled texts are cut here
  static constexpr size_t LineLimit = 1152;   // the dated log line
  static constexpr int32_t NoProvince = -1;
  static constexpr int32_t AttentionSound = 15;  // "sfx\wave\Event_Attention.wav"

  static int SendText(uint32_t type, uint32_t country, const char* a);
  static int Send1(uint32_t type, uint32_t country, const char* a, const char* b);
  static int Send2(uint32_t type, uint32_t country, const char* a, const char* b, const char* c);
  // The same; *box is the pop-up made for this very message, or null when none was shown.
  static int Send2(uint32_t type, uint32_t country, const char* a, const char* b, const char* c, CWindow** box);
  static int Send3(uint32_t type, uint32_t country, const char* a, const char* b, const char* c, const char* d);
  static int Send5(uint32_t type, uint32_t country, const char* a, const char* b, const char* c, const char* d,
                   const char* e, const char* f);
  static int Send1Goto(uint32_t type, uint32_t country, const char* a, const char* b, int32_t province);
  // Type 23 (THEYSLCOM) fills its log text with (c, b).
  static int Send2Goto(uint32_t type, uint32_t country, const char* a, const char* b, const char* c, int32_t province);
  static int Send3Goto(uint32_t type, uint32_t country, const char* a, const char* b, const char* c, const char* d,
                       int32_t province);
  static int Send4Goto(uint32_t type, uint32_t country, const char* a, const char* b, const char* c, const char* d,
                       const char* e, int32_t province);

  // The unfilled text of the type: with the box, "%s_HEADER;%s_1" and the further texts up to the first
  // empty one; without it (the box flag off, or asLog), the "%s_LOG" text. The form of address is expanded.
  // False, and out untouched, when the type is off.
  static bool Compose(uint32_t type, std::string& out, bool asLog = false);
  // A filled text by the type's current box flag: the sound and the pop-up of its kind, or the dated log
  // line that goes to the province. 0 for a type outside the table or switched off.
  static int Show(uint32_t type, uint32_t country, const std::string& text, int32_t province);

private:
  static int Send(uint32_t type, uint32_t country, int32_t province, bool fillLog,
                  std::initializer_list<CFormatArg> logArgs, std::initializer_list<CFormatArg> boxArgs,
                  CWindow** shown = nullptr);
  static int ShowAs(uint32_t type, uint32_t country, const std::string& text, int32_t province, bool box,
                    CWindow** shown = nullptr);
};

// The sender through which the game posts each type (None: the type is never posted through one).
enum class MessageSender : uint8_t {
  None,
  Text,
  Send1,
  Send2,
  Send3,
  Send5,
  Send1Goto,
  Send2Goto,
  Send3Goto,
  Send4Goto
};
MessageSender SenderOf(uint32_t type);
// How many values the sender fills into the type's box text (a included) and into its log text; the
// log text of SendText stays unfilled (0).
int MessageBoxArgumentCount(MessageSender sender);
int MessageLogArgumentCount(MessageSender sender);

// Every "%t" of the text becomes the text of "MESS_MASTERCALL1" (the form of address of the local ruler),
// in one pass: a "%t" inside that text stays. Nothing changes while no main interface exists. Cut at
// CMessageSystem::TextLimit.
void ExpandMasterCall(std::string& text);
// The same with the form of address given, whether a game runs or not.
void ExpandMasterCall(std::string& text, const char* address);

// The senders into the world's message slots (characters, country handlers, combat, units, countries).
void FillMessageSystemSlots();
// The senders, the log's and the boxes' slots together; the program calls it before start-up.
void FillMessageSlots();
