/*
 * Turns a tutorial script's text into a queue of steps, without running them. LoadTutorialScript
 * takes the lines one by one from ReadLine, finds the command of the first field in a table of
 * names, reads the next three fields as flag and numbers, and leaves the rest to ReadParameters.
 * How those remaining fields are read depends on the command alone, through ParametersOf. Finished
 * steps go to the end of the caller's queue, behind what it already holds.
 */
#include "ui/tutorial/tutorial_script.h"

#include <strings.h>
#include <iterator>
#include <vector>

#include "core/logs.h"
#include "core/parser.h"
#include "core/table_reader.h"
#include "core/text_helpers.h"
#include "map/province.h"
#include "platform/paths.h"
#include "ui/interface_buttons.h"

namespace {

constexpr const char* DefaultScript = "db\\tutorial.csv";
constexpr size_t FieldSize = 256;
constexpr size_t FirstParameter = 4;  // fields 5 to 23
constexpr size_t MaxFields = 23;
// Nine pairs fill the indexes 4 to 21, so the last field kept, index 22, is never part of a point.
constexpr int MaxPositionPairs = 9;

struct CCommandName {
  int32_t code;
  const char* name;
};

constexpr CCommandName kCommandNames[] = {
    {TUT_SHOW_MESSAGE, "ShowMessage"},
    {TUT_CHECK_NUM_ARMIES, "CheckNumArmies"},
    {TUT_CHECK_NUM_NAVIES, "CheckNumNavies"},
    {TUT_ALWAYS_SUCCESS, "AlwaysSuccess"},
    {TUT_ADD_ARROWS, "AddArrows"},
    {TUT_ADD_ARROWS_POS, "AddArrowsPos"},
    {TUT_ADD_ARROWS_PID, "AddArrowsPid"},
    {TUT_REMOVE_ARROWS, "RemoveArrows"},
    {TUT_SET_PROVINCE_IW, "SetProvinceIW"},
    {TUT_CHECK_MIL_ALLIANCE, "CheckMilAlliance"},
    {TUT_CHECK_FOR_CITIES, "CheckForCities"},
    {TUT_CHECK_FOR_ARMIES, "CheckForArmies"},
    {TUT_DECLARE_WAR, "DeclareWar"},
    {TUT_CHECK_IF_ANY_LOADED_UNITS, "CheckIfAnyLoadedUnits"},
    {TUT_ENABLE_CAVALRY, "EnableCavalry"},
    {TUT_DISABLE_BUTTONS, "DisableButtons"},
    {TUT_ENABLE_BUTTONS, "EnableButtons"},
    {TUT_IS_BUTTON_PRESS, "IsButtonPress"},
    {TUT_WAIT_FOR_SCROLL, "WaitForScroll"},
    {TUT_END_TUTORIAL, "EndTutorial"},
    {TUT_BUILD_ARMY, "BuildArmy"},
    {TUT_STOP_TIME, "StopTime"},
    {TUT_START_TIME, "StartTime"},
    {TUT_ARMY_SELECTED, "ArmySelected"},
    {TUT_FLEET_SELECTED, "FleetSelected"},
    {TUT_ARMY_IN, "ArmyIn"},
    {TUT_FLEET_IN, "FleetIn"},
    {TUT_GAME_SPEED, "GameSpeed"},
    {TUT_SELECT_ARMY, "SelectArmy"},
    {TUT_DISABLE_SELECTIONS, "DisableSelections"},
    {TUT_NO_ENEMY_IN, "NoEnemyIn"},
    {TUT_WE_CONTROL, "WeControl"},
    {TUT_IS_PROVINCE_SELECTED, "IsProvinceSelected"},
    {TUT_LOCK_SCROLL, "LockScroll"},
    {TUT_OFFER_ROYAL_MARRIAGE, "OfferRoyalMarriage"},
    {TUT_CENTER_MAP, "CenterMap"},
    {TUT_ADD_MESSAGE, "AddMessage"},
    {TUT_REMOVE_MESSAGE, "RemoveMessage"},
    {TUT_OFFER_ALLIANCE, "OfferAlliance"},
    {TUT_IS_IW, "IsIW"},
    {TUT_CHECK_WAR, "CheckWar"},
    {TUT_TERRITORIAL_CLAIM, "TerritorialClaim"},
    {TUT_FINISH_BUILD, "FinishBuild"},
};
// Codes 0 to 43 without 10 make 43 rows. The check counts rows only: a new command needs its row
// here and the count raised, or its name reads as TUT_UNKNOWN.
static_assert(std::size(kCommandNames) == 43);

// How a command reads fields 5 to 23.
enum class Parameters { None, MessageKey, Numbers, Provinces, Buttons, Tags, Positions };

// A command not listed gets None: its fields from the fifth on are ignored, while flag, valueA and
// valueB are still filled.
Parameters ParametersOf(int32_t command) {
  switch (command) {
    case TUT_SHOW_MESSAGE:
    case TUT_ADD_MESSAGE:
      return Parameters::MessageKey;
    case TUT_ALWAYS_SUCCESS:
    case TUT_CHECK_FOR_CITIES:
      return Parameters::Numbers;
    case TUT_ADD_ARROWS_PID:
    case TUT_SET_PROVINCE_IW:
    case TUT_BUILD_ARMY:
      return Parameters::Provinces;
    case TUT_ADD_ARROWS:
    case TUT_DISABLE_BUTTONS:
    case TUT_ENABLE_BUTTONS:
    case TUT_IS_BUTTON_PRESS:
      return Parameters::Buttons;
    case TUT_CHECK_MIL_ALLIANCE:
    case TUT_DECLARE_WAR:
    case TUT_OFFER_ROYAL_MARRIAGE:
    case TUT_OFFER_ALLIANCE:
    case TUT_TERRITORIAL_CLAIM:
      return Parameters::Tags;
    case TUT_ADD_ARROWS_POS:
      return Parameters::Positions;
    default:
      return Parameters::None;
  }
}

// The fields of the next line, at most 23 kept, each without the CR and blanks around it. False at the
// end of the file.
bool ReadLine(CTableReader& reader, std::vector<std::string>& fields) {
  fields.clear();
  char text[FieldSize];
  for (;;) {
    const bool more = reader.ReadString(text);
    std::string field = text;
    while (!field.empty() && (field.back() == '\r' || field.back() == ' ' || field.back() == '\t')) field.pop_back();
    const size_t start = field.find_first_not_of(" \t");
    field.erase(0, start == std::string::npos ? field.size() : start);
    // An empty read at the very end is no line, so a file closed by a line end gives no extra
    // step. A blank line further up still counts, as one empty field.
    if (!more && fields.empty() && field.empty()) return false;
    // Fields past the limit are read and dropped, so that the reader still reaches the line's end
    // and the next call starts on a new line.
    if (fields.size() < MaxFields) fields.push_back(std::move(field));
    if (!more || reader.EndedAtLineEnd()) return true;
  }
}

// A field the line is too short for counts as 0.
int32_t Number(const std::vector<std::string>& fields, size_t i) {
  return i < fields.size() ? StringToInt(fields[i].c_str()) : 0;
}

void ReadParameters(CTutorialStep& step, const std::vector<std::string>& fields) {
  const Parameters kind = ParametersOf(step.command);
  if (kind == Parameters::MessageKey) {
    // A fifth field of INTRO gives the keys INTRO_NAME and INTRO_DESC, in that order.
    const std::string stem = FirstParameter < fields.size() ? fields[FirstParameter] : std::string();
    step.keys.AddTail(stem + "_NAME");
    step.keys.AddTail(stem + "_DESC");
    // Replaces the number already read from the third field.
    step.valueA = -1;
    return;
  }
  if (kind == Parameters::Positions) {
    for (int pair = 0; pair < MaxPositionPairs; ++pair) {
      const int32_t x = Number(fields, FirstParameter + 2 * pair), y = Number(fields, FirstParameter + 2 * pair + 1);
      // A zero in either half ends the list, so 100, 200, 0, 50, 300, 400 keeps only the point
      // 100, 200. No point can lie on x 0 or y 0.
      if (x == 0 || y == 0) break;
      step.values.AddTail(x);
      step.values.AddTail(y);
    }
    return;
  }
  for (size_t i = FirstParameter; i < fields.size(); ++i) {
    const char* field = fields[i].c_str();
    int32_t value = 0;
    switch (kind) {
      case Parameters::Numbers:
        value = StringToInt(field);
        break;
      case Parameters::Provinces:
        value = StringToInt(field);
        // An id out of range becomes 0 and is dropped by the test at the loop's end.
        if (value < 1 || value > MaxProvinceId) value = 0;
        break;
      case Parameters::Buttons:
        value = ButtonIdFromName(field);
        // Buttons skip the zero test below because 0 is accepted as a button id; only negative
        // results are left out.
        if (value < 0) continue;
        step.values.AddTail(value);
        continue;
      case Parameters::Tags:
        value = int32_t(TagToId(field));
        break;
      default:
        return;
    }
    // Zeros leave no gap: 5, 0, 7 becomes 5, 7. A place in values therefore need not match a place
    // in the line.
    if (value != 0) step.values.AddTail(value);
  }
}

}  // namespace

int32_t TutorialCommandFromName(const char* name) {
  for (const CCommandName& command : kCommandNames)
    if (strcasecmp(command.name, name) == 0) return command.code;
  return TUT_UNKNOWN;
}

bool LoadTutorialScript(const char* fileName, TutorialQueue& queue) {
  const char* name = fileName && fileName[0] ? fileName : DefaultScript;
  if (!IsSafeRelativePath(name)) {
    LogDebug("tutorial script refused: %s\n", name);
    return false;
  }
  CTableReader reader(name);
  reader.SkipLines(1);
  std::vector<std::string> fields;
  bool any = false;
  while (ReadLine(reader, fields)) {
    auto step = std::make_unique<CTutorialStep>();
    // ReadLine returns true only with at least one field, so the first is there to read.
    step->command = TutorialCommandFromName(fields[0].c_str());
    step->flag = Number(fields, 1) != 0;
    step->valueA = Number(fields, 2);
    step->valueB = Number(fields, 3);
    ReadParameters(*step, fields);
    // A line with an unknown command is queued too. Steps thus match the script's lines one to
    // one, which a start step counted from the beginning relies on.
    queue.push_back(std::move(step));
    any = true;
  }
  return any;
}
