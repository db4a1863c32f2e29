// The eight alerts of the top bar, as the player of FRAN meets them in the 1066 sample: each case starts
// from the sample as loaded, changes one thing and reads one alert's test and tooltip.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "character/attributes.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "country/character_world.h"
#include "country/globals.h"
#include "main_interface_game.h"
#include "map/province.h"

namespace {
namespace main_interface_alerts_test {

namespace {

// Title id of the duchy that the vacant-title alert calls Duke of Anjou; giving it a holder is
// what silences alert 3.
constexpr uint32_t ANJO = 1011;

// Returns the first courtier whose name matches exactly, or nullptr. Callers dereference the
// result unchecked, so the name must belong to someone in the sample's court.
CCharacter* Courtier(CCountry& country, const char* name) {
  // Only nodes flagged as deleted are passed over. A dead courtier can still be listed and found.
  for (auto* node = country.GetCourt().GetHeadNode(); node; node = node->next)
    if (!node->deleted && std::string(node->element->GetName()) == name) return node->element;
  return nullptr;
}

// Everyone else of the world dies before today.
void KillAllButRuler(CCountry& country) {
  // The year 1060 lies before the 1066 sample, so the dates alone make these people dead; nobody
  // is taken out of a list here. The list may hold null entries.
  for (CCharacter* character : Globals().GetLivingCharacters())
    if (character && character != country.GetRuler()) character->deathDate = {0, 0, 1060};
}

// Both ends of the range are included, so the loop relies on the offices being consecutive values
// with Chancellor lowest and Chaplain highest.
void EmptyAllOffices(CCountry& country) {
  for (uint32_t position = Court::Chancellor; position <= Court::Chaplain; ++position)
    country.SetCourtPosition(position, nullptr);
}

// One row of the table: the change is made first, then the alert's state and its tooltip are
// checked independently of each other.
struct AlertCase {
  const char* name;
  // Receives the interface, which also converts to CCountry&, so helpers written for a country fit
  // here directly.
  std::function<void(CMainInterface&)> change;
  // 0 to 7 select an alert; -1 and 8 lie just outside and must give an inactive alert with an
  // empty text.
  int32_t index;
  bool active;
  // Compared exactly, line ends included. An inactive alert may still have a text: 0, 2, 3 and 7
  // do in these rows, while 1, 4 and 5 give an empty one.
  std::string text;
};

// For rows that read the sample unchanged.
void AsLoaded(CMainInterface&) {}

// Demesne rows worked out: intrigue allows 4, doubled for a kingdom to 8, so 6 counties give 100%.
// With intrigue 0 the doubled limit would be 0, yet 1 is expected, and 6 counties against 1 give
// 50%.
const AlertCase kAlertCases[] = {
    {"HeirsOfTheDynasty", AsLoaded, 0, false, "No heir of your dynasty stands to inherit the realm."},
    {"HeirsOfAnotherDynastyOnly", DisownRulersKin, 0, true, "No heir of your dynasty stands to inherit the realm."},
    {"NoHeirsAtAll", KillAllButRuler, 0, true, "No heir of your dynasty stands to inherit the realm."},
    // The ruler is married; his son Raoul and his brother Eudes are not.
    {"UnmarriedKinAtCourt", AsLoaded, 1, true,
     "Raoul of your dynasty could marry.\r\nEudes of your dynasty could marry.\r\n"},
    {"OnlyTheUnmarriedSonOfTheDynasty",
     [](CMainInterface& mi) { Courtier(mi, "Eudes")->dynasty = Countries[BOUR]->GetRuler()->GetDynastyId(); }, 1, true,
     "Raoul of your dynasty could marry.\r\n"},
    {"AWidowedRulerFirst", [](CMainInterface& mi) { Widow(*mi.GetRuler()); }, 1, true,
     "You are not married.\r\nRaoul of your dynasty could marry.\r\nEudes of your dynasty could marry.\r\n"},
    // Aubert, dead, still stands in the court's list.
    {"NobodyToMarry", DisownRulersKin, 1, false, ""},
    {"DemesneWithinTheLimit", AsLoaded, 2, false,
     "Demesne efficiency 100%: counties held 6, the limit is 8\nRuler's intrigue: limit 4\r\nKingdom: limit x2\r\n"},
    {"DemesneBeyondTheLimit", [](CMainInterface& mi) { SetIntrigue(*mi.GetRuler(), 0); }, 2, true,
     "Demesne efficiency 50%: counties held 6, the limit is 1\nRuler's intrigue: limit 0\r\nKingdom: limit x2\r\n"},
    // Anjou's duchy is vacant; Angers and Tours both belong to it and it is named once.
    {"AVacantDuchyOfTwoProvinces", AsLoaded, 3, true, "You could create these titles:\n - Duke of Anjou"},
    {"AHeldDuchyNeverCounts",
     [](CMainInterface& mi) { CTitle::Get(ANJO)->InsertHolder(new CTitleHolder(Courtier(mi, "Eudes"))); }, 3, false,
     "You could create these titles:"},
    {"AWaveringVassal", AsLoaded, 4, true, "Foulques Duke of Burgundy might accept another liege (loyalty 8%).\r\n"},
    {"LoyalVassals", [](CMainInterface&) { Countries[BOUR]->GetRuler()->SetLoyalty(0.6f); }, 4, false, ""},
    {"NoSiege", AsLoaded, 5, false, ""},
    {"ABesiegedDemesneProvince", [](CMainInterface&) { GetProvince(101)->SetSiegeProgress(0.25f); }, 5, true,
     "Paris is under siege.\r\n"},
    {"AVassalsSiegeIsNotTheDemesne", [](CMainInterface&) { GetProvince(105)->SetSiegeProgress(0.25f); }, 5, false, ""},
    {"NoSpymaster", AsLoaded, 6, true, "Your court has no spymaster.\r\n"},
    {"EveryOfficeEmpty", EmptyAllOffices, 6, true,
     "Your court has no chaplain.\r\nYour court has no marshal.\r\nYour court has no steward.\r\n"
     "Your court has no chancellor.\r\nYour court has no spymaster.\r\n"},
    {"InTheChurch", AsLoaded, 7, false, "You are excommunicated."},
    {"Excommunicated", [](CMainInterface& mi) { mi.GetRuler()->GainTrait(TRAIT_EXCOMMUNICATED); }, 7, true,
     "You are excommunicated."},
    {"IndexEight", AsLoaded, 8, false, ""},
    {"IndexMinusOne", AsLoaded, -1, false, ""},
};

// Joins the loaded game, which supplies mi, with one table row per test.
class Alerts : public MainInterfaceGame, public testing::WithParamInterface<AlertCase> {};

TEST_P(Alerts, TestAndTooltip) {
  // Stops the test before the change dereferences the interface.
  ASSERT_NE(mi, nullptr);
  const AlertCase& c = GetParam();
  c.change(*mi);
  // The state and the text are expectations, not assertions, so a failing row reports both.
  EXPECT_EQ(mi->IsAlertActive(c.index), c.active);
  EXPECT_EQ(mi->GetAlertText(c.index), c.text);
}

// The row's name becomes the end of the test's name, as in Fran1066/Alerts.TestAndTooltip/NoSiege.
// GoogleTest therefore needs names that are unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fran1066, Alerts, testing::ValuesIn(kAlertCases),
                         [](const testing::TestParamInfo<AlertCase>& info) { return std::string(info.param.name); });

using AlertTexts = MainInterfaceGame;

// Six besieged counties with a language text of 4,000 characters each would make 24,000.
TEST_F(AlertTexts, ALongTooltipIsCutAt16383Characters) {
  ASSERT_NE(mi, nullptr);
  std::string line = "ALERT_SIEGED";
  // Ten columns get the same long text, so the result doesn't depend on which of them the language
  // in use reads.
  for (int column = 0; column < 10; ++column) line += ";" + std::string(4000, 'x') + " %s";
  std::string texts = dir.Read("config/text.csv");
  // The semicolon ends the key, so a longer key that merely starts with the same word is not taken
  // for it.
  const size_t at = texts.find("ALERT_SIEGED;");
  ASSERT_NE(at, std::string::npos);
  // Replaces the row up to, but not including, its closing ";x", so the row's end and the rest of
  // the table stay intact.
  texts.replace(at, texts.find(";x\r\n", at) - at, line);
  dir.Write("config/text.csv", texts);
  // The database has to be loaded again after the write, before the tooltip is asked for.
  TextDatabase().Load(0);
  for (uint32_t id : mi->GetRulerDemesne()) GetProvince(int32_t(id))->SetSiegeProgress(0.5f);
  const std::string text = mi->GetAlertText(5);
  EXPECT_EQ(text.size(), 16383u);
  // Characters 0 to 3999 are the x's, then come a space and Paris, six characters. The seventh is
  // already the second county's text, because the replaced row holds no line break.
  EXPECT_EQ(text.substr(4000, 7), " Paris" + std::string(1, 'x'));
}

}  // namespace

}  // namespace main_interface_alerts_test
}  // namespace
