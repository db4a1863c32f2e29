// A law instituted by the realm: the dates, the loyalty its change costs, and the heirs it disinherits.

#include <algorithm>
#include <vector>

#include "character/character.h"
#include "character/law.h"
#include "character/title.h"
#include "country/country.h"
#include "country/payload_fields.h"
#include "events/event_hooks.h"
#include "map/four_estates.h"
#include "map/province.h"

namespace {

// The group of the law: from the law table when loaded, else the groups the game ships.
int32_t LawGroup(uint32_t law) {
  if (const CLaw* record = GetLaw(law)) return record->GetGroup();
  // Without a record, laws 0 to 6 fall in group 0, 7 to 10 in group 1 and higher ones in group 2.
  return law <= 6 ? 0 : law <= 10 ? 1 : 2;
}

// Keeps the order of the ruler's list but drops handles that find no character and repeats, so a
// disinherited heir is handled once. No ruler gives an empty list.
std::vector<CCharacter*> Heirs(CCharacter* ruler) {
  std::vector<CCharacter*> heirs;
  if (!ruler) return heirs;
  CList<CObjectId> list;
  ruler->GetHeirs(list);
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* heir = CCharacter::FromObjectId(it.GetElement());
    if (heir && std::find(heirs.begin(), heirs.end(), heir) == heirs.end()) heirs.push_back(heir);
  }
  return heirs;
}

bool IsChildOf(const CCharacter& child, const CCharacter& parent) {
  return child.GetFatherId() == parent.GetId() || child.GetMotherId() == parent.GetId();
}

// The ids are copied first, so the visit does not run inside a walk of the vassal list. Ids
// without a country or a ruler are skipped.
template <class Visit>
void ForEachVassalRuler(CCountry& country, Visit visit) {
  std::vector<uint32_t> ids;
  for (auto it = country.GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement());
  for (uint32_t id : ids)
    if (CCountry* vassal = Countries[id]; vassal && vassal->GetRuler()) visit(*vassal->GetRuler());
}

void AddDemesneLoyalty(const CCountry& country, const CFourEstates& change) {
  for (uint32_t id : country.GetRulerDemesne())
    if (CProvince* province = GetProvince(int32_t(id))) province->AddLoyalty(change);
}

}  // namespace

// Charges the loyalty cost against the old laws, enacts the new one, then compares the heirs
// before and after. An unreadable law or one not below LawCount changes nothing.
int CCountry::OnInstituteLaw(CQZEvent& event) {
  uint32_t law = 0;
  if (!ReadPayloadField(event, 20, law) || law >= LawCount) return 3;
  const int32_t group = LawGroup(law);
  CCharacter* ruler = GetRuler();
  const CLawSet old = laws_;
  // Taken before the law is enacted, since afterwards the former heirs could no longer be told
  // from the new. Only group 0 needs them.
  const std::vector<CCharacter*> oldHeirs = group == 0 ? Heirs(ruler) : std::vector<CCharacter*>();

  if (group >= 0 && group < 3) lawDates[group] = EventHooks().Today();
  if (group == 0) {
    ForEachVassalRuler(*this, [](CCharacter& vassal) { vassal.AddLoyalty(-0.5f); });
    AddDemesneLoyalty(*this, CFourEstates(0.0f, 0.0f, -0.2f, -0.2f));
  } else if (group == 1) {
    // The first law of the old set that the new one ends decides what the change costs.
    if (old.HasLaw(7) && law != 7) {
      // Only vassals who are the ruler's own children mind the end of law 7. Enacting 7 again
      // costs nothing here.
      if (ruler)
        ForEachVassalRuler(*this, [ruler](CCharacter& vassal) {
          if (IsChildOf(vassal, *ruler)) vassal.AddLoyalty(-0.3f);
        });
    } else if (old.HasLaw(8) && law != 8) {
      ForEachVassalRuler(*this, [](CCharacter& vassal) { vassal.AddLoyalty(-0.2f); });
    } else if (old.HasLaw(9) && law != 9) {
      AddDemesneLoyalty(*this, CFourEstates(-0.1f, -0.1f, -0.1f, -0.1f));
    } else if (old.HasLaw(10) && law != 10) {
      AddDemesneLoyalty(*this, CFourEstates(-0.2f, -0.2f, 0.0f, 0.0f));
    }
  }
  ClampBudgetLevels();
  laws_.EnactLaw(law);

  if (group != 0) return 3;
  // Asked again under the enacted law; whoever is in the first list but not in this one has been
  // disinherited.
  const std::vector<CCharacter*> heirs = Heirs(ruler);
  const bool host = EventHooks().IsHostOrSinglePlayer();
  for (CCharacter* heir : oldHeirs) {
    if (std::find(heirs.begin(), heirs.end(), heir) != heirs.end()) continue;
    const uint32_t home = heir->GetCountryIndex();
    if (CCountry* abroad = Countries[home]; abroad && abroad != this) {
      // An heir living in another realm costs 25 relation with it, and 50 in all if he rules it.
      AddRelation(home, -25.0f);
      if (abroad->GetRuler() == heir) AddRelation(home, -25.0f);
    }
    // Only the host posts the claims, one for each title of the ruler, so that clients do not post
    // them again. Heirs at home get them too.
    if (host && ruler)
      for (auto it = ruler->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
        heir->PostCreateClaim(it.GetElement()->GetId());
  }
  return 3;
}
