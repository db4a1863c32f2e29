#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/list.h"

// The commands of a tutorial script by their fixed codes; there is no code 10.
enum TutorialCommand : int32_t {
  TUT_UNKNOWN = -1,
  TUT_SHOW_MESSAGE = 0,
  TUT_CHECK_NUM_ARMIES = 1,
  TUT_CHECK_NUM_NAVIES = 2,
  TUT_ALWAYS_SUCCESS = 3,
  TUT_ADD_ARROWS = 4,
  TUT_ADD_ARROWS_POS = 5,
  TUT_ADD_ARROWS_PID = 6,
  TUT_REMOVE_ARROWS = 7,
  TUT_SET_PROVINCE_IW = 8,
  TUT_CHECK_MIL_ALLIANCE = 9,
  TUT_CHECK_FOR_CITIES = 11,
  TUT_CHECK_FOR_ARMIES = 12,
  TUT_DECLARE_WAR = 13,
  TUT_CHECK_IF_ANY_LOADED_UNITS = 14,
  TUT_ENABLE_CAVALRY = 15,
  TUT_DISABLE_BUTTONS = 16,
  TUT_ENABLE_BUTTONS = 17,
  TUT_IS_BUTTON_PRESS = 18,
  TUT_WAIT_FOR_SCROLL = 19,
  TUT_END_TUTORIAL = 20,
  TUT_BUILD_ARMY = 21,
  TUT_STOP_TIME = 22,
  TUT_START_TIME = 23,
  TUT_ARMY_SELECTED = 24,
  TUT_FLEET_SELECTED = 25,
  TUT_ARMY_IN = 26,
  TUT_FLEET_IN = 27,
  TUT_GAME_SPEED = 28,
  TUT_SELECT_ARMY = 29,
  TUT_DISABLE_SELECTIONS = 30,
  TUT_NO_ENEMY_IN = 31,
  TUT_WE_CONTROL = 32,
  TUT_IS_PROVINCE_SELECTED = 33,
  TUT_LOCK_SCROLL = 34,
  TUT_OFFER_ROYAL_MARRIAGE = 35,
  TUT_CENTER_MAP = 36,
  TUT_ADD_MESSAGE = 37,
  TUT_REMOVE_MESSAGE = 38,
  TUT_OFFER_ALLIANCE = 39,
  TUT_IS_IW = 40,
  TUT_CHECK_WAR = 41,
  TUT_TERRITORIAL_CLAIM = 42,
  TUT_FINISH_BUILD = 43,
};

// One line of a tutorial script.
struct CTutorialStep {
  int32_t command = TUT_UNKNOWN;
  CList<int32_t> values;    // button ids, province ids, country ids or x, y pairs, by command
  uint8_t flag = 0;         // the line's second field is not 0
  int32_t valueA = 0;       // -1 for the message commands
  CList<std::string> keys;  // the message commands' name and description keys
  int32_t valueB = 0;
};

using TutorialQueue = std::deque<std::unique_ptr<CTutorialStep>>;

// The code of a command name, case ignored; TUT_UNKNOWN for no command.
int32_t TutorialCommandFromName(const char* name);

// The script's steps appended to the queue, a step per line after the header. An empty name reads
// db\tutorial.csv. A name that is no safe relative path (the scenario may come from a host) is logged
// and read as nothing. False when no step was read.
bool LoadTutorialScript(const char* fileName, TutorialQueue& queue);
