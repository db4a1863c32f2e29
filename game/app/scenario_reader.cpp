#include "app/scenario_reader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/point.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "events/event_hooks.h"
#include "platform/paths.h"

namespace {

constexpr uint32_t CountryCount = 1423;
constexpr int32_t LastProvinceSlot = 1003;

// The files being read, outermost first, each as the path the file layer opens: a file that is in
// the chain already is not read again.
std::vector<std::string> g_reading;

std::string FileKey(const char* name) { return std::filesystem::path(MapGamePath(name)).lexically_normal().string(); }

bool ReaderOpensBlock(const CParser& parser) { return parser.rhs.id == TOKEN_OPEN_BRACE; }

// The owner's reader, or the block passed over when there is none yet.
int ReadBlockWith(const CGameHooks::BlockReader& reader, CParser& parser) {
  if (reader) return reader(parser);
  parser.SkipBlock();
  return 0;
}

int ReadRestWith(const CGameHooks::IdBlockReader& reader, CParser& parser, uint32_t id) {
  if (reader) return reader(parser, id);
  parser.SkipBlock();
  return 0;
}

// Reads up to the first complete statement of a block: 1 read, 0 the block's "}" (taken), -1 the end
// of input. A key without "=" is passed over.
int FirstStatement(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_READ) return 1;
    if (const int end = parser.EndOfBlock(statement); end != 1) return end;
  }
}

// The tag of a title or country block: its id, or 0 after "unknown tag" with the block passed over.
uint32_t TagOfBlock(CParser& parser) {
  const uint32_t id = TagToId(parser.rhs.text);
  if (id != 0 && id < CountryCount) return id;
  parser.ReportError("unknown tag");
  parser.SkipBlock();
  return 0;
}

void ReadGameName(CParser& parser) {
  const char* text = TextDatabase().GetText(parser.rhs.text);
  char name[256];
  CopyString(text == CTextDatabase::UnknownText ? parser.rhs.text : text, name);
  if (const auto& setGameName = GameHooks().setGameName) setGameName(name);
}

int ReadHeader(CParser& parser) {
  SetScenarioInfo(nullptr);
  auto info = std::make_unique<ScenarioInfo>();
  ScenarioInfo& header = *info;
  SetScenarioInfo(std::move(info));
  return header.Read(parser);
}

void ReadCharacter(CParser& parser) {
  const auto& reader = GameHooks().character;
  if (!reader) {
    parser.SkipBlock();
    return;
  }
  // Born on or before today, by day numbers.
  reader(parser, [](const CDate& birth) { return birth.ToDayNumber() <= EventHooks().Today().ToDayNumber(); });
}

void ReadDynasty(CParser& parser) {
  const CGameHooks& hooks = GameHooks();
  // The links that only one side of the file holds are built once all characters and titles of the
  // file are in: saved games place the dynasties last.
  if (!parser.titlesLinked) {
    RunStep(hooks.linkTitlesAfterLoad);
    parser.titlesLinked = true;
  }
  if (!parser.familiesLinked) {
    RunStep(hooks.linkFamiliesAfterLoad);
    parser.familiesLinked = true;
  }
  if (ReaderOpensBlock(parser)) ReadBlockWith(hooks.dynasty, parser);
}

// A name from the file must stay under the game folder.
bool TakeFileName(CParser& parser, char (&name)[256], const char* complaint) {
  CopyString(parser.rhs.text, name);
  if (IsSafeRelativePath(name)) return true;
  parser.ReportError(complaint);
  return false;
}

void ReadInclude(CParser& parser) {
  char name[256];
  if (!TakeFileName(parser, name, "illegal include file name")) return;
  if (g_reading.size() > size_t(MaxIncludeDepth)) {
    parser.ReportError("includes nested too deep");
    return;
  }
  const std::string key = FileKey(name);
  if (key == FileKey(parser.Lexer().Name()) || std::find(g_reading.begin(), g_reading.end(), key) != g_reading.end()) {
    parser.ReportError("file includes itself");
    return;
  }
  // A parser of its own, with fix-up flags of its own; a file that does not open was reported by its
  // lexer and is read as nothing.
  CParser included(name, "r");
  if (included.Lexer().IsOpen()) ReadScenario(included);
}

void ReadEventFileName(CParser& parser) {
  char name[256];
  if (!TakeFileName(parser, name, "illegal event file name")) return;
  if (const auto& eventFile = GameHooks().eventFile) eventFile(name);
}

int ReadUnitGroup(CParser& parser, uint32_t group) {
  const auto& addToUnitGroup = GameHooks().addToUnitGroup;
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    if (parser.lhs.id != KW_ID) {
      parser.ReportError("not id field in unitlist");
      if (ReaderOpensBlock(parser)) parser.SkipBlock();
      continue;
    }
    if (!ReaderOpensBlock(parser)) continue;
    CObjectId id;
    if (id.Read(parser) == -2) parser.SkipBlock();
    // Units that no longer exist are left out.
    CDynamicObject* unit = FindDynamicObject(id);
    if (unit && addToUnitGroup) addToUnitGroup(group, *unit);
  }
}

}  // namespace

int LoadScenarioFile(CParser& parser) {
  parser.currentCountry = nullptr;
  const int statement = parser.ReadStatement();
  if (statement == STATEMENT_INPUT_END || statement == STATEMENT_NO_EQUALS) return statement;
  if (statement == STATEMENT_BLOCK_END) {
    // A "}" left over from a block whose reader stopped early.
    parser.Lexer().NextToken();
    return 0;
  }

  const CGameHooks& hooks = GameHooks();
  const bool block = ReaderOpensBlock(parser);
  switch (parser.lhs.id) {
    case KW_NAME:
      ReadGameName(parser);
      return 0;
    case KW_HEADER:
    case KW_GLOBALDATA:
    case KW_INTERFACE:
      if (!block) {
        parser.ReportError("No left curly");
        return 0;
      }
      if (parser.lhs.id == KW_HEADER) return ReadHeader(parser);
      if (parser.lhs.id == KW_GLOBALDATA) return ReadBlockWith(hooks.globalData, parser);
      return ReadInterfaceBlock(parser);
    case KW_COUNTRY:
      if (block) ReadCountryBlock(parser);
      AdvanceLoadingScreen();
      return 0;
    case KW_PROVINCE:
      if (block) ReadProvinceBlock(parser);
      return 0;
    case KW_TITLE:
      if (block) ReadTitleBlock(parser);
      return 0;
    case KW_RELATIONS:
      if (block) ReadBlockWith(hooks.relations, parser);
      return 0;
    case KW_CHARACTER:
      if (block) ReadCharacter(parser);
      return 0;
    case KW_DYNASTY:
      ReadDynasty(parser);
      return 0;
    case KW_COMBAT:
      // A combat that is no block cannot be made.
      if (!block) return -2;
      return ReadBlockWith(hooks.combat, parser) == 0 ? 0 : -2;
    case KW_INCLUDE:
      ReadInclude(parser);
      return 0;
    case KW_EVENT:
      ReadEventFileName(parser);
      return 0;
    default:
      parser.ReportError("Illegal top level object");
      return -2;
  }
}

int ReadScenario(CParser& parser) {
  // A file may lack the header's run-time id: the generator follows the handles it names instead.
  const CReadingFileHandles handles;
  g_reading.push_back(FileKey(parser.Lexer().Name()));
  for (;;) {
    const int answer = LoadScenarioFile(parser);
    if (answer == -1) break;
    if (answer == -2) {
      DebugTrace("got a parsing error at line %d\n", int(parser.Lexer().Line() + 1));
      break;
    }
  }
  g_reading.pop_back();
  const CGameHooks& hooks = GameHooks();
  RunStep(hooks.rebuildCharacterTable);
  RunStep(hooks.rebuildCountryCourts);
  return 0;
}

int ReadTopLevelObject(CParser& parser) { return LoadScenarioFile(parser); }

void ReadScenarioHeading(CParser& parser) {
  LoadScenarioFile(parser);
  LoadScenarioFile(parser);
}

int ReadTitleBlock(CParser& parser) {
  if (FirstStatement(parser) != 1) return 0;
  if (parser.lhs.id != KW_TAG) {
    parser.ReportError("tag HAS to be first in title");
    return -2;
  }
  // Not read into title 0 when the tag is unknown: the block is passed over.
  if (const uint32_t id = TagOfBlock(parser)) ReadRestWith(GameHooks().title, parser, id);
  return 0;
}

int ReadCountryBlock(CParser& parser) {
  if (FirstStatement(parser) != 1) return 0;
  if (parser.lhs.id != KW_TAG) {
    parser.ReportError("tag HAS to be first in country");
    return -2;
  }
  if (const uint32_t id = TagOfBlock(parser)) ReadRestWith(GameHooks().country, parser, id);
  return 0;
}

int ReadProvinceBlock(CParser& parser) {
  if (FirstStatement(parser) != 1) return 0;
  if (parser.lhs.id != KW_ID) {
    parser.ReportError("id HAS to be first in province");
    return -2;
  }
  // Otherwise the rest of the block is left to the top-level reader.
  if (parser.rhs.id != TOKEN_NUMBER) return 0;
  const int32_t id = StringToInt(parser.rhs.text);
  if (id < 0 || id > LastProvinceSlot) {
    parser.ReportError("illegal province id");
    return 0;
  }
  ReadRestWith(GameHooks().province, parser, uint32_t(id));
  return 0;
}

int ReadInterfaceBlock(CParser& parser) {
  const CGameHooks& hooks = GameHooks();
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    const bool block = ReaderOpensBlock(parser);
    const uint32_t key = parser.lhs.id;
    if (key >= KW_GROUP1 && key <= KW_GROUP0) {
      // group1 .. group9, group0 are the unit groups 0 to 9.
      if (block) ReadUnitGroup(parser, key - KW_GROUP1);
      continue;
    }
    switch (key) {
      case KW_MOUSE:
      case KW_MAP:
        if (block) {
          CPoint point;
          if (point.Read(parser) == 0 && key == KW_MAP && hooks.setMapScroll) hooks.setMapScroll(point.x, point.y);
        }
        break;
      case KW_MAPMODE:
        break;
      case KW_ZOOM:
        if (hooks.setMapZoom) hooks.setMapZoom(StringToInt(parser.rhs.text));
        break;
      case KW_TUTORIAL:
        if (hooks.setTutorialStep) hooks.setTutorialStep(StringToInt(parser.rhs.text));
        break;
      default:
        parser.ReportError("unknown interface data");
        return -2;
    }
  }
}
