// Who may sit on a realm's council, how fit he is for each post, and how an appointment is posted.

#include <memory>
#include <vector>

#include "character/character.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/character_events.h"
#include "events/posting.h"

namespace {

// The fitness for the post of one who may hold it.
float Aptitude(const CAttributes& a, const CScoreTriple& score, uint32_t position) {
  switch (position) {
    case Court::Chancellor: return float(a.GetDiplomacy());
    case Court::Steward: return float(a.GetStewardship());
    case Court::Marshal: return float(a.GetMartial());
    case Court::Spymaster: return float(a.GetIntrigue());
    case Court::Chaplain: return score.GetPiety() * 0.05f;
    default: return 0.0f;
  }
}

}  // namespace

bool CCharacter::CanHoldCourtPosition(uint32_t position) const {
  if (titles.Count() != 0 && position != Court::Courtier) return false;
  if (GetAge() <= 15) return false;
  if (position == Court::Marshal && IsFemale()) return false;
  return position != Court::Chaplain || CanBeChaplain();
}

float CCharacter::GetCourtPositionAptitude(uint32_t position) const {
  if (!CanHoldCourtPosition(position)) return -1.0f;
  return Aptitude(GetAttributes(), score, position);
}

void CCharacter::GetCouncilAptitudes(float (&out)[7]) const {
  // CanHoldCourtPosition for each post, the common tests made once.
  // The young and the landed are unfit for every post: their attributes are not read. The age first,
  // from the record's first line.
  if (GetAge() <= 15 || titles.Count() != 0) {
    for (uint32_t p = Court::Chancellor; p <= Court::Chaplain; ++p) out[p] = -1.0f;
    return;
  }
  const CAttributes a = GetAttributes();
  for (uint32_t p = Court::Chancellor; p <= Court::Chaplain; ++p) {
    const bool may = !(p == Court::Marshal && IsFemale()) && (p != Court::Chaplain || CanBeChaplain());
    out[p] = may ? Aptitude(a, score, p) : -1.0f;
  }
}

void CCharacter::PostChangeCourtPosition(uint32_t position) {
  if (position != Court::Courtier) {
    if (const CCountry* country = GetCountry()) {
      // The holders first (mostly none or one: a few are kept on the stack, more only in a list): the
      // court may change while the demotions are posted.
      constexpr size_t Few = 4;
      CCharacter* few[Few];
      size_t count = 0;
      std::vector<CCharacter*> more;
      for (auto it = country->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
        if (CCharacter* holder = it.GetElement(); holder && holder->GetCourtPosition() == position) {
          if (count < Few)
            few[count] = holder;
          else
            more.push_back(holder);
          ++count;
        }
      for (size_t i = 0; i < count && i < Few; ++i) few[i]->PostChangeCourtPosition(Court::Courtier);
      for (CCharacter* holder : more) holder->PostChangeCourtPosition(Court::Courtier);
    }
  }
  SendEvent(std::make_unique<CCourtPositionEvent>(CharacterReceiverId, GetId(), position));
}
