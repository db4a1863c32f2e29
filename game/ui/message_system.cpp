/*
 * Turns a message type and a few texts into a dated log line and, for types that ask for it, a box
 * on the screen. The numbered senders sort their texts into log and box arguments and call Send,
 * which has Compose fetch the wording, fills it in and passes the result to ShowAs. ShowAs either
 * opens a pop-up or adds to the message log. The fill functions at the end put these senders into
 * the hook tables of characters, countries, combat and units, so game code reaches them through
 * those hooks.
 */
#include "ui/message_system.h"
#include "ui/paged_event_window.h"

#include <cstdio>

#include "app/game_date.h"
#include "character/character_hooks.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "gfx/control.h"
#include "gfx/screen_root.h"
#include "map/province.h"
#include "military/combat_hooks.h"
#include "military/unit.h"
#include "military/unit_hooks.h"
#include "ui/main_interface.h"
#include "ui/message_log.h"
#include "ui/message_popups.h"
#include "ui/message_types.h"

namespace {

constexpr const char* MasterCallKey = "MESS_MASTERCALL1";

// Text keys are built from the type's key and a suffix: ARMYARRIVE with _LOG looks up
// ARMYARRIVE_LOG.
std::string KeyText(const char* key, const char* suffix) {
  const std::string name = std::string(key) + suffix;
  return TextDatabase().GetText(name.c_str());
}

void Cut(std::string& text, size_t limit) {
  // The test matters: resize on a shorter text would pad it with null characters.
  if (text.size() > limit) text.resize(limit);
}

}  // namespace

// Without a main interface the text keeps its %t marks.
void ExpandMasterCall(std::string& text) {
  if (GetMainInterface()) ExpandMasterCall(text, TextDatabase().GetText(MasterCallKey));
}

// Replaces each %t in one pass from left to right: "Yes, %t!" with the address "Sire" becomes
// "Yes, Sire!". The search resumes in the source text after the mark, so a %t inside the address
// is not expanded again. A null address simply removes the marks.
void ExpandMasterCall(std::string& text, const char* address) {
  if (!address) address = "";
  std::string out;
  size_t from = 0;
  for (size_t at = text.find("%t"); at != std::string::npos; at = text.find("%t", from)) {
    out.append(text, from, at - from);
    out += address;
    from = at + 2;
    // Once the limit is reached, the remaining text is appended unexpanded but falls wholly beyond
    // the cut below, so no raw mark survives.
    if (out.size() >= CMessageSystem::TextLimit) break;
  }
  // from is at least 2 after any match, so 0 means that no mark was found; the text is then left
  // as it is, uncut.
  if (from == 0) return;
  if (from < text.size()) out.append(text, from, std::string::npos);
  Cut(out, CMessageSystem::TextLimit);
  text = std::move(out);
}

// Answers false, with out untouched, for an unknown type or one whose log2 is zero. asLog forces
// the short log wording even on a type that has a box.
bool CMessageSystem::Compose(uint32_t type, std::string& out, bool asLog) {
  const CMessageType* record = MessageType(type);
  if (!record || !record->log2) return false;
  if (record->box2 && !asLog) {
    out = KeyText(record->key, "_HEADER");
    out += ';';
    out += KeyText(record->key, "_1");
    for (const char* suffix : {"_2", "_3", "_4", "_5", "_6"}) {
      const std::string more = KeyText(record->key, suffix);
      // The first empty part ends the box text. With _2 filled and _3 empty the result is
      // header;_1;_2, and _4 is not looked up.
      if (more.empty()) break;
      out += ';';
      out += more;
    }
  } else {
    out = KeyText(record->key, "_LOG");
  }
  Cut(out, TextLimit);
  // Runs on the pattern, before Send puts the arguments in, so the arguments themselves are not
  // searched for %t.
  ExpandMasterCall(out);
  return true;
}

// Answers 0 when the type is unknown or switched off. shown is written only when a box is really
// made, so a caller that reads it must clear it first.
int CMessageSystem::Send(uint32_t type, uint32_t country, int32_t province, bool fillLog,
                         std::initializer_list<CFormatArg> logArgs, std::initializer_list<CFormatArg> boxArgs,
                         CWindow** shown) {
  std::string pattern;
  if (!Compose(type, pattern, true)) return 0;
  // Without fillLog the log wording is used exactly as stored, with no formatting pass over it.
  std::string logText = fillLog ? FormatPattern(pattern.c_str(), logArgs) : pattern;
  Cut(logText, TextLimit);
  if (!MessageType(type)->box2) return ShowAs(type, country, logText, province, false);
  // The line first, in the short wording; then the box in the long one.
  ShowAs(type, country, logText, province, false);
  // The answer needs no check, as the same type passed Compose above; the pattern is overwritten
  // with the long wording.
  Compose(type, pattern, false);
  std::string boxText = FormatPattern(pattern.c_str(), boxArgs);
  Cut(boxText, TextLimit);
  return ShowAs(type, country, boxText, province, true, shown);
}

// Takes a finished text and sends it to the box or to the log, not to both as Send does for a type
// with a box.
int CMessageSystem::Show(uint32_t type, uint32_t country, const std::string& text, int32_t province) {
  const CMessageType* record = MessageType(type);
  if (!record || !record->log2) return 0;
  return ShowAs(type, country, text, province, record->box2 != 0);
}

int CMessageSystem::ShowAs(uint32_t type, uint32_t country, const std::string& text, int32_t province, bool box,
                          CWindow** shown) {
  const CMessageType* record = MessageType(type);
  if (!record) return 0;
  if (box) {
    // Comes before the root test, so the sound is played even when no box can be shown.
    PlayInterfaceSound(AttentionSound);
    // Boxes live in the screen root's window group; without one there is nowhere to show them.
    if (!GetScreenRoot()) return 1;
    const std::string first = KeyText(record->key, "_BTN1");
    if (record->kind == MessageKind::OneButton) {
      auto* popup = new CMessagePopup(country, type);  // the screen root's window group owns it
      // The texts go in before Init, because Init lays out the window around them.
      popup->SetColumnTexts(text.c_str());
      popup->Init(first.c_str());
      if (shown) *shown = popup;
    } else if (record->kind == MessageKind::GoTo) {
      auto* popup = new CMessageGotoPopup(country, type);
      popup->SetColumnTexts(text.c_str());
      popup->Init(first.c_str(), KeyText(record->key, "_BTN2").c_str(), province);
      if (shown) *shown = popup;
    }
    // A kind that is neither OneButton nor GoTo opens no window here, yet still answers 1.
    return 1;
  }
  char date[128];
  FormatGameDate(date, sizeof date, EventHooks().Today());
  std::string line = std::string(date) + " : " + text;
  // The date and separator count towards the limit: a date of 14 characters leaves LineLimit less
  // 17 for the text.
  Cut(line, LineLimit);
  // Without a message log the line is dropped and the answer is still 1.
  if (CMessageLog* log = GetMessageLog()) {
    auto entry = std::make_unique<CMessageLogEntry>(line.c_str());
    entry->firstTarget = province;
    log->AddEntry(std::move(entry), int32_t(type));
  }
  return 1;
}

// The log line takes no arguments here; only the box wording receives the text.
int CMessageSystem::SendText(uint32_t type, uint32_t country, const char* a) {
  return Send(type, country, NoProvince, false, {}, {a});
}

// As in the other numbered senders, a goes to the box alone and the log wording starts from b. The
// log therefore gets one argument fewer than the box.
int CMessageSystem::Send1(uint32_t type, uint32_t country, const char* a, const char* b) {
  return Send(type, country, NoProvince, true, {b}, {a, b});
}

int CMessageSystem::Send2(uint32_t type, uint32_t country, const char* a, const char* b, const char* c) {
  return Send(type, country, NoProvince, true, {b, c}, {a, b, c});
}

int CMessageSystem::Send2(uint32_t type, uint32_t country, const char* a, const char* b, const char* c,
                          CWindow** box) {
  // Cleared first because Send leaves it alone when no box is made, for instance when the type
  // only logs.
  if (box) *box = nullptr;
  return Send(type, country, NoProvince, true, {b, c}, {a, b, c}, box);
}

int CMessageSystem::Send3(uint32_t type, uint32_t country, const char* a, const char* b, const char* c, const char* d) {
  return Send(type, country, NoProvince, true, {b, c, d}, {a, b, c, d});
}

int CMessageSystem::Send5(uint32_t type, uint32_t country, const char* a, const char* b, const char* c, const char* d,
                          const char* e, const char* f) {
  return Send(type, country, NoProvince, true, {b, c, d, e, f}, {a, b, c, d, e, f});
}

int CMessageSystem::Send1Goto(uint32_t type, uint32_t country, const char* a, const char* b, int32_t province) {
  return Send(type, country, province, true, {b}, {a, b});
}

int CMessageSystem::Send2Goto(uint32_t type, uint32_t country, const char* a, const char* b, const char* c,
                              int32_t province) {
  constexpr uint32_t TheySlewCommander = 23;  // THEYSLCOM names the country before the commander
  constexpr uint32_t PagedKind = 3;            // shown as a scroll of pages rather than composed
  // A type of this kind bypasses Send, so log2 and box2 are not consulted here and Compose is not
  // called.
  if (const CMessageType* record = MessageType(type); record && record->kind == PagedKind) {
    new CPagedEventWindow(a ? a : "", b ? b : "", c ? c : "", province);
    return 1;
  }
  // Only the log arguments change places, to c then b; the box still receives a, b, c.
  if (type == TheySlewCommander) return Send(type, country, province, true, {c, b}, {a, b, c});
  return Send(type, country, province, true, {b, c}, {a, b, c});
}

int CMessageSystem::Send3Goto(uint32_t type, uint32_t country, const char* a, const char* b, const char* c,
                              const char* d, int32_t province) {
  return Send(type, country, province, true, {b, c, d}, {a, b, c, d});
}

int CMessageSystem::Send4Goto(uint32_t type, uint32_t country, const char* a, const char* b, const char* c,
                              const char* d, const char* e, int32_t province) {
  return Send(type, country, province, true, {b, c, d, e}, {a, b, c, d, e});
}

// --- The senders of the types ---

namespace {

using S = MessageSender;
// Indexed by type number, eight to a row: the third row begins at type 16, so type 18 uses
// Send4Goto. S::None makes SendHandlerMessage choose a sender by the texts it was given; other
// code may still send such a type directly, as the hook for type 19 does.
constexpr MessageSender Senders[CMessageType::Count] = {
    S::Send2,     S::Send1Goto, S::None,      S::None,      S::None,      S::Send2Goto, S::Send3,     S::Send2,
    S::None,      S::Send3Goto, S::Send3Goto, S::Send3Goto, S::Send2Goto, S::None,      S::Send2,     S::Send2,
    S::Send2Goto, S::Send1Goto, S::Send4Goto, S::None,      S::Send1Goto, S::Send2Goto, S::Send1Goto, S::Send2Goto,
    S::None,      S::None,      S::None,      S::Send3,     S::None,      S::None,      S::Send2,     S::Send2,
    S::Send2,     S::Send5,     S::Send5,     S::Send5,     S::Send1,     S::Send1,     S::Send2,     S::Send2,
    S::Send2,     S::Send2Goto, S::None,      S::Send2,     S::None,      S::None,      S::Send2,     S::None,
    S::None,      S::None,      S::Send2,     S::None,      S::None,      S::Send2,     S::None,      S::None,
    S::None,      S::Send3,     S::Send3,     S::Send3,     S::Send3,     S::Send3,     S::Send3,     S::None,
    S::Send2,     S::Send2,     S::Send2,     S::Send2,     S::Send2,     S::Send2,     S::None,      S::None,
    S::None,      S::Send2,     S::Send2,     S::None,      S::Send2,     S::Send2,     S::None,      S::Send2,
    S::Send2,     S::Send2,     S::None,      S::Send3,     S::Send2,     S::None,      S::Send3,     S::Send2,
    S::None,      S::Send3,     S::Send2,     S::Send2,     S::Send1,     S::Send2Goto, S::Send2,     S::None,
    S::Send3,     S::Send2,     S::Send2,     S::Send1,     S::Text,      S::Text,      S::Text,
};

const char* Given(const char* text) { return text ? text : ""; }

const char* ProvinceName(int32_t id) {
  // Ids of zero or below are not looked up and give an empty name, as does an id without a
  // province.
  const CProvince* province = id > 0 ? GetProvince(id) : nullptr;
  return province ? province->GetName() : "";
}

// Gives 0 while no localCountry hook is set.
uint32_t LocalCountry() { return EventHooks().localCountry ? EventHooks().localCountry() : 0; }

// A handler's message: by the type's sender, or, for a type without one, by the texts given.
void SendHandlerMessage(uint32_t type, uint32_t country, const char* a, const char* b, const char* c, const char* d,
                        uint32_t gotoProvince) {
  // Handlers use 0 for no province, while the senders expect NoProvince.
  const int32_t province = gotoProvince == 0 ? CMessageSystem::NoProvince : int32_t(gotoProvince);
  a = Given(a);
  MessageSender sender = SenderOf(type);
  if (sender == S::None) {
    // Counts the texts up to the first null, so it must run before the nulls become empty strings
    // below. With b and c given and d null the count is 2, which picks Send2, or Send2Goto when
    // there is a province.
    const int texts = !b ? 0 : !c ? 1 : !d ? 2 : 3;
    constexpr MessageSender plain[] = {S::Text, S::Send1, S::Send2, S::Send3};
    constexpr MessageSender going[] = {S::Text, S::Send1Goto, S::Send2Goto, S::Send3Goto};
    sender = gotoProvince != 0 ? going[texts] : plain[texts];
  }
  b = Given(b), c = Given(c), d = Given(d);
  switch (sender) {
    case S::Text:
      CMessageSystem::SendText(type, country, a);
      break;
    case S::Send1:
      CMessageSystem::Send1(type, country, a, b);
      break;
    case S::Send2:
      CMessageSystem::Send2(type, country, a, b, c);
      break;
    case S::Send3:
      CMessageSystem::Send3(type, country, a, b, c, d);
      break;
    case S::Send5:
      // A handler supplies at most four texts, so the last two arguments of this sender are empty.
      CMessageSystem::Send5(type, country, a, b, c, d, "", "");
      break;
    case S::Send1Goto:
      CMessageSystem::Send1Goto(type, country, a, b, province);
      break;
    case S::Send2Goto:
      CMessageSystem::Send2Goto(type, country, a, b, c, province);
      break;
    case S::Send3Goto:
      CMessageSystem::Send3Goto(type, country, a, b, c, d, province);
      break;
    case S::Send4Goto:
      CMessageSystem::Send4Goto(type, country, a, b, c, d, "", province);
      break;
    case S::None:
      break;
  }
}

}  // namespace

// A type beyond the table counts as one without a sender.
MessageSender SenderOf(uint32_t type) { return type < CMessageType::Count ? Senders[type] : S::None; }

// The counts follow the numeric order of MessageSender and must change with it. Send5 takes a to f
// and so counts 6.
int MessageBoxArgumentCount(MessageSender sender) {
  constexpr int counts[] = {0, 1, 2, 3, 4, 6, 2, 3, 4, 5};
  return counts[size_t(sender)];
}

// One fewer than the box, because the first text is left out of the log: Send3 has 4 for the box
// and 3 for the log. SendText leaves its log line unfilled, hence 0.
int MessageLogArgumentCount(MessageSender sender) {
  return sender == S::None || sender == S::Text ? 0 : MessageBoxArgumentCount(sender) - 1;
}

void FillMessageSlots() {
  FillMessageSystemSlots();
  FillMessageLogSlots();
  FillMessagePopupSlots();
}

// The character and combat hooks turn null texts into empty ones, as the numbered senders pass on
// what they get. SendHandlerMessage does this itself and is plugged in directly.
void FillMessageSystemSlots() {
  CCharacterHooks& characters = CharacterHooks();
  characters.sendMessage1 = [](uint32_t type, uint32_t country, const char* a, const char* b) {
    CMessageSystem::Send1(type, country, Given(a), Given(b));
  };
  characters.sendMessage2 = [](uint32_t type, uint32_t country, const char* a, const char* b, const char* c) {
    CMessageSystem::Send2(type, country, Given(a), Given(b), Given(c));
  };
  characters.sendMessage3 = [](uint32_t type, uint32_t country, const char* a, const char* b, const char* c,
                               const char* d) {
    CMessageSystem::Send3(type, country, Given(a), Given(b), Given(c), Given(d));
  };
  characters.sendMessage5 = [](uint32_t type, uint32_t country, const char* a, const char* b, const char* c,
                               const char* d, const char* e, const char* f) {
    CMessageSystem::Send5(type, country, Given(a), Given(b), Given(c), Given(d), Given(e), Given(f));
  };
  CountryHandlerHooks().sendMessage = SendHandlerMessage;
  CCombatHooks& combat = CombatHooks();
  combat.send1Goto = [](int32_t type, uint32_t country, const char* a, const char* b, uint32_t target) {
    CMessageSystem::Send1Goto(uint32_t(type), country, Given(a), Given(b), int32_t(target));
  };
  combat.send2Goto = [](int32_t type, uint32_t country, const char* a, const char* b, const char* c, uint32_t target) {
    CMessageSystem::Send2Goto(uint32_t(type), country, Given(a), Given(b), Given(c), int32_t(target));
  };
  UnitHooks().unitArrived = [](CProvince* province, CUnit* unit) {
    constexpr uint32_t ArmyArrived = 21;  // ARMYARRIVE
    if (!province || !unit) return;
    // The arrival is reported to the local country. The first text is empty, so the log wording
    // receives the province name and then the unit name.
    CMessageSystem::Send2Goto(ArmyArrived, LocalCountry(), "", province->GetName(), unit->GetName(),
                              int32_t(province->GetId()));
  };
  CountryHooks().armyDestroyed = [](uint32_t country, uint32_t province) {
    constexpr uint32_t ArmyDestroyed = 19;  // ARMYDESTROY
    // The sender is named outright because type 19 has none in the table. For province 0 the name
    // is empty and the target is NoProvince.
    CMessageSystem::Send1Goto(ArmyDestroyed, country, "", ProvinceName(int32_t(province)),
                              province == 0 ? CMessageSystem::NoProvince : int32_t(province));
  };
}
