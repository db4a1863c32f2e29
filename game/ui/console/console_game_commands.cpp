/*
 * Supplies the cheat and report commands of the console and registers them by name. A handler gets
 * the console and the whole input line, splits the line itself if it takes an argument, acts on
 * the local player's interface, the map or the countries, and prints its answer followed by an
 * empty line. The on/off cheats share one table that pairs a flag with its two messages. The
 * reports write their files under the game path and close them before the handler ends.
 */
#include "ui/console/console_game_commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_king.h"
#include "ai/ai_plan.h"
#include "app/game.h"
#include "character/character.h"
#include "core/score_triple.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/character_receiver.h"
#include "map/geography.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "platform/paths.h"
#include "scriptevents/condition.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/mean_time_to_happen.h"
#include "scriptevents/scripted_event.h"
#include "ui/character_sheet.h"
#include "ui/cheat_flags.h"
#include "ui/console.h"
#include "ui/main_interface.h"

// These stand outside the unnamed namespace so that code elsewhere can read them; the toggles
// below change them.
uint8_t NoRevoltsCheatSwitch = 0;
uint8_t NoWarCheatSwitch = 0;
uint8_t ParanoiaCheatSwitch = 0;

namespace {

// One past the last id: loops and checks here use 0 or 1 up to 1003.
constexpr int32_t ProvinceEnd = 1004;
constexpr int32_t AreaCount = 122;

// The blank-separated words of the line; the first is the command's name.
std::vector<std::string> Words(const char* line) {
  // A null line gives no words. Characters are cast to unsigned char because isspace is undefined
  // for negative values.
  std::vector<std::string> words;
  const char* p = line ? line : "";
  while (*p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    // Blanks at the end of the line leave nothing between start and p, and must not add an empty
    // word.
    if (p != start) words.emplace_back(start, p);
  }
  return words;
}

// The field count of a scan of that many words.
size_t Fields(const std::vector<std::string>& words, size_t scanned) { return std::min(words.size(), scanned); }

// The word as a decimal number, 0 when it is none; long digit runs end in a large number, never overflow.
int32_t Number(const std::string& word) {
  // Trailing text is ignored, so "12abc" gives 12 while "abc" gives 0. strtol itself stops at the
  // limits of long, and the clamp brings the result into the range of int32_t.
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 10);
  if (end == word.c_str()) return 0;
  return int32_t(std::clamp<long>(value, -1000000000L, 1000000000L));
}

void Empty(CConsole& console) { console.Print("\n"); }

// flip changes the flag and returns its new state, which picks the message. It is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct CToggle {
  const char* name;
  const char* on;
  const char* off;
  bool (*flip)();
};

uint8_t g_eureka = 0;

// Any non-zero value counts as on and becomes 0, so the flag holds just 0 or 1 afterwards.
template <class T>
bool Flip(T& flag) {
  flag = flag ? 0 : 1;
  return flag != 0;
}

const CToggle Toggles[] = {
    {"eureka", "[CHEAT ON] Polling events every day!\n", "[CHEAT OFF] Polling events with normal frequence!\n",
     [] {
       // This flag only remembers the state for the next flip; the effect comes from
       // SetEventPolling.
       const bool on = Flip(g_eureka);
       SetEventPolling(on);
       return on;
     }},
    {"paranoia", "[CHEAT ON] Verifying game state every day!\n", "[CHEAT OFF] Verifying game state turned of.\n",
     [] { return Flip(ParanoiaCheatSwitch); }},
    {"fullcontrol", "[CHEAT ON] You have now total control!\n", "[CHEAT OFF] You have lost total control!\n",
     [] { return Flip(FullControlCheatSwitch); }},
    {"showid", "[CHEAT ON] Province ID's now shown!\n", "[CHEAT OFF] Province ID's off!\n",
     [] { return Flip(ShowIdCheatSwitch); }},
    {"handsoff", "[CHEAT ON] Hand Offs!\n", "[CHEAT OFF] Hands Off!\n", [] { return Flip(HandsOffCheatSwitch); }},
    {"nofog", "[CHEAT ON] The fog of war is now gone!\n", "[CHEAT OFF] A misty fog of war suddenly appears!\n",
     [] {
       // The flag is changed first and then a fog update is requested, so that the map follows the
       // new state. Without a main interface only the flag changes.
       const bool on = Flip(NoFogCheatSwitch);
       if (CMainInterface* local = GetMainInterface()) local->RequestFogUpdate();
       return on;
     }},
    {"byzantine", "[CHEAT ON] Diplomacy and Intrigues always succeeds!\n",
     "[CHEAT OFF] Diplomacy and Intrigues is as unreliable as always!\n", [] { return Flip(IntrigueCheatSwitch); }},
    {"norevolts", "[CHEAT ON] All rebels have been defeated!\n", "[CHEAT OFF] Rebels are hiding in the closet again!\n",
     [] { return Flip(NoRevoltsCheatSwitch); }},
    {"nowar", "[CHEAT ON] The AI is a chicken and won't declare war!\n",
     "[CHEAT OFF] The AI gets courageous and may declare war again!\n", [] { return Flip(NoWarCheatSwitch); }},
};

// Null without a sheet; callers must check, as the sheet may also show nobody.
CCharacter* ShownCharacter() {
  CCharacterSheet* sheet = FindCharacterSheet();
  return sheet ? sheet->GetShownCharacter() : nullptr;
}

CCharacter* LocalRuler() {
  CMainInterface* local = GetMainInterface();
  return local ? local->GetRuler() : nullptr;
}

void Teleport(CConsole& console, const char* line) {
  const std::vector<std::string> words = Words(line);
  // Further words are ignored, since the count is capped at 2. A missing or unreadable number
  // becomes 0, which the range check turns into the usage text.
  const int32_t province = Fields(words, 2) == 2 ? Number(words[1]) : 0;
  // Negative numbers can be typed: only real province ids move anything.
  if (province <= 0 || province >= ProvinceEnd) {
    // The doubled percent sign leaves a single one in the stored line, as Print formats its
    // pattern first.
    console.Print("\n%%007Usage :  %%077teleport prov");
    Empty(console);
    return;
  }
  if (CMainInterface* local = GetMainInterface())
    if (auto* first = local->GetSelection().GetHeadNode(); first && first->element) {
      // Just the first unit of the selection is moved. Its movement is cancelled beforehand,
      // because the way it was on began from the place it now leaves.
      first->element->CancelAllMovement();
      first->element->SetInProvince(uint32_t(province));
    }
  console.Print("\n%%777Ok\n");
  Empty(console);
}

// Serves both charevent, for the character shown on the sheet, and provevent, for the selected
// province. The debug flag is on during the work so that DebugPrint lines reach the history; each
// exit goes through finish, which switches it off again.
void FireEvent(CConsole& console, const char* line, bool character) {
  console.debugFlag = 1;
  const std::vector<std::string> words = Words(line);
  auto finish = [&] {
    console.debugFlag = 0;
    Empty(console);
  };
  // The cap of 3 makes an extra word visible: unlike teleport, "charevent 5 x" gets the usage
  // text.
  if (Fields(words, 3) != 2) {
    console.Print("\n%%007Usage :  %%077event eidd)\n");
    return finish();
  }
  CCharacter* shown = character ? ShownCharacter() : nullptr;
  if (character && !shown) {
    console.Print("\nNo character selected\n");
    return finish();
  }
  const int32_t selected = CMapCamera::GetSelectedProvince();
  // A selection outside the valid ids falls back to province 0.
  const CProvince* province = GetProvince(selected >= 0 && selected < ProvinceEnd ? selected : 0);
  const CEvaluationContext context = character ? CEvaluationContext(shown) : CEvaluationContext(province);
  CEventManager* manager = GetEventManager();
  const CScriptedEvent* event = manager ? manager->FindEvent(Number(words[1])) : nullptr;
  if (!event) {
    console.Print("\nEvent not found\n");
    return finish();
  }
  // Its targets are remembered in the context; whether it holds does not matter here.
  if (const CConditionList* trigger = event->GetTrigger()) trigger->Evaluate(context);
  // p is taken as the chance per day, and the median is the number of days after which the event
  // has happened with a chance of one half: ln 0.5 / ln(1 - p). For p = 0.01 that is about 69
  // days, for 0.5 exactly one. The case p >= 1 is split off because the logarithm of 0 or less has
  // no usable value.
  const double p = event->GetChance(context, 1);
  if (p <= 0) {
    console.Print("\n Cannot happen! (trigger unsatisfied) ");
  } else {
    // A certain event happens on its first day.
    const double median = p >= 1 ? 0.0 : std::log(0.5) / std::log(1.0 - p);
    console.Print("\n dayly chance = %.5f\n mtth = %.2f days\n ", p, median);
  }
  // The event is triggered whatever the figures say, also after the "Cannot happen" line; they are
  // information for the user only.
  if (manager) manager->TriggerEvent(*event, context);
  finish();
}

// An invalid id or a province without an owner is passed over without a message.
void Revolt(CConsole& console, const char* line) {
  const std::vector<std::string> words = Words(line);
  if (Fields(words, 2) == 2) {
    const int32_t id = Number(words[1]);
    if (id >= 1 && id < ProvinceEnd)
      if (CProvince* province = GetProvince(id); province && province->GetOwner()) province->EstateRevolt(0);
  }
  Empty(console);
}

void Die(CConsole& console) {
  CCharacter* shown = ShownCharacter();
  if (!shown) {
    console.Print("\nNo character selected\n");
    Empty(console);
    return;
  }
  shown->RequestDeath();
  console.Print("[CHEAT] Killed selected character!\n");
  Empty(console);
}

// The triple's order can be read from the registrations below: gold, prestige, piety. Without a
// local ruler nothing is added.
void AddToRuler(CConsole& console, const CScoreTriple& score) {
  if (CCharacter* ruler = LocalRuler()) ruler->AddScore(score);
  Empty(console);
}

void GodMode(CConsole& console) {
  CMainInterface* local = GetMainInterface();
  if (local) {
    local->IssueGodmode(local->godMode ? 0 : 1);
  }
  // The flag is read again after the request, so the message tells the state then in force rather
  // than the one asked for. Without a main interface it reads as off.
  console.Print(local && local->godMode ? "[CHEAT ON] Playing like a god!\n" : "[CHEAT OFF] Playing like everybody else...\n");
  Empty(console);
}

// Opened without line-end translation: the reports' "\r\n" are written as they are. A file that does not
// open is reported as savestats reports it.
std::FILE* OpenReport(CConsole& console, const char* name, const char* mode) {
  // "wb" starts the file afresh, "ab" adds to its end. The caller closes the file, and must stop
  // on null, when the error has already been printed.
  std::FILE* file = std::fopen(MapGamePath(name).c_str(), mode);
  if (!file) console.Print("\n%%007ERROR! File already open.\n");
  return file;
}

void WriteStates(CConsole& console) {
  std::FILE* file = OpenReport(console, StatesFile, "wb");
  if (!file) return Empty(console);
  for (int32_t area = 0; area < AreaCount; ++area) {
    const char* text = GetAreaText(area);
    std::fprintf(file, "%s\r\n--------------------\r\n", text ? text : "");
    // Every area scans all province ids, 122 times 1,004 lookups, which is acceptable for a
    // command typed by hand. A province whose area lies outside 0 to 121 appears nowhere in the
    // file.
    for (int32_t id = 0; id < ProvinceEnd; ++id)
      if (const CProvince* province = GetProvince(id); province && province->GetArea() == area)
        std::fprintf(file, "  #%d (%s)\r\n", id, province->GetName());
    std::fputs("\r\n\r\n", file);
  }
  std::fclose(file);
  Empty(console);
}

void SaveStatistics(CConsole& console) {
  std::FILE* file = OpenReport(console, StatisticsFile, "wb");
  if (!file) return Empty(console);
  // The heading ends in a semicolon like the rows below it, so both have the same number of
  // fields.
  std::fputs("Tag;Country;\r\n", file);
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (Countries[id]) std::fprintf(file, "%s;%s;\r\n", IdToTag(id), GetCountryName(id));
  std::fclose(file);
  console.Print("\n%%077Stats saved to statistics.csv\n");
  Empty(console);
}

// Ignores case, so a tag can be typed in small letters.
bool SameTag(uint32_t id, const std::string& tag) { return strcasecmp(IdToTag(id), tag.c_str()) == 0; }

// The King of a computer-played country on the deciding machine, else null.
CAIKing* DecidingKing(uint32_t id) {
  // The order matters: the entry is tested for null before it is used. The id must be below
  // CountryTagCount, as it indexes the table directly.
  if (!IsHostOrSinglePlayer() || !Countries[id] || !Countries[id]->IsComputerPlayed()) return nullptr;
  const auto* computer = dynamic_cast<const CAICountry*>(Countries[id]);
  return computer ? computer->GetKing() : nullptr;
}

// The tree has two levels here: the king's generals, and under each general its plans. List nodes
// without an element are skipped, so f can take references.
template <class F>
void ForEachProvincePlan(CAIKing& king, F f) {
  for (auto* general = king.GetGenerals().GetHeadNode(); general; general = general->next) {
    if (!general->element) continue;
    for (auto* child = general->element->GetChildren().GetHeadNode(); child; child = child->next)
      if (child->element) f(*general->element, *child->element);
  }
}

void Info(CConsole& console, const char* line) {
  const std::vector<std::string> words = Words(line);
  if (Fields(words, 2) != 2) {
    console.Print("\n%%007Usage :  %%077info cid\n");
    Empty(console);
    return;
  }
  // Holds the id plus one, because id 0 is a country too and 0 is needed for "none". A match at id
  // 0 sets 1, which ends the loop and is turned back into 0 below.
  uint32_t found = 0;
  for (uint32_t id = 0; id < CountryTagCount && found == 0; ++id)
    if (Countries[id] && SameTag(id, words[1])) found = id + 1;
  if (found == 0) {
    console.Print("%%007Unknown country!\n");
    Empty(console);
    return;
  }
  const uint32_t id = found - 1;
  console.Print("%%777Country: %s\n", GetCountryName(id));
  // For a country played by a person, or on a machine that does not decide for the computer, the
  // answer ends with the name.
  if (CAIKing* king = DecidingKing(id)) {
    console.Print("%%777AI King: %d ducats\n", int32_t(king->GetPool(0)));
    int32_t generals = 0, plans = 0;
    for (auto* general = king->GetGenerals().GetHeadNode(); general; general = general->next) {
      ++generals;
      if (general->element) plans += int32_t(general->element->GetChildren().Count());
    }
    console.Print("%%666%d generals with %d plans\n", generals, plans);
  }
  Empty(console);
}

void AiPlans(CConsole& console, const char* line) {
  const std::vector<std::string> words = Words(line);
  if (Fields(words, 2) != 2) return Empty(console);
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    // Goes on after a match, so the file is opened and closed for each matching country that has a
    // deciding king.
    if (!Countries[id] || !SameTag(id, words[1])) continue;
    CAIKing* king = DecidingKing(id);
    if (!king) continue;
    std::FILE* file = OpenReport(console, AiInfoFile, "ab");
    // Leaves the loop so that the error is printed once and not again for a later match.
    if (!file) break;
    std::fprintf(file, "\r\n\r\n\r\n%s\r\n-------------------\r\n", GetCountryName(id));
    ForEachProvincePlan(*king, [&](CAIAgent&, CAIAgent& child) {
      // A child may be another kind of agent, or a plan without a province; both are left out, as
      // the line below needs the province's name.
      auto* plan = dynamic_cast<CAIProvincePlan*>(&child);
      if (!plan || !plan->IsProvincePlan() || !plan->GetProvince()) return;
      std::fprintf(file, "* (%s) for %s   (Prio %.2f)\r\n", plan->GetName(), plan->GetProvince()->GetName(),
                   double(plan->GetPriority()));
    });
    std::fclose(file);
  }
  Empty(console);
}

void Dump(CConsole& console, const char* line) {
  const std::vector<std::string> words = Words(line);
  if (Fields(words, 2) != 2) console.Print("\n%%007Usage :  %%077dump cid\n");
  // The money requests' trace goes to the debug trace only, which writes nothing.
  Empty(console);
}

}  // namespace

void FillConsoleGameCommands() {
  // The handlers keep a reference to their table entry. The table has static lifetime, so the
  // reference stays valid after this function has returned.
  for (const CToggle& toggle : Toggles)
    SetConsoleCommand(toggle.name, [&toggle](CConsole& console, const char*) {
      // The message goes in as an argument, so a percent sign in it would not be read as a format.
      console.Print("%s", toggle.flip() ? toggle.on : toggle.off);
      Empty(console);
    });
  // Functions that need the typed line and match the handler's signature are passed directly; the
  // lambdas drop the line or add a fixed argument.
  SetConsoleCommand("teleport", Teleport);
  SetConsoleCommand("state", [](CConsole& console, const char*) { WriteStates(console); });
  SetConsoleCommand("charevent", [](CConsole& console, const char* line) { FireEvent(console, line, true); });
  SetConsoleCommand("provevent", [](CConsole& console, const char* line) { FireEvent(console, line, false); });
  SetConsoleCommand("revolt", Revolt);
  SetConsoleCommand("die", [](CConsole& console, const char*) { Die(console); });
  SetConsoleCommand("prestige", [](CConsole& console, const char*) { AddToRuler(console, CScoreTriple(0, 1000, 0)); });
  SetConsoleCommand("piety", [](CConsole& console, const char*) { AddToRuler(console, CScoreTriple(0, 0, 1000)); });
  SetConsoleCommand("gold", [](CConsole& console, const char*) { AddToRuler(console, CScoreTriple(1000, 0, 0)); });
  SetConsoleCommand("difrules", [](CConsole& console, const char*) { GodMode(console); });
  SetConsoleCommand("info", Info);
  SetConsoleCommand("ai", AiPlans);
  SetConsoleCommand("savestats", [](CConsole& console, const char*) { SaveStatistics(console); });
  SetConsoleCommand("dump", Dump);
}
