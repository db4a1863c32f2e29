/*
 * Reads and writes the header block of a scenario or saved game and holds the one current header.
 * Reading fills a ScenarioInfo from the file, with each country tag used as a key opening a
 * CSelectableNation that parses its own block. Writing is no mirror of that: it takes the nations,
 * owners, capitals and, where settings exist, the options from the running game, and falls back on
 * stored fields for the rest. Both directions must agree on the keys and on the position of
 * numbers in the two long lists. The player's country lives outside the object, in savedCountryId.
 */
#include "app/scenario_info.h"

#include <cstring>
#include <string>
#include <utility>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell.h"
#include "core/named_flag_list.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "country/country_tag.h"
#include "events/event_hooks.h"

// Reset leaves this alone, so it outlives the header that set it. Since "name" clears it, "saved"
// has to come after "name" in a header to have an effect here; Write keeps that order.
uint32_t savedCountryId = 0;

namespace {

// The sole owner of the current header; the getters below hand out plain pointers and references
// into it.
std::unique_ptr<ScenarioInfo> g_scenarioInfo;

constexpr uint32_t FirstDuchyTitle = 1000;
constexpr uint32_t FirstKingdomTitle = 1263;

// Title ids are grouped by tier, so the highest bound is tested first: 999 is a county, 1000 and
// 1262 are duchies, 1263 is a kingdom.
uint32_t TierOfTitle(uint32_t titleId) {
  if (titleId >= FirstKingdomTitle) return KW_KINGDOM;
  if (titleId >= FirstDuchyTitle) return KW_DUCHY;
  return KW_COUNTY;
}

// Writes exactly count numbers, with 0 for each when there is no function to ask. The entries
// carry no index, so leaving one out would shift all that follow when ReadNumberArray reads them
// back.
CSaveBlockNode* NumberBlock(uint32_t count, const std::function<uint32_t(uint32_t)>& value) {
  auto* block = new CSaveBlockNode();
  for (uint32_t i = 0; i < count; ++i) block->AddChild(new CSaveIntNode(int32_t(value ? value(i) : 0)));
  return block;
}

void AddPair(CSaveBlockNode& block, uint32_t key, CSaveNode* value) { block.AddChild(new CSavePairNode(key, value)); }

bool OpensBlock(const CParser& parser) { return parser.rhs.id == TOKEN_OPEN_BRACE; }

}  // namespace

// --- CSelectableNation ---

CSelectableNation::CSelectableNation(uint32_t countryId) : id(countryId) { CopyString(DefaultDna, dna); }

// Fields may come in any order, and one that is missing keeps its default. The caller must have
// taken the "{" already.
int CSelectableNation::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      // An answer of 1 from EndOfBlock means the block goes on, so the loop reads the next
      // statement; 0 and negative answers end it.
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    switch (parser.lhs.id) {
      case KW_GENDER:
        // Every value other than the female keyword counts as male.
        female = parser.rhs.id == KW_FEMALE ? 1 : 0;
        break;
      case KW_DNA:
        CopyString(parser.rhs.text, dna);
        break;
      case KW_TYPE:
        // The keyword id is stored as read, without a check that it names one of the three tiers.
        tier = parser.rhs.id;
        break;
      case KW_TITLE:
        if (OpensBlock(parser)) parser.ReadTagList(titles);
        break;
      default:
        parser.ReportError("Selectable Nation : Unexpected field");
        return -2;
    }
  }
}

// Builds new nodes from the fields and changes nothing in the nation; the caller takes the block
// over.
CSaveNode* CSelectableNation::Write() const {
  auto* block = new CSaveBlockNode();
  AddPair(*block, KW_GENDER, new CSaveKeywordNode(female ? KW_FEMALE : KW_MALE));
  AddPair(*block, KW_TYPE, new CSaveKeywordNode(tier));
  AddPair(*block, KW_DNA, new CSaveStringNode(dna));
  auto* titleBlock = new CSaveBlockNode();
  for (auto it = titles.Begin(); !it.IsEnd(); it.PostIncrement())
    titleBlock->AddChild(MakeObjectIdNode(CObjectId(ObjectKind::Title, it.GetElement())));
  AddPair(*block, KW_TITLE, titleBlock);
  return block;
}

// --- ScenarioInfo ---

ScenarioInfo::ScenarioInfo() = default;

ScenarioInfo::~ScenarioInfo() = default;

// Read calls this first so that nations and options of an earlier header do not mix with the new
// one. The three options go to -1, which tells "not given" from a real 0. nationIds needs no
// clearing, because only its first nationCount entries count.
void ScenarioInfo::Reset() {
  for (auto& nation : nations) nation.reset();
  nationCount = 0;
  std::memset(capitals, 0, sizeof capitals);
  std::memset(provinceOwners, 0, sizeof provinceOwners);
  tutorial = 0;
  savedGame = 0;
  optionMode = 0;
  aiAggressiveness = difficulty = gameSpeed = -1;
  tutorialFile[0] = '\0';
}

// Takes the nation over. A second block for the same tag replaces the first nation but keeps its
// place in nationIds, so no id is listed twice. The id must be below CountryCount, as it indexes
// the array directly; Read checks that beforehand.
void ScenarioInfo::AddNation(std::unique_ptr<CSelectableNation> nation) {
  const uint32_t id = nation->id;
  if (!nations[id]) {
    if (nationCount >= CountryCount) return;
    nationIds[nationCount++] = id;
  }
  nations[id] = std::move(nation);
}

int ScenarioInfo::Read(CParser& parser) {
  Reset();
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      const int end = parser.EndOfBlock(statement);
      if (end == 1) continue;
      // A header read to its "}" without creating the registries through an id still leaves them
      // in existence. A cut or damaged header does not get this far.
      if (end == 0 && !IdRegistriesExist()) ResetIdRegistries(NullObjectId, int(LocalPlayerNumber()));
      return end;
    }
    const char* value = parser.rhs.text;
    switch (parser.lhs.id) {
      case KW_SAVED:
        savedCountryId = TagToId(value);
        savedGame = 1;
        break;
      case KW_STARTYEAR:
        startYear = StringToInt(value);
        break;
      case KW_ENDYEAR:
        endYear = StringToInt(value);
        break;
      case KW_OPTIONMODE:
        optionMode = StringToInt(value);
        break;
      case KW_SET_AI_AGGRESIVE:
        aiAggressiveness = StringToInt(value);
        break;
      case KW_SET_DIFFICULTY:
        difficulty = StringToInt(value);
        break;
      case KW_SET_GAMESPEED:
        gameSpeed = StringToInt(value);
        break;
      case KW_NAME:
        savedCountryId = 0;
        if (parser.rhs.id == TOKEN_TEXT) CopyString(value, name);
        break;
      case KW_OPTIONFILE:
        if (parser.rhs.id == TOKEN_TEXT) CopyString(value, optionFile);
        break;
      case KW_TUTORIALFILE:
        if (parser.rhs.id == TOKEN_TEXT) CopyString(value, tutorialFile);
        break;
      case KW_TUTORIAL:
        tutorial = parser.rhs.id == KW_YES ? 1 : 0;
        break;
      case KW_CAPITAL:
        if (OpensBlock(parser)) ReadNumberArray(parser, capitals);
        break;
      case KW_PROVINCE:
        if (OpensBlock(parser)) ReadNumberArray(parser, provinceOwners);
        break;
      case KW_OPTION:
        if (OpensBlock(parser)) {
          // Added to the settings' options unless one with its tag is there; without settings it goes
          // nowhere.
          CSettings* settings = GetSettings();
          // The block has to be consumed in either case, or its contents would be taken for header
          // keys; the scratch list absorbs it when the settings have no list.
          CNamedFlagList scratch;
          (settings && settings->optionFlags ? *settings->optionFlags : scratch).Read(parser);
        }
        break;
      case KW_ID:
        if (OpensBlock(parser)) {
          CObjectId id;
          // Write puts out one id pair for each highest run-time id, so this can run several times
          // in a header. An id that does not read cleanly leaves the registries as they are.
          if (id.Read(parser) == 0) ResetIdRegistries(id, 0);
        }
        break;
      default: {
        // A key that is no header keyword must be a country tag with a block. Id 0 is refused,
        // which leaves 1 to 1422 as valid nations.
        const uint32_t id = TagToId(parser.lhs.text);
        if (id == 0 || id >= CountryCount || !OpensBlock(parser)) {
          parser.ReportError("ScenarioInfo : Unexpected field");
          return -2;
        }
        // Only a block read to its "}" offers a nation: a cut or damaged one is dropped.
        auto nation = std::make_unique<CSelectableNation>(id);
        const int answer = nation->Read(parser);
        // Passes the nation's -1 or -2 on and ends the header; nations added before it stay.
        if (answer != 0) return answer;
        AddNation(std::move(nation));
      }
    }
  }
}

void ScenarioInfo::WriteNations(CSaveBlockNode& block) const {
  // Not the nations read: the world's rulers as they are now.
  const CGameHooks& hooks = GameHooks();
  if (!hooks.nationFacts) return;
  for (uint32_t id = 0; id < CountryCount; ++id) {
    if (!IsRealCountry(id)) continue;
    const std::optional<CNationFacts> facts = hooks.nationFacts(id);
    // Besides choosing who is offered, the test for an empty title list guards the front() call
    // below.
    if (!facts || !facts->hasRuler || facts->titleIds.empty() || facts->government != 0 || facts->religion > 1)
      continue;
    CSelectableNation nation(id);
    nation.female = facts->female ? 1 : 0;
    CopyString(facts->dna ? facts->dna : "", nation.dna);
    // The tier comes from the first title alone, so the hook's order matters: 1263 followed by
    // 1000 gives a kingdom, the reverse a duchy.
    nation.tier = TierOfTitle(facts->titleIds.front());
    for (uint32_t title : facts->titleIds) nation.titles.AddTail(title);
    // The country handle is the key of the pair and prints as the nation's tag, which Read looks
    // up again with TagToId.
    block.AddChild(new CSavePairNode(MakeObjectIdNode(nation.GetHandle()), nation.Write()));
  }
}

CSaveNode* ScenarioInfo::Write() const {
  const CGameHooks& hooks = GameHooks();
  auto* block = new CSaveBlockNode();
  AddPair(*block, KW_NAME, new CSaveStringNode(name));
  AddPair(*block, KW_TUTORIAL, new CSaveBoolNode(tutorial != 0));
  AddPair(*block, KW_STARTYEAR, new CSaveIntNode(startYear));
  AddPair(*block, KW_ENDYEAR, new CSaveIntNode(endYear));
  // The local player's country, NONE's tag without one: a saved game always says it is one, so that
  // reading it back does not set a new game up over the saved state.
  const auto& localCountry = EventHooks().localCountry;
  const uint32_t saved = localCountry ? localCountry() : 0;
  AddPair(*block, KW_SAVED, MakeObjectIdNode(CObjectId(ObjectKind::Country, saved != 0 ? saved : NoneCountryId)));
  AddPair(*block, KW_OPTIONMODE, new CSaveIntNode(optionMode));

  const CSettings* settings = GetSettings();
  // The settings' current values win over those read from a header; without settings the stored
  // ones are written back, -1 included.
  AddPair(*block, KW_SET_AI_AGGRESIVE,
          new CSaveIntNode(settings ? int32_t(settings->record.aiAggressiveness) : aiAggressiveness));
  AddPair(*block, KW_SET_DIFFICULTY, new CSaveIntNode(settings ? int32_t(settings->record.difficulty) : difficulty));
  AddPair(*block, KW_SET_GAMESPEED, new CSaveIntNode(settings ? int32_t(settings->record.gameSpeed) : gameSpeed));

  // A game with the file name "abc" gives "abc.cfg". This changes optionFile inside a const
  // method, which is why the field is mutable. Without a game the name read earlier is kept and
  // written.
  if (const CGame* game = GetGame()) CopyString((std::string(game->fileName) + ".cfg").c_str(), optionFile);
  AddPair(*block, KW_OPTIONFILE, new CSaveStringNode(optionFile));

  for (const CObjectId& id : HighestRunTimeIds()) AddPair(*block, KW_ID, MakeObjectIdNode(id));

  WriteNations(*block);

  // Read's arrays have these same sizes, 1423 and 1004, so the position of a number is the country
  // or province id.
  AddPair(*block, KW_CAPITAL, NumberBlock(CountryCount, hooks.countryCapital));
  AddPair(*block, KW_PROVINCE, NumberBlock(ProvinceCount, hooks.provinceOwner));
  return block;
}

// With capacity 2, "5, 7 9 }" stores 5 and 7, reads past the 9 and answers 0. Surplus numbers are
// still consumed so that the "}" is found, and entries beyond the last number keep their old
// values. On -1 the numbers stored so far remain.
int ReadNumberArray(CParser& parser, uint32_t* array, uint32_t capacity) {
  CLexer& lexer = parser.Lexer();
  uint32_t count = 0;
  while (lexer.NextToken()) {
    const CToken& token = lexer.Current();
    if (token.id == TOKEN_CLOSE_BRACE) return 0;
    if (token.id == TOKEN_NUMBER && count < capacity) array[count++] = uint32_t(StringToInt(token.text));
  }
  return -1;
}

ScenarioInfo* GetScenarioInfo() { return g_scenarioInfo.get(); }

// Pointers and references obtained earlier from the two getters dangle after this call. Passing
// null leaves no header.
void SetScenarioInfo(std::unique_ptr<ScenarioInfo> info) { g_scenarioInfo = std::move(info); }

// Lets WriteSavedGame write a header even when none was read. The reference holds until the next
// SetScenarioInfo.
ScenarioInfo& ScenarioInfoOrEmpty() {
  if (!g_scenarioInfo) g_scenarioInfo = std::make_unique<ScenarioInfo>();
  return *g_scenarioInfo;
}
