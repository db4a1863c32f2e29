// The console's command interpreter: the first word of the input line picks a command from a fixed
// list; its arguments are read again from the whole line, and the number of fields read decides what
// the command does.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <strings.h>

#include "app/game.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/chat_event.h"
#include "events/posting.h"
#include "net/net_session.h"
#include "platform/paths.h"
#include "ui/console.h"

namespace {

enum Command {
  Language, CreateGroup, CloseGroup, MessAll, MessGroup, AddPlayer, RemovePlayer, ListPlayers, Help, Load, Save,
  Goto, At, FirstGameCommand
};

// In list order; from "teleport" on (the game commands) a name matches only outside a multiplayer game.
constexpr const char* Names[] = {
    "language", "creategroup", "closegroup", "messall",  "messgroup",   "addplayer", "removeplayer",
    "listplayers", "help",     "load",       "save",     "goto",        "at",        "teleport",
    "state",    "eureka",      "paranoia",   "charevent", "provevent",  "revolt",    "fullcontrol",
    "showid",   "handsoff",    "nofog",      "die",      "prestige",    "piety",     "byzantine",
    "gold",     "norevolts",   "nowar",      "difrules", "info",        "ai",        "savestats",
    "dump"};
constexpr int32_t NameCount = int32_t(std::size(Names));
constexpr int32_t GameCommandCount = NameCount - FirstGameCommand;
static_assert(NameCount == 36);

ConsoleCommand g_gameCommands[GameCommandCount];

constexpr const char* SaveFolder = "scenarios";
constexpr uint32_t GroupCount = CNetSession::GroupSlots;

// The fields of a scan pattern such as "%s %s %d": words and numbers, read as the C library's scan
// reads them but into strings of any length.
struct CFields {
  std::string words[3];
  int32_t numbers[3] = {};
  int32_t count = 0;
};

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// kinds: 's' a blank-free word, 'd' a decimal number. Answers the fields converted before the first
// that failed.
CFields Scan(const char* line, std::string_view kinds) {
  CFields fields;
  const char* p = line;
  for (size_t i = 0; i < kinds.size() && i < 3; ++i) {
    while (*p && IsBlank(*p)) ++p;
    if (kinds[i] == 's') {
      const char* start = p;
      while (*p && !IsBlank(*p)) ++p;
      if (p == start) break;
      fields.words[i].assign(start, p);
    } else {
      const char* start = p;
      if (*p == '+' || *p == '-') ++p;
      if (!std::isdigit(static_cast<unsigned char>(*p))) break;
      char* end = nullptr;
      const long long value = std::strtoll(start, &end, 10);
      fields.numbers[i] = int32_t(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value);
      p = end;
    }
    ++fields.count;
  }
  return fields;
}

CNetSession* NetworkGame() {
  CNetSession* session = GetNetSession();
  return session && session->IsActive() ? session : nullptr;
}

bool IsGroup(int32_t g) { return g >= 0 && uint32_t(g) < GroupCount; }

void PrintUnknown(CConsole& console) {
  console.Print("%%007?unknown %%006command %%005error\n");
  console.Print("\n");
}

// The record of the session player who plays the country, or -1.
int32_t RecordOf(const CNetSession& session, uint32_t country) {
  for (uint32_t i = 0; i < session.PlayerCount() && i < INetTransport::MaxPlayers; ++i)
    if (const_cast<CNetSession&>(session).Player(i).country == int32_t(country)) return int32_t(i);
  return -1;
}

// addplayer and removeplayer: the group g, the country by tag.
void ChangeGroup(CConsole& console, const char* line, bool add) {
  const CFields fields = Scan(line, "sds");
  if (fields.count != 3) {
    console.Print(add ? "%%007Usage: %%077addplayer group COUNTRYTAG\n" : "%%007Usage: %%077removeplayer group COUNTRYTAG\n");
    return;
  }
  CNetSession* session = NetworkGame();
  const int32_t g = fields.numbers[1];
  if (!session || !IsGroup(g)) {
    console.Print("%%007Not A Network Game\n");
    return;
  }
  const uint32_t id = TagToId(fields.words[2].c_str());
  if (id == 0 || id >= CountryTagCount) {
    console.Print("%%007 Wrong CountryTAG\n");
    return;
  }
  const int32_t record = RecordOf(*session, id);
  // A country no session player plays has nobody to move: refused like the computer's.
  if (PlayerType[id] == 0 || PlayerType[id] == 1 || record < 0) {
    console.Print(add ? "%%007 Can't add ai or local player in group\n" : "%%007 Can't remove ai or local player from group\n");
    return;
  }
  if (add) {
    session->AddPlayerToGroup(uint32_t(record), uint32_t(g));
    console.Print("%%070player added to group %%550#%d\n", g);
  } else {
    session->DeletePlayerFromGroup(uint32_t(record), uint32_t(g));
    console.Print("%%070player has been removed from group %%550#%d\n", g);
  }
}

// The game path of a typed save name, or nothing for a name that would leave the save folder.
std::optional<std::string> SavePath(const std::string& name) {
  const std::string file = name + ".qzg";
  if (!IsPlainFileName(name) || !MapOutsideName(SaveFolder, file)) return std::nullopt;
  return std::string(SaveFolder) + "\\" + file;
}

void PrintFileUsage(CConsole& console, bool load) {
  console.Print(load ? "\n%%007Usage :  %%077load filename" : "\n%%007Usage :  %%077save filename");
  console.Print("\n");
}

void LoadGame(CConsole& console, const char* line) {
  const CFields fields = Scan(line, "ss");
  const std::optional<std::string> path = fields.count == 2 ? SavePath(fields.words[1]) : std::nullopt;
  // A typo must not throw the running game away: the file has to be there.
  std::error_code error;
  if (!path || !std::filesystem::is_regular_file(MapGamePath(*path), error)) {
    PrintFileUsage(console, true);
    return;
  }
  if (CGame* game = GetGame()) {
    game->Shutdown();
    game->SetFileName(path->c_str());
    game->InitGame();
  }
  console.Print("\n");
}

void SaveGame(CConsole& console, const char* line) {
  const CFields fields = Scan(line, "ss");
  const std::optional<std::string> path = fields.count == 2 ? SavePath(fields.words[1]) : std::nullopt;
  if (!path) {
    PrintFileUsage(console, false);
    return;
  }
  if (CGame* game = GetGame()) game->SaveGame(path->c_str());
  console.Print("\n");
}

void ListPlayersOf(CConsole& console) {
  CNetSession* session = NetworkGame();
  if (!session) {
    console.Print("%%007Not A Network Game\n");
    return;
  }
  console.Print("%%070Name        %%770Tag       %%707Country");
  for (uint32_t i = 0; i < session->PlayerCount() && i < INetTransport::MaxPlayers; ++i) {
    const CNetPlayer& player = session->Player(i);
    const uint32_t country = player.country >= 0 ? uint32_t(player.country) : 0;
    console.Print("%%070%s        %%770%s       %%707%s", player.name ? player.name->c_str() : "", IdToTag(country),
                  GetCountryName(country));
  }
}

void PrintHelp(CConsole& console) {
  for (const char* line :
       {"%070     Help\n", "%070----------------\n", "%070creategroup %077name (0-9)\n", "%070closegroup %077(0-9)\n",
        "%070messall %077'text'\n", "%070messgroup %077'text'\n", "%070addplayer %077 Group(0-9) CountryTag\n",
        "%070removeplayer %077CountryTag\n", "%070listplayers\n", "%070load %077filename\n", "%070save %077filename\n",
        "%070----------------\n", "%070READY.\n"})
    console.Print("%s", line);
}

void Run(CConsole& console, int32_t command, const char* line) {
  switch (command) {
    case Language: {
      const CFields fields = Scan(line, "sd");
      if (fields.count == 2 && fields.numbers[1] >= 0 && fields.numbers[1] <= 9) {
        TextDatabase().Load(fields.numbers[1]);
        // A language file's text: a pattern only for the bounded formatter, never for printf.
        console.Print("%s", FormatPattern(TextDatabase().GetText("LANGUAGE"), {}).c_str());
      } else {
        console.Print("%%007usage :  %%077language num should be between 0 - %d\n", 9);
      }
      return;
    }
    case CreateGroup: {
      const CFields fields = Scan(line, "ssd");
      CNetSession* session = NetworkGame();
      if (fields.count != 3) {
        console.Print("%%007Usage: %%077creategroup name 0-9\n");
      } else if (!session || !IsGroup(fields.numbers[2])) {
        console.Print("%%007Not A Network Game\n");
      } else {
        session->CreateGroup(fields.words[1].c_str(), uint32_t(fields.numbers[2]));
        console.Print("%%770Group Created\n");
      }
      return;
    }
    case CloseGroup: {
      const CFields fields = Scan(line, "sd");
      CNetSession* session = NetworkGame();
      if (fields.count != 2) {
        console.Print("%%007Usage: %%077closegroup 0-9\n");
      } else if (!session || !IsGroup(fields.numbers[1])) {
        console.Print("%%007Not A Network Game\n");
      } else {
        session->CloseGroup(uint32_t(fields.numbers[1]));
        console.Print("%%770Group %%007Closed\n");
      }
      return;
    }
    case MessAll: {
      const CFields fields = Scan(line, "ss");
      CNetSession* session = NetworkGame();
      if (fields.count != 2) {
        console.Print("%%007Usage: %%077messall message\n");
      } else if (!session) {
        console.Print("%%007Not A Network Game\n");
      } else {
        BroadcastEvent(std::make_unique<CChatEvent>(fields.words[1].c_str(), uint32_t(session->GetLocalIndex()),
                                                    CObjectId(1, -1)));
        console.Print("%%070 Message sent to all players\n");
      }
      return;
    }
    case MessGroup: {
      const CFields fields = Scan(line, "sds");
      CNetSession* session = NetworkGame();
      if (fields.count != 3) {
        console.Print("%%007Usage: %%077messgroup num mess\n");
      } else if (!session || !IsGroup(fields.numbers[1])) {
        console.Print("%%007Not A Network Game\n");
      } else {
        session->MessageGroup(fields.words[2].c_str(), uint32_t(fields.numbers[1]));
        console.Print("%%070Message sent to all players in group %%550#%d\n", fields.numbers[1]);
      }
      return;
    }
    case AddPlayer:
    case RemovePlayer:
      ChangeGroup(console, line, command == AddPlayer);
      return;
    case ListPlayers:
      ListPlayersOf(console);
      return;
    case Help:
      PrintHelp(console);
      return;
    case Load:
      // One machine loading alone would leave the others' game: answered as the game commands are.
      if (IsMultiplayerGame()) {
        PrintUnknown(console);
      } else {
        LoadGame(console, line);
      }
      return;
    case Save:
      SaveGame(console, line);
      return;
    case Goto:
    case At:
      console.Print("\n");
      return;
    default:
      if (const ConsoleCommand& handler = g_gameCommands[command - FirstGameCommand]) {
        handler(console, line);
      } else {
        PrintUnknown(console);
      }
      return;
  }
}

}  // namespace

bool SetConsoleCommand(const char* name, ConsoleCommand handler) {
  for (int32_t i = FirstGameCommand; i < NameCount; ++i) {
    if (strcasecmp(name ? name : "", Names[i]) != 0) continue;
    g_gameCommands[i - FirstGameCommand] = std::move(handler);
    return true;
  }
  return false;
}

bool IsConsoleCommand(const char* word) {
  for (const char* name : Names)
    if (strcasecmp(word ? word : "", name) == 0) return true;
  return false;
}

void ClearConsoleCommands() {
  for (ConsoleCommand& handler : g_gameCommands) handler = nullptr;
}

void CConsole::Execute() {
  // The line is copied first: a command may replace this console's game, never the text it reads.
  const std::string line = inputLine;
  AddLine(line.c_str(), TypedLine);
  const CFields first = Scan(line.c_str(), "s");
  if (first.count == 0) {
    Print("\n");
    return;
  }
  const bool multiplayer = IsMultiplayerGame();
  for (int32_t i = 0; i < NameCount; ++i) {
    if (i >= FirstGameCommand && multiplayer) break;
    if (strcasecmp(first.words[0].c_str(), Names[i]) != 0) continue;
    Run(*this, i, line.c_str());
    return;
  }
  PrintUnknown(*this);
}
