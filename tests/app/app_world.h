#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "app/scenario_reader.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "core/settings.h"
#include "core/switches.h"
#include "core/text_database.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "support/keywords.h"
#include "support/temp_dir.h"

// The tags of the 1066 world as the tag table knows them: the realms and the titles its nations hold.
inline const std::map<std::string, uint32_t>& WorldTags() {
  static const std::map<std::string, uint32_t> tags = {{"C107", 107},
                                                       {"C113", 113},
                                                       {"C142", 142},
                                                       {"BAVA", 1029},
                                                       {"BOUR", 1041},
                                                       {"DAMA", 1066},
                                                       {"FLAN", 1080},
                                                       {"NORM", 1149},
                                                       {"SAXO", 1182},
                                                       {"THES", 1208},
                                                       {"BYZA", 1271},
                                                       {"CUMA", 1274},
                                                       {"FRAN", 1278},
                                                       {"GERM", 1280},
                                                       {"SWED", 1298},
                                                       {"PAPA", 1323},
                                                       {"VENI", 1324},
                                                       {"HOSP", 1349},
                                                       {"SELJ", 1395},
                                                       {"NONE", 1401},
                                                       {"REBE", 1422},
                                                       {"DFRA", 1050},
                                                       {"FRAC", 1081},
                                                       {"UPPL", 1190},
                                                       {"THRA", 1205},
                                                       {"NIKA", 1150},
                                                       // The other titles of the scenario's title blocks.
                                                       {"ANJO", 1011},
                                                       {"AZOV", 1025},
                                                       {"DONA", 1070},
                                                       {"GOTL", 1091},
                                                       {"IKON", 1101},
                                                       {"KAPP", 1106},
                                                       {"ROMA", 1173},
                                                       {"TRIP", 1216},
                                                       {"VENE", 1229}};
  return tags;
}

// A tag of the world's table, or a county's C001..C999.
inline uint32_t WorldTagToId(const char* tag) {
  const auto found = WorldTags().find(tag);
  if (found != WorldTags().end()) return found->second;
  const bool county = tag[0] == 'C' && std::strlen(tag) == 4 && std::isdigit(static_cast<unsigned char>(tag[1])) &&
                      std::isdigit(static_cast<unsigned char>(tag[2])) &&
                      std::isdigit(static_cast<unsigned char>(tag[3]));
  return county ? uint32_t(std::atoi(tag + 1)) : 0;
}

// Game, reader and header tests start from no game: the hooks empty but for the front end, which is
// closed, the scheduler and registries fresh, no settings and no scenario information, the world's tag
// table in place. The DEBUG switch is on, so every
// error the reader reports is copied to the debug log, where ReportedErrors finds them in order.
class AppTest : public testing::Test {
protected:
  AppTest() {
    Reset();
    EnsureKeywordDictionary();
    SetDebugSwitch(true);
    SetTagToIdHook(WorldTagToId);
    SetIdToTagHook([](uint32_t id) -> const char* {
      for (const auto& [tag, tagId] : WorldTags())
        if (tagId == id) return tag.c_str();
      return nullptr;
    });
  }
  ~AppTest() override {
    Reset();
    ShellHooks() = CShellHooks();
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
    std::filesystem::remove_all(dir.Path() / "config");
    TextDatabase().Load(0);
  }

  static void Reset() {
    EventHooks() = CEventHooks();
    GameHooks() = CGameHooks();
    ShellHooks() = CShellHooks();
    ShellHooks().frontEndShown = [] { return false; };
    SettingsSlot().reset();
    GetScheduler().Clear();
    SetScenarioInfo(nullptr);
    savedCountryId = 0;
    DestroyIdRegistries();
    SetDebugSwitch(false);
    CloseLogs();
  }

  // The messages of the errors reported so far, in order.
  std::vector<std::string> ReportedErrors() const {
    CloseLogs();
    std::vector<std::string> errors;
    if (!std::filesystem::exists(dir.Path() / "savedebug.txt")) return errors;
    const std::string log = dir.Read("savedebug.txt");
    const std::string mark = ">>>SCRIPTERROR<<< ===>   ERROR : (";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
      const size_t begin = at + mark.size();
      errors.push_back(log.substr(begin, log.find(") '", begin) - begin));
    }
    return errors;
  }

  // The settings object, made on first use.
  static CSettings& Settings() {
    if (!SettingsSlot()) SettingsSlot() = std::make_unique<CSettings>();
    return *SettingsSlot();
  }

  // Reads the text as a whole scenario file.
  void ReadText(const std::string& text, const char* name = "scenario.qzg") {
    dir.Write(name, text);
    CParser parser(name, "r");
    ReadScenario(parser);
  }

  TempDir dir;
};
