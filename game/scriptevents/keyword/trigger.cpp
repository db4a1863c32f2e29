/*
 * Builds and tests the trees of triggers that decide whether an event fires. CTrigger::Read turns
 * each known statement into a member through MakeTrigger, stamps it with the event's id and lets
 * it read its own block or its single value, leaving the parser at the next statement. Test then
 * walks the tree for one country, the lists stopping at the first member that settles the answer.
 * A random trigger draws from the game's shared stream when it is reached, so the order of members
 * affects later draws.
 */
#include "scriptevents/keyword/trigger.h"

#include <cstring>

#include "core/keyword_ids.h"
#include "core/named_value_dictionary.h"
#include "core/parser.h"
#include "core/token.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "platform/random.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"

namespace {

// An empty slot answers null; the id is used as an index and must be below CountryTagCount.
CCountry* LiveCountry(uint32_t id) { return Countries[id]; }

CProvince* ProvinceOf(int32_t id) { return id >= 0 && id <= MaxProvinceId ? GetProvince(id) : nullptr; }

const char* TagOf(uint32_t id) { return id < CountryTagCount ? IdToTag(id) : ""; }

// Statements of a block trigger's own block up to its "}"; each read one goes to take. Keys it does not
// know are passed over, with their blocks.
template <typename Take>
int ReadOwnBlock(CParser& parser, Take take) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (parser.EndOfBlock(statement) == 1) continue;
      return 0;
    }
    // The value is taken first, while rhs still holds it. The skip after it also covers a known
    // key that was given a block.
    take(parser.lhs.id, parser.rhs);
    if (!parser.SkipValueBlock()) return 0;
  }
}

}  // namespace

std::unique_ptr<CTrigger> MakeTrigger(uint32_t keyword) {
  switch (keyword) {
    case KW_AND:
      return std::make_unique<CAndTrigger>();
    case KW_OR:
      return std::make_unique<COrTrigger>();
    case KW_NOT:
      return std::make_unique<CNotTrigger>();
    case KW_EXISTS:
      return std::make_unique<CExistsTrigger>();
    case KW_YEAR:
      return std::make_unique<CYearTrigger>();
    case KW_MAJOR:
      return std::make_unique<CMajorTrigger>();
    case KW_ATWAR:
      return std::make_unique<CAtWarTrigger>();
    case KW_AI:
      return std::make_unique<CAiTrigger>();
    case KW_EVENT:
      return std::make_unique<CEventOccurredTrigger>();
    case KW_RANDOM:
      return std::make_unique<CRandomTrigger>();
    case KW_FLAG:
      return std::make_unique<CFlagTrigger>();
    case KW_GARRISON:
      return std::make_unique<CGarrisonTrigger>();
    case KW_OWNED:
      return std::make_unique<COwnedTrigger>();
    case KW_CONTROL:
      return std::make_unique<CControlTrigger>();
    case KW_CORE:
      return std::make_unique<CCoreTrigger>();
    case KW_WAR:
      return std::make_unique<CWarTrigger>();
    case KW_ALLIANCE:
      return std::make_unique<CAllianceTrigger>();
    // Null makes CTrigger::Read report the keyword and skip its block, so a new trigger class
    // needs a case here.
    default:
      return nullptr;
  }
}

void CTrigger::ReadValue(const CToken&) {}

int CTrigger::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (parser.EndOfBlock(statement) == 1) continue;
      return 0;
    }
    std::unique_ptr<CTrigger> member = MakeTrigger(parser.lhs.id);
    if (!member) {
      parser.ReportError("Unknown Trigger Type");
      // Its block is passed over whole: read as statements, its "}" would end this block.
      if (!parser.SkipValueBlock()) return 0;
      continue;
    }
    // Set before the block is read, because nested members copy it from their parent there;
    // CRandomTrigger later matches it against the country's event chances. The root's id must
    // likewise be set before its Read.
    member->eventId = eventId;
    CTrigger* added = member.get();
    Add(std::move(member));
    if (added->ReadsBlock()) {
      // Without a "{" the trigger stays in the tree with its default fields.
      if (parser.rhs.id == TOKEN_OPEN_BRACE) added->Read(parser);
    } else {
      added->ReadValue(parser.rhs);
      if (!parser.SkipValueBlock()) return 0;
    }
  }
}

// --- The lists ---

bool CAndTrigger::Test(CCountry* country) {
  for (const auto& member : members_)
    if (!member->Test(country)) return false;
  return true;
}

bool COrTrigger::Test(CCountry* country) {
  // An empty list fails, whereas an empty and trigger holds.
  for (const auto& member : members_)
    if (member->Test(country)) return true;
  return false;
}

bool CNotTrigger::Test(CCountry* country) {
  // Holds when none of the members does, so with two members both must fail; an empty list holds.
  for (const auto& member : members_)
    if (member->Test(country)) return false;
  return true;
}

// --- Value triggers ---

void CExistsTrigger::ReadValue(const CToken& token) { countryId = TagToId(token.text); }

bool CExistsTrigger::Test(CCountry*) {
  if (LiveCountry(countryId)) return true;
  KeywordDebugPrint("Country %s does not exist.", TagOf(countryId));
  return false;
}

void CYearTrigger::ReadValue(const CToken& token) { year = KeywordNumber(token.text); }

bool CYearTrigger::Test(CCountry*) { return EventHooks().Today().year >= year; }

void CMajorTrigger::ReadValue(const CToken& token) { flag = token.id == KW_YES; }

bool CMajorTrigger::Test(CCountry*) { return false; }

void CAtWarTrigger::ReadValue(const CToken& token) {
  // Cleared so that a yes or no selects the tested country; a nonzero id makes Test look at the
  // named one instead.
  countryId = 0;
  if (token.id == KW_YES)
    flag = 1;
  else if (token.id == KW_NO)
    flag = 0;
  else
    countryId = TagToId(token.text);
}

bool CAtWarTrigger::Test(CCountry* country) {
  if (countryId != 0) {
    const CCountry* named = LiveCountry(countryId);
    // Asks whether the named country is in a war at all, not whether it fights the tested one.
    return named && named->atWar;
  }
  // A null country counts as at peace, so a flag of 0 holds for it.
  return (country && country->atWar) == (flag != 0);
}

void CAiTrigger::ReadValue(const CToken& token) { flag = token.id == KW_YES; }

bool CAiTrigger::Test(CCountry* country) {
  const bool computer = country && PlayerType[country->GetCountryId()] == Player::Computer;
  return computer == (flag != 0);
}

void CEventOccurredTrigger::ReadValue(const CToken& token) { occurredId = uint32_t(KeywordNumber(token.text)); }

bool CEventOccurredTrigger::Test(CCountry*) {
  const CEventDatabase* database = GetEventDatabase();
  if (database && database->HasEventOccurred(occurredId)) return true;
  KeywordDebugPrint("Event %d has not occurred.", int32_t(occurredId));
  return false;
}

void CRandomTrigger::ReadValue(const CToken& token) { percent = KeywordNumber(token.text); }

bool CRandomTrigger::Test(CCountry* country) {
  // The next draw of the game's stream: a reseed from the clock's ticks would differ between machines.
  const int r = GameRandom().Next();
  // The bonus comes from the first entry for this event that is not deleted; further entries are
  // not added up.
  int64_t bonus = 0;
  if (country)
    for (auto* node = country->eventChances.GetHeadNode(); node; node = node->next)
      if (!node->deleted && node->element.eventId == eventId) {
        bonus = ClampToInt(double(node->element.chance));
        break;
      }
  // The sum is 64 bits wide so that a large percent and bonus cannot overflow. With percent 30 and
  // bonus 5, remainders 0 to 35 hold.
  return r % 100 <= int64_t(percent) + bonus;
}

// --- Block triggers ---

int CFlagTrigger::Read(CParser& parser) {
  return ReadOwnBlock(parser, [this](uint32_t key, const CToken& value) {
    if (key == KW_NAME) {
      std::strncpy(name, value.text, NameSize - 1);
      // strncpy writes no terminator when the text fills the space it is given; names are cut at
      // 255 characters.
      name[NameSize - 1] = '\0';
    } else if (key == KW_VALUE) {
      this->value = value.id == KW_YES ? 1u : value.id == KW_NO ? 0u : uint32_t(KeywordNumber(value.text));
    }
  });
}

bool CFlagTrigger::Test(CCountry*) { return Globals().Flags().AtLeast(name, int16_t(value)); }

int CGarrisonTrigger::Read(CParser& parser) {
  return ReadOwnBlock(parser, [this](uint32_t key, const CToken& value) {
    if (key == KW_COUNTRY)
      countryId = TagToId(value.text);
    else if (key == KW_PROVINCE)
      province = KeywordNumber(value.text);
    else if (key == KW_SIZE)
      size = KeywordNumber(value.text);
  });
}

bool CGarrisonTrigger::Test(CCountry*) {
  const CProvince* where = ProvinceOf(province);
  int64_t divisions = 0;
  if (where && where->HasUnits()) {
    // Country 0, the default, and NoneCountryId both count the units of every owner, ownerless
    // ones included.
    const bool everyone = countryId == 0 || countryId == NoneCountryId;
    for (auto* node = where->GetUnits().GetHeadNode(); node; node = node->next) {
      const CUnit* unit = node->element;
      if (node->deleted || !unit) continue;
      if (everyone || (unit->GetOwner() && unit->GetOwner()->GetCountryId() == countryId))
        divisions += unit->GetDivisionCount();
    }
  }
  // An unknown or empty province counts 0 divisions, so it still passes for a size of 0 or less.
  return divisions >= size;
}

int CProvinceCountryTrigger::Read(CParser& parser) {
  return ReadOwnBlock(parser, [this](uint32_t key, const CToken& value) {
    if (key == KW_PROVINCE) {
      province = KeywordNumber(value.text);
    } else if (key == KW_DATA) {
      const uint32_t tag = TagToId(value.text);
      // A value whose tag id is 0 is read as a number, so a country can be given by tag or by id.
      data = tag >= 1 ? tag : uint32_t(KeywordNumber(value.text));
    }
  });
}

CCountry* CProvinceCountryTrigger::Subject(CCountry* tested) const {
  // The signed reading sends 0 and stored negatives to the tested country: -1 is kept as
  // 4294967295 and comes back as -1.
  return int32_t(data) > 0 ? LiveCountry(data) : tested;
}

namespace {

// Whether the province's owner or controller is the subject; the failure's console line otherwise.
bool HeldBy(const CProvince* where, const CCountry* holder, const CCountry* subject, const char* trigger,
            const char* verb) {
  // Callers pass a null holder for a null province, so this check also covers the use of where
  // below.
  if (!holder || !subject) {
    KeywordDebugPrint("Invalid arguments in %s.", trigger);
    return false;
  }
  if (holder == subject) return true;
  KeywordDebugPrint("Province %s is not %s by %s", where->GetName(), verb, subject->GetName());
  return false;
}

}  // namespace

bool COwnedTrigger::Test(CCountry* country) {
  const CProvince* where = ProvinceOf(province);
  return HeldBy(where, where ? where->GetOwner() : nullptr, Subject(country), "owned", "owned");
}

bool CControlTrigger::Test(CCountry* country) {
  const CProvince* where = ProvinceOf(province);
  return HeldBy(where, where ? where->GetController() : nullptr, Subject(country), "control", "controlled");
}

bool CCoreTrigger::Test(CCountry* country) {
  const CProvince* where = ProvinceOf(province);
  CCountry* subject = Subject(country);
  // A province without an owner fails here even if it is a core of the subject.
  if (!where || !where->GetOwner() || !subject) {
    KeywordDebugPrint("Invalid arguments in core.");
    return false;
  }
  if (where->IsCoreOf(*subject)) return true;
  KeywordDebugPrint("Province %s is not a core province of%s", where->GetName(), subject->GetName());
  return false;
}

int CCountryPairTrigger::Read(CParser& parser) {
  // The first country statement fills firstId and each later one secondId, so of three the last
  // replaces the second.
  bool first = true;
  return ReadOwnBlock(parser, [this, &first](uint32_t key, const CToken& value) {
    if (key != KW_COUNTRY) return;
    (first ? firstId : secondId) = TagToId(value.text);
    first = false;
  });
}

bool CCountryPairTrigger::BothExist() const {
  // The war and alliance tests dereference LiveCountry(firstId) straight after this, so it must
  // run first and its false must end the test.
  for (uint32_t id : {firstId, secondId})
    if (!LiveCountry(id)) {
      KeywordDebugPrint("Country %s does not exist.", TagOf(id));
      return false;
    }
  return true;
}

bool CWarTrigger::Test(CCountry*) {
  if (!BothExist()) return false;
  if (LiveCountry(firstId)->atWarWith[secondId]) return true;
  KeywordDebugPrint("%s and %s are not at war..", TagOf(firstId), TagOf(secondId));
  return false;
}

bool CAllianceTrigger::Test(CCountry*) {
  if (!BothExist()) return false;
  if (LiveCountry(firstId)->HasExtraAccess(secondId)) return true;
  KeywordDebugPrint("%s and %s are not allied..", TagOf(firstId), TagOf(secondId));
  return false;
}
