#include "country/globals.h"

#include "app/scenario_info.h"
#include "core/named_value_dictionary.h"
#include "core/text_helpers.h"
#include "military/war_list.h"

CGlobals::CGlobals() : flags_(std::make_unique<CNamedValueDictionary>()) {}

CGlobals::~CGlobals() = default;

int CGlobals::Init() {
  ::SetScenarioInfo(std::make_unique<ScenarioInfo>());
  return 0;
}

void CGlobals::Shutdown() {
  marriageable_.clear();
  ::SetScenarioInfo(nullptr);
}

ScenarioInfo* CGlobals::GetScenarioInfo() const { return ::GetScenarioInfo(); }

void CGlobals::SetScenarioInfo(std::unique_ptr<ScenarioInfo> info) { ::SetScenarioInfo(std::move(info)); }

void CGlobals::SetStartDate(const CDate& date) { startDate_ = date; }

void CGlobals::SetName(const char* name) { CopyString(name ? name : "", name_); }

CWarList& CGlobals::Wars() { return GetWarList(); }

void CGlobals::ForgetMarriageable(CCharacter* character) { std::erase(marriageable_, character); }

int CGlobals::Read(CParser&) { return 0; }
CSaveNode* CGlobals::Write() const { return nullptr; }
int CGlobals::HandleEvent(CQZEvent&) { return 0; }
void CGlobals::RebuildCharacterTable() {}
void CGlobals::RebuildRelationFlags() {}
void CGlobals::RebuildWarFlags() {}
void CGlobals::RefreshLeaders() {}
void CGlobals::KillEmptyDivisions() {}
void CGlobals::BuildRanking() {}
void CGlobals::MonthlyUpdate() {}
void CGlobals::RebuildNeighbourRealms() {}
void CGlobals::PurgeDeadCharacters() {}
void CGlobals::EndOfGameCleanup() {}
void CGlobals::ResetPlayerTypes() {}

CGlobals& Globals() {
  static CGlobals globals;
  return globals;
}

void FillGlobalSlots() {}
