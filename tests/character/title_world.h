#pragma once

// A game's title table with characters made on demand, today under the test's control, and tags that
// name every id: counties C001..C999, the others T1000..T1422.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/parser.h"
#include "core/registry.h"
#include "events/event_hooks.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/temp_dir.h"

namespace titles {

inline uint32_t TagToId(const char* tag) {
  if ((tag[0] != 'C' && tag[0] != 'T') || std::strlen(tag) < 4) return 0;
  char* end = nullptr;
  const unsigned long id = std::strtoul(tag + 1, &end, 10);
  return *end == '\0' && id < TitleIds::Count ? uint32_t(id) : 0;
}

inline const char* IdToTag(uint32_t id) {
  static char tags[TitleIds::Count][8];
  if (id >= TitleIds::Count) return nullptr;
  if (id == 0) return "----";
  std::snprintf(tags[id], sizeof tags[id], id < TitleIds::FirstDuchy ? "C%03u" : "T%u", id);
  return tags[id];
}

inline CDate Day(int16_t year, int8_t month = 0, int8_t day = 0) { return CDate(day, month, year); }

inline std::vector<uint32_t> Ids(const CList<CObjectId>& list) {
  std::vector<uint32_t> ids;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement().id);
  return ids;
}

inline std::vector<uint32_t> Ids(const CList<CTitle*>& list) {
  std::vector<uint32_t> ids;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement()->GetId());
  return ids;
}

}  // namespace titles

class TitleWorld : public testing::Test {
protected:
  void SetUp() override {
    NullPlatformMessageBox().ResetRecord();
    EnsureKeywordDictionary();
    ResetIdRegistries(NullObjectId, 0);
    EventHooks().today = [this] { return today; };
    SetTagToIdHook(titles::TagToId);
    SetIdToTagHook(titles::IdToTag);
    FillTitleSlots();
    CreateTitleTable();
  }
  void TearDown() override {
    FreeTitleTable();
    people.clear();
    GameHooks() = CGameHooks();
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
    EventHooks().today = nullptr;
    DestroyIdRegistries();
    NullPlatformMessageBox().ResetRecord();
  }

  // A character registered under {10, id}.
  CCharacter* Person(int id) {
    people.push_back(std::make_unique<CCharacter>());
    people.back()->Register(CObjectId(ObjectKind::Character, id));
    return people.back().get();
  }
  // A new table, the characters' lists of the old one's titles and claims emptied.
  void FreshTable() {
    for (const auto& person : people) {
      while (!person->GetTitles().IsEmpty()) person->RemoveTitle(person->GetTitles().Begin().GetElement());
      person->counties.RemoveAll();
      person->claims.RemoveAll();
    }
    CreateTitleTable();
  }
  static CTitle* T(uint32_t id) { return CTitle::Get(id); }
  // A registered claim of the character on the title, listed on both sides.
  CClaim* Claim(uint32_t title, CCharacter* claimant, uint32_t handle, CDate date = CDate()) {
    auto* claim = new CClaim(title, claimant ? claimant->GetId() : NullObjectId, date);
    claim->Register(CObjectId(ObjectKind::RunTimeBase, handle));
    claim->Attach();
    return claim;
  }

  // A parser standing inside a block: the text follows its "{".
  std::unique_ptr<CParser> InsideBlock(const std::string& text) {
    auto parser = ParserOver(dir, "{ " + text + "\n");
    parser->Lexer().NextToken();
    return parser;
  }
  std::string Printed(const CSaveNode* node) {
    const std::string text = PrintNode(dir, *node);
    delete node;
    return text;
  }

  TempDir dir;
  CDate today = titles::Day(1066);
  std::vector<std::unique_ptr<CCharacter>> people;
};
