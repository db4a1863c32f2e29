// The eight alerts of the top bar: matters of the realm that want the player's attention, each with its
// test, made every frame, and its tooltip, made while the pointer rests on the icon.
#include <bitset>
#include <string>

#include "character/character.h"
#include "character/dynasty.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/character_world.h"
#include "country/country_tag.h"
#include "map/province.h"
#include "ui/alerts.h"
#include "ui/main_interface.h"

namespace {

// Tooltips longer than this are cut.
constexpr size_t MaxAlertText = 16383;

enum Alert : int32_t {
  NoHeir = 0,
  Marriage = 1,
  Demesne = 2,
  Titles = 3,
  Vassals = 4,
  Sieges = 5,
  CourtOffices = 6,
  Excommunicated = 7,
};

const CDynasty* DynastyOf(const CCharacter& character) {
  return dynamic_cast<const CDynasty*>(ResolveObjectId(character.GetDynastyId()));
}

// Without a dynasty record a character shares his dynasty with nobody.
bool SameDynasty(const CCharacter& a, const CCharacter& b) {
  const CDynasty* dynasty = DynastyOf(a);
  return dynasty && dynasty == DynastyOf(b);
}

bool IsUnmarried(const CCharacter& character) { return !CCharacter::FromObjectId(character.GetSpouseId()); }

bool MayMarry(const CCharacter& character) { return character.IsAdult() && IsUnmarried(character); }

// The members of the ruler's dynasty at court who could marry; the walk stops when visit answers false. A dead
// member may still stand in the court's list; he marries nobody.
template <typename Visit>
void ForEachMarriageableKin(const CCountry& country, const CCharacter& ruler, Visit visit) {
  for (auto* node = country.GetCourt().GetHeadNode(); node; node = node->next) {
    CCharacter* member = node->deleted ? nullptr : node->element;
    if (member && SameDynasty(*member, ruler) && member->IsAlive() && MayMarry(*member) && !visit(*member)) return;
  }
}

// The ruler's demesne provinces under siege, in the demesne's order.
template <typename Visit>
void ForEachBesiegedDemesneProvince(const CCountry& country, Visit visit) {
  for (uint32_t id : country.GetRulerDemesne())
    if (const CProvince* province = GetProvince(int32_t(id)); province && province->GetSiegeProgress() > 0.0f)
      visit(*province);
}

// The duchies and kingdoms without a holder of the provinces the ruler rules that he could create, each once, in
// the order of the provinces; the walk stops when visit answers false.
template <typename Visit>
void ForEachCreatableTitle(const CCountry& country, const CCharacter& ruler, Visit visit) {
  std::bitset<TitleIds::Count> examined;
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    const CProvince* province = GetProvince(id);
    if (!province || !province->IsRuledBy(&ruler)) continue;
    // The province's duchy, then its kingdom.
    for (int32_t tag = 0; tag < 2; ++tag) {
      const uint32_t titleId = province->GetHomeTag(tag);
      if (titleId == 0 || titleId == NoneCountryId || titleId >= TitleIds::Count || examined[titleId]) continue;
      examined[titleId] = true;
      const CTitle* title = CTitle::Get(titleId);
      if (title && !title->GetCurrentHolder() && country.CanCreateTitle(ruler, *title) && !visit(*title)) return;
    }
  }
}

// The vassal countries, by id, whose rulers might be won over by another realm.
template <typename Visit>
void ForEachWaveringVassal(CCountry& country, Visit visit) {
  for (auto* node = country.GetVassals().GetHeadNode(); node; node = node->next) {
    if (node->deleted || node->element >= CountryTagCount) continue;
    const CCountry* vassal = Countries[node->element];
    CCharacter* ruler = vassal ? vassal->GetRuler() : nullptr;
    if (ruler && ruler->MayAcceptVassalization() && !visit(*ruler)) return;
  }
}

// The offices in the order the tooltip names them, with their texts.
constexpr struct {
  uint32_t position;
  const char* key;
} Offices[] = {{Court::Chaplain, "ALERT_NO_CHAPLAIN"},
               {Court::Marshal, "ALERT_NO_MARSHAL"},
               {Court::Steward, "ALERT_NO_STEWARD"},
               {Court::Chancellor, "ALERT_NO_CHANCHELLOR"},
               {Court::Spymaster, "ALERT_NO_SPYMASTER"}};

}  // namespace

bool IsRealmAlertActive(CCountry& country, int32_t index) {
  CCharacter* ruler = country.GetRuler();
  switch (index) {
    case NoHeir: {
      if (!ruler) return false;
      CList<CObjectId> heirs;
      ruler->GetHeirs(heirs);
      for (auto* node = heirs.GetHeadNode(); node; node = node->next) {
        const CCharacter* heir = node->deleted ? nullptr : CCharacter::FromObjectId(node->element);
        if (heir && SameDynasty(*heir, *ruler)) return false;
      }
      return true;
    }
    case Marriage: {
      if (!ruler) return false;
      if (MayMarry(*ruler)) return true;
      bool found = false;
      ForEachMarriageableKin(country, *ruler, [&](const CCharacter&) { return !(found = true); });
      return found;
    }
    case Demesne:
      return country.GetDemesneEfficiency(0.0f) < 1.0f;
    case Titles: {
      if (!ruler) return false;
      bool found = false;
      ForEachCreatableTitle(country, *ruler, [&](const CTitle&) { return !(found = true); });
      return found;
    }
    case Vassals: {
      bool found = false;
      ForEachWaveringVassal(country, [&](const CCharacter&) { return !(found = true); });
      return found;
    }
    case Sieges: {
      bool found = false;
      ForEachBesiegedDemesneProvince(country, [&](const CProvince&) { found = true; });
      return found;
    }
    case CourtOffices:
      for (const auto& office : Offices)
        if (!country.GetCourtPosition(office.position)) return true;
      return false;
    case Excommunicated:
      return ruler && ruler->HasTrait(TRAIT_EXCOMMUNICATED);
    default:
      return false;
  }
}

std::string GetRealmAlertText(CCountry& country, int32_t index) {
  CCharacter* ruler = country.GetRuler();
  std::string text;
  switch (index) {
    case NoHeir:
      text = Text("ALERT_NO_HEIR");
      break;
    case Marriage:
      if (!ruler) break;
      if (MayMarry(*ruler)) text = Text("ALERT_RULER_CAN_MARRY");
      ForEachMarriageableKin(country, *ruler, [&](const CCharacter& member) {
        text += FormatPattern(Text("ALERT_CAN_MARRY"), {member.GetName()});
        return true;
      });
      break;
    case Demesne:
      text = country.GetDemesnePenaltyText();
      break;
    case Titles:
      if (!ruler) break;
      text = Text("ALERT_TITLES");
      ForEachCreatableTitle(country, *ruler, [&](const CTitle& title) {
        text += "\n - ";
        text += title.FormatHolderTitle(ruler);
        return text.size() < MaxAlertText;
      });
      break;
    case Vassals:
      ForEachWaveringVassal(country, [&](const CCharacter& vassal) {
        text += FormatPattern(Text("ALERT_VASSAL"), {vassal.FormatDisplayName(), vassal.GetLoyalty() * 100.0f});
        return text.size() < MaxAlertText;
      });
      break;
    case Sieges:
      ForEachBesiegedDemesneProvince(country, [&](const CProvince& province) {
        text += FormatPattern(Text("ALERT_SIEGED"), {province.GetName()});
      });
      break;
    case CourtOffices:
      for (const auto& office : Offices)
        if (!country.GetCourtPosition(office.position)) text += Text(office.key);
      break;
    case Excommunicated:
      text = Text("ALERT_EXCOMMUNICATED");
      break;
    default:
      break;
  }
  if (text.size() > MaxAlertText) text.resize(MaxAlertText);
  return text;
}

bool CMainInterface::IsAlertActive(int32_t index) { return IsRealmAlertActive(*this, index); }

std::string CMainInterface::GetAlertText(int32_t index) { return GetRealmAlertText(*this, index); }
