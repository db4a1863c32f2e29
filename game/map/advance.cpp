/*
 * Holds one static record for each advance, fills those records and a list of groups from a
 * script, and saves and loads sets of known advances. LoadAdvances clears both stores, then gives
 * each category block to CAdvanceLoader, which creates the groups and passes each advance block on
 * to CAdvance::Read. Groups keep indices into the record array instead of pointers, so freeing
 * them leaves the records intact. One keyword table links tokens to indices in both directions and
 * also supplies the text keys and the keys of the saved sets.
 */
#include "map/advance.h"

#include <cstdio>

#include "core/keyword_ids.h"
#include "core/keyword_table.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "map/advance_combat.h"
#include "map/map_hooks.h"

namespace {

// In index order. Most run in keyword order; the castles share their keywords with improvements.
constexpr uint32_t kKeywords[AdvanceCount] = {
    KW_SHORTBOW,
    KW_LONGBOW,
    KW_COMPOSITE_LONGBOW,
    KW_REINFORCED_LONGBOW,
    KW_MARKSMAN_LONGBOW,
    KW_SLINGED_JAVELIN,
    KW_LIGHT_CROSSBOW,
    KW_MEDIUM_CROSSBOW,
    KW_HEAVY_CROSSBOW,
    KW_ARBALEST,
    KW_SOFT_LEATHER,
    KW_REINFORCED_LEATHER,
    KW_BOILED_LEATHER,
    KW_RIGID_LEATHER,
    KW_SCALED_LEATHER,
    KW_CHAINED_LEATHER,
    KW_LIGHT_CHAINMAIL,
    KW_CHAINMAIL,
    KW_FULL_CHAINMAIL,
    KW_PLATED_CHAINMAIL,
    KW_QUILTED_COAT,
    KW_SCALEMAIL,
    KW_HALF_PLATE,
    KW_PLATEMAIL,
    KW_FULL_PLATE,
    KW_HANDAXE,
    KW_WARHAMMER,
    KW_MACE,
    KW_MORNINGSTAR,
    KW_BATTLEAXE,
    KW_SHORTSWORD,
    KW_BROADSWORD,
    KW_LONGSWORD,
    KW_BASTARDSWORD,
    KW_GREATSWORD,
    KW_LONGSPEAR,
    KW_PIKE,
    KW_LANCE,
    KW_POLEARM,
    KW_HEAVY_LANCE,
    KW_BATTERING_RAM,
    KW_SIEGE_LADDERS,
    KW_SIEGE_TOWERS,
    KW_TREBUCHET,
    KW_MANGONEL,
    KW_HILL_FORT,
    KW_SMALL_CASTLE,
    KW_MEDIUM_CASTLE,
    KW_LARGE_CASTLE,
    KW_HUGE_CASTLE,
    KW_DEFENSIVE_TERRAIN,
    KW_POSITIONAL_COMBAT,
    KW_MISSILE_BARRAGE,
    KW_DRILLED_PIKERS,
    KW_UNITORGANIZATION,
    KW_OFFENSIVE_TERRAIN,
    KW_FRONTAL_CHARGE,
    KW_RESERVES,
    KW_DISMOUNTED_KNIGHTS,
    KW_HIERARKIC_COMMAND,
    KW_TWO_FIELD_SYSTEM,
    KW_THREE_FIELD_SYSTEM,
    KW_STRIPE_PLOUGHING,
    KW_SOIL_AMELIORATION,
    KW_ROOTING_OUT,
    KW_WOOD_PLOWS,
    KW_IRONEDGED_WOOD_PLOWS,
    KW_IRONPLOWS,
    KW_PITCHFORKS_AND_HARROWS,
    KW_PADDED_HORSECOLLARS,
    KW_CHICKENS,
    KW_GOATS,
    KW_PIGS,
    KW_SHEEP,
    KW_COWS,
    KW_SALTREFINERY,
    KW_GLASSBLOWING,
    KW_CLOTHMAKING,
    KW_SUGERREFINERY,
    KW_PAPERMAKING,
    KW_STONEPIT,
    KW_COALPIT,
    KW_IRONWORKS,
    KW_PERCUSSION_DRILLING,
    KW_CAST_IRON,
    KW_BASILICAN_STRUCTURES,
    KW_BRICKWORK_STRUCTURES,
    KW_ROMANESQUE_VAULTING,
    KW_CYLINDRICAL_STRUCTURES,
    KW_GOTHIC_BUTTRESSES,
    KW_ROAD_BUILDING,
    KW_LARGE_SHIP_BUILDING,
    KW_WINDWHEEL,
    KW_WATERWHEEL,
    KW_BLACK_COAL,
    KW_MINOR_MERCHANT_HOUSES,
    KW_LOCAL_MERCHANT_HOUSES,
    KW_MINT,
    KW_GUILDS,
    KW_REKNOWN_MERCHANT_HOUSES,
    KW_BUSINESS_CONTRACTS,
    KW_PROMISSORY_NOTE,
    KW_LETTERS_OF_CREDIT,
    KW_DOUBLE_ENTRY_BOOKKEEPING,
    KW_FOREIGN_ACCREDITATION,
    KW_ANNUAL_SAILING,
    KW_LOCAL_FAIRS,
    KW_DISTANT_TRADING,
    KW_EXOTIC_TRADING,
    KW_INTERNATIONAL_FAIRS,
    KW_DIVINE_RIGHTS,
    KW_CHRONICLE_WRITING,
    KW_ROMANTIC_POETRY,
    KW_HERALDRY,
    KW_OBLIGE_NOBLESSE,
    KW_DIVINE_DUTY,
    KW_JONGLEURS,
    KW_TROUBADOURS,
    KW_MIRACLE_PLAYS,
    KW_CARNIVALS,
    KW_THE_SEVEN_LIBERAL_ARTS,
    KW_MONASTIC_SCHOOLS,
    KW_CATHEDRAL_SCHOOLS,
    KW_UNIVERSITIES,
    KW_ACADEMIC_DISCIPLINES,
    KW_ARISTOTELIAN_LOGICS,
    KW_SCHOLASTICS,
    KW_ASTROLOGY,
    KW_NATURAL_PHILOSOPHY,
    KW_SCIENCE,
    KW_SCULPTURES,
    KW_MUSICAL_INSTRUMENTS,
    KW_BALLADS,
    KW_FASHION_CLOTHES,
    KW_VERNACULAR_LITERATURE,
    KW_RELICS,
    KW_MUSIC_NOTATION_SYSTEM,
    KW_CHOIR_SONG,
    KW_TAPESTRIES,
    KW_EXTRAVAGANT_DECORATION,
    KW_CLERICAL_CELIBACY,
    KW_LETTERS_OF_INDULGENCE,
    KW_INQUISITION,
    KW_FORMALIZED_LITHURGY,
    KW_JUBILEE,
    KW_ASCETISM,
    KW_APOSTOLIC_POVERTY,
    KW_CRITICAL_BIBLE_INTERPRETATIONS,
    KW_BIBLE_TRANSLATIONS,
    KW_CRITICAL_THINKING,
};

// Declared ahead of g_recordsIndexed, so static initialization constructs the records before
// ResetRecords stamps their indices.
CAdvance g_advances[AdvanceCount];
// Each group has its own allocation, so a CAdvanceGroup pointer survives growth of the vector, but
// not FreeAdvanceGroups.
std::vector<std::unique_ptr<CAdvanceGroup>> g_groups;

}  // namespace

// The readers of the category, group and advance blocks of db\advances.txt.
class CAdvanceLoader {
public:
  // Keeps only a reference, so the parser must outlive the loader; LoadAdvances makes a temporary
  // loader for each category block.
  explicit CAdvanceLoader(CParser& parser) : parser_(parser) {}

  // Every record as the file never named it, under its own index.
  static void ResetRecords() {
    for (int32_t index = 0; index < AdvanceCount; ++index) {
      // Reset leaves index_ alone, so the index has to be set separately.
      g_advances[index].Reset();
      g_advances[index].index_ = index;
    }
  }

  // The statements after a category's "{" up to its "}"; -1 at the end of input.
  int ReadCategory() {
    int32_t category = -1;  // the id must come before the groups
    for (;;) {
      const int statement = parser_.ReadStatement();
      if (statement != STATEMENT_READ) {
        // EndOfBlock answers 1 when reading can go on; its other answers, 0 for the closing brace
        // and -1 for the end of input, go straight to the caller.
        if (const int end = parser_.EndOfBlock(statement); end != 1) return end;
        continue;
      }
      if (parser_.lhs.id == KW_ID) {
        category = StringToInt(parser_.rhs.text);
      } else if (parser_.lhs.id == KW_GROUP && parser_.rhs.id == TOKEN_OPEN_BRACE) {
        // The group copies the category read so far, so one that stands ahead of the id statement
        // keeps -1.
        g_groups.push_back(std::make_unique<CAdvanceGroup>(category));
        if (ReadGroup(*g_groups.back()) == -1) return -1;
      } else {
        parser_.ReportError("unknown lhs in advance file");
        // Passes over a block value too, so that its inner statements are not taken for statements
        // of the category.
        if (!parser_.SkipValueBlock()) return -1;
      }
    }
  }

private:
  int ReadGroup(CAdvanceGroup& group) {
    for (;;) {
      const int statement = parser_.ReadStatement();
      if (statement != STATEMENT_READ) {
        if (const int end = parser_.EndOfBlock(statement); end != 1) return end;
        continue;
      }
      // A token that names no advance gives AdvanceCount, which fails the range test below and
      // ends in the error branch.
      const int32_t index = AdvanceIndexFromToken(parser_.lhs.id);
      if (parser_.lhs.id == KW_ID) {
        group.id_ = StringToInt(parser_.rhs.text);  // must come before the advances
      } else if (index < AdvanceCount && parser_.rhs.id == TOKEN_OPEN_BRACE) {
        // A sixth advance is reported and its block skipped, which protects the five-entry
        // members_ array; the group then reads on, and the skipped advance keeps its record
        // unchanged.
        if (group.count_ == CAdvanceGroup::MemberCount) {
          parser_.ReportError("more than five advances in advance group");
          if (parser_.SkipBlock() != 0) return -1;
          continue;
        }
        CAdvance& advance = g_advances[index];
        advance.index_ = index;
        // Copies the id as it stands now, still -1 if the group's id statement has not been read.
        // An advance listed in two groups keeps the group and category of the later one, though
        // both groups list it.
        advance.group_ = group.id_;
        advance.category_ = group.category_;
        // Registered before its block is read, so an advance cut off by the end of input is still
        // a member of the group.
        group.members_[group.count_++] = index;
        if (advance.Read(parser_) == -1) return -1;
      } else {
        parser_.ReportError("unknown lhs in advance file");
        if (!parser_.SkipValueBlock()) return -1;
      }
    }
  }

  CParser& parser_;
};

namespace {
// The records know their indices from the start, before the file is read.
const bool g_recordsIndexed = (CAdvanceLoader::ResetRecords(), true);
}  // namespace

// Scans the table from the start. A miss gives AdvanceCount, one past the last record, so callers
// must compare with it before they use the answer as an index.
int32_t AdvanceIndexFromToken(uint32_t tokenId) {
  for (int32_t index = 0; index < AdvanceCount; ++index)
    if (kKeywords[index] == tokenId) return index;
  return AdvanceCount;
}

// The reverse of AdvanceIndexFromToken, as a bounds-checked table lookup.
uint32_t AdvanceToken(int32_t index) { return index >= 0 && index < AdvanceCount ? kKeywords[index] : 0; }

// Only the keyword is put in capitals, and only its ASCII letters; the suffix is added afterwards
// as given. A keyword text of mace with _NAME gives MACE_NAME.
std::string AdvanceTextKey(int32_t index, const char* suffix) {
  if (index < 0 || index >= AdvanceCount) return "NO_SUCH_ADVANCE";
  std::string key = TokenText(kKeywords[index]);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return key + suffix;
}

CAdvance::CAdvance(int32_t index) : index_(index) {}

// Defined here because the header only forward-declares the three combat classes, and unique_ptr
// needs their full types to delete them.
CAdvance::~CAdvance() = default;

// The temporary key string lives until the end of the full expression, so its c_str() stays valid
// during the lookup.
const char* CAdvance::GetName() const { return TextDatabase().GetText(AdvanceTextKey(index_, "_NAME").c_str()); }

const char* CAdvance::GetDescription() const { return TextDatabase().GetText(AdvanceTextKey(index_, "_DESC").c_str()); }

// Builds the text in a fixed order, and a part the advance lacks adds nothing.
std::string CAdvance::GetInfoText() const {
  std::string text;
  if (weapon_) weapon_->AppendTooltip(text);
  if (armor_) armor_->AppendTooltip(text);
  if (combatMultiplier_) combatMultiplier_->AppendTooltip(text);
  text += lastingEffects_.GetTooltipText();
  const CMapHooks& hooks = MapHooks();
  // The slot may be empty, in which case the improvement lines are left out. The callback captures
  // text and label by reference, so it is only valid during this call.
  if (hooks.forEachImprovementRequiring) {
    const char* label = TextDatabase().GetText("ADV_IMPR");
    hooks.forEachImprovementRequiring(index_,
                                      [&](const char* name) { AppendFormatted(text, "%s: %s\n", label, name); });
  }
  // The format forces a sign and drops the decimals: 2.0 shows as +2 and -1.0 as -1. A bonus of
  // zero gets no line.
  if (siege_ != 0.0f) AppendFormatted(text, "%s %+.0f\n", TextDatabase().GetText("ADV_SIEGE"), double(siege_));
  return text;
}

// Puts every field but index_ back. Pointers handed out earlier by GetWeapon, GetArmor or
// GetCombatMultiplier are dead afterwards.
void CAdvance::Reset() {
  group_ = 0;
  category_ = 0;
  lastingEffects_ = CModifier();
  weapon_.reset();
  armor_.reset();
  siege_ = 0;
  combatMultiplier_.reset();
}

// Reads into the record without resetting it, so fields the block does not name keep their values.
// LoadAdvances therefore resets the records first.
int CAdvance::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    const bool block = parser.rhs.id == TOKEN_OPEN_BRACE;
    int answer = 0;
    switch (parser.lhs.id) {
      case KW_WEAPON:
        // A weapon, armor or combat multiplier that is not a block is ignored without a report,
        // and the record keeps what it had.
        if (!block) break;
        // A fresh object replaces an earlier one, so a second weapon block does not merge with the
        // first.
        weapon_ = std::make_unique<CAdvanceWeapon>();
        answer = weapon_->Read(parser);
        break;
      case KW_ARMOR:
        if (!block) break;
        armor_ = std::make_unique<CAdvanceArmor>();
        answer = armor_->Read(parser);
        break;
      case KW_COMBAT_MULTIPLIER:
        if (!block) break;
        combatMultiplier_ = std::make_unique<CAdvanceCombatMultiplier>();
        answer = combatMultiplier_->Read(parser);
        break;
      case KW_LASTING_EFFECTS:
        if (block) answer = lastingEffects_.Read(parser);
        break;
      case KW_SIEGE:
        siege_ = float(StringToDouble(parser.rhs.text));
        break;
      default:
        // The same reader serves the effect blocks of the trait file, hence its text.
        parser.ReportError("unknown lhs in trait file");
        if (!parser.SkipValueBlock()) return -1;
    }
    // Only -1 stops the advance. The combat readers answer -2 after an unknown key, but by then
    // they have passed their own closing brace, so the next statement belongs to this advance
    // again.
    if (answer == -1) return -1;
  }
}

CAdvance* GetAdvance(int32_t index) { return index >= 0 && index < AdvanceCount ? &g_advances[index] : nullptr; }

const char* CAdvanceGroup::GetName() const {
  char key[32];
  // The prefix takes 15 characters and an int at most 11, so with the terminator 27 of the 32
  // bytes are used at most.
  std::snprintf(key, sizeof key, "ADV_GROUP_NAME_%d", int(id_));
  return TextDatabase().GetText(key);
}

// An unfilled position and one outside 0..4 both answer AdvanceCount, which GetAdvance turns into
// null.
int32_t CAdvanceGroup::GetMemberIndex(int32_t position) const {
  return position >= 0 && position < MemberCount ? members_[position] : AdvanceCount;
}

// The leading :: picks the free function; without it the name would find this method and call
// itself without end.
CAdvance* CAdvanceGroup::GetAdvance(int32_t position) const { return ::GetAdvance(GetMemberIndex(position)); }

// Clearing comes before parsing, so a reading that stops early leaves the groups read so far, and
// the advances not reached hold their reset values. Group pointers from before the call are
// invalid, while record pointers stay good.
void LoadAdvances() {
  CAdvanceLoader::ResetRecords();
  FreeAdvanceGroups();
  CParser parser("db\\advances.txt", "r");
  while (parser.ReadTopLevelStatement()) {
    if (parser.lhs.id != KW_CATEGORY || parser.rhs.id != TOKEN_OPEN_BRACE) {
      parser.ReportError("unknown lhs in advance file");
      return;
    }
    if (CAdvanceLoader(parser).ReadCategory() == -1) return;
  }
}

void FreeAdvanceGroups() { g_groups.clear(); }

const std::vector<std::unique_ptr<CAdvanceGroup>>& GetAdvanceGroups() { return g_groups; }

// Searches in file order, so of two groups with the same id only the earlier one can be found.
CAdvanceGroup* FindAdvanceGroup(int32_t id) {
  for (const auto& group : g_groups)
    if (group->GetId() == id) return group.get();
  return nullptr;
}

// Writes only the advances held, in index order, as keyword and true; an absent key means not
// known. The caller receives a node made with new.
CSaveBlockNode* CAdvanceSet::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  for (int32_t index = 0; index < AdvanceCount; ++index)
    if (Has(index)) block->AddChild(new CSavePairNode(kKeywords[index], new CSaveBoolNode(true)));
  return block;
}

// Only adds to the set: a value other than yes does not remove an advance, and nothing is cleared
// first, so the caller must start from an empty set to get exactly the saved one.
int CAdvanceSet::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    const int32_t index = AdvanceIndexFromToken(parser.lhs.id);
    if (index == AdvanceCount) parser.ReportError("Unknown ");
    if (index != AdvanceCount && parser.rhs.id == KW_YES) Add(index);
    // Runs for known and unknown keys alike, so a block value never spills its statements into
    // this loop.
    if (!parser.SkipValueBlock()) return -1;
  }
}

// Answers one past the highest position held, limited to 1..4. Holding positions 0 and 2 gives 3,
// and holding position 4 gives 4, not 5. A gap below the highest position does not count.
int32_t CAdvanceSet::GetNextGroupPosition(int32_t groupId) const {
  const CAdvanceGroup* group = FindAdvanceGroup(groupId);
  if (!group) return 1;
  int32_t best = 0;
  for (int32_t position = 0; position < CAdvanceGroup::MemberCount; ++position)
    if (Has(group->GetMemberIndex(position)) && position > best) best = position;
  return best + 1 < 4 ? best + 1 : 4;
}
