// How a character is named and described in windows, tooltips and messages.

#include <string>

#include "character/character.h"
#include "character/dynasty.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"

namespace {

// Null when the character's handle is not of the dynasty kind, or when what it resolves to is no
// CDynasty, so callers need a single null test.
const CDynasty* DynastyOf(const CCharacter& character) {
  const CObjectId& id = character.GetDynastyId();
  if (id.kind != DynastyKind) return nullptr;
  return dynamic_cast<const CDynasty*>(ResolveObjectId(id));
}

// The runs of a title list. With a holder every rank is his; without, each run takes the current
// holder of its first title. Each run ends in ". "; inside a sentence the runs are joined by ", " instead.
std::string FormatTitleRuns(const CList<CTitle*>& titles, const CCharacter* holder, bool ownTitles,
                            bool inSentence = false) {
  // Three neighbouring titles A, B and C of one rank come out as the rank, then "A, B", the AND
  // text and "C", closed by ". ". Grouping looks at neighbours alone: a title of another rank
  // between two equal ones splits them into two runs. An empty list gives an empty string, which
  // is why the callers that want NO_TITLE test for it first.
  std::string text;
  auto it = titles.Begin();
  while (!it.IsEnd()) {
    if (inSentence && !text.empty()) text += ", ";
    // PostIncrement hands back the old position, so from here `it` already stands on the title
    // after `first`.
    const CTitle* first = it.PostIncrement().GetElement();
    const CCharacter* runHolder = ownTitles ? holder : first->GetCurrentHolder();
    const std::string rank = first->FormatHolderRank(runHolder);
    text += rank + " " + first->GetName();
    // A title joins the run when its rank text, worded for the run's holder, equals the first
    // one's. Its own holder is not asked.
    while (!it.IsEnd() && it.GetElement()->FormatHolderRank(runHolder) == rank) {
      const CTitle* title = it.PostIncrement().GetElement();
      // `it` has moved past `title`, so this looks one further on to learn whether `title` closes
      // the run and takes the AND instead of a comma.
      const bool moreFollow = !it.IsEnd() && it.GetElement()->FormatHolderRank(runHolder) == rank;
      if (moreFollow)
        text += ", ";
      else
        text += std::string(" ") + Text("AND") + " ";
      text += title->GetName();
    }
    if (!inSentence) text += ". ";
  }
  return text;
}

}  // namespace

std::string FormatTitleList(const CList<CTitle*>& titles) { return FormatTitleRuns(titles, nullptr, false); }

std::string FormatTitlePhrase(const CList<CTitle*>& titles) { return FormatTitleRuns(titles, nullptr, false, true); }

std::string CCharacter::FormatFullName() const {
  if (const CDynasty* line = DynastyOf(*this)) return std::string(GetName()) + " " + line->GetName();
  return GetName();
}

std::string CCharacter::FormatDisplayName() const {
  // A primary title wins over a court position, which in turn wins over the bare name.
  if (const CTitle* primary = GetPrimaryTitle()) return std::string(GetName()) + " " + primary->FormatHolderTitle(this);
  // A position beyond the council has no name: the blank stays.
  if (courtPosition > 1) return std::string(CourtPositionName(courtPosition)) + " " + GetName();
  return GetName();
}

const char* CCharacter::GetPossessivePronounText() const {
  return Text(IsFemale() ? "FEMALE_POSSESIVE_PRONOM" : "MALE_POSSESIVE_PRONOM");
}

std::string CCharacter::FormatTitlesText() const {
  if (titles.IsEmpty()) return std::string(Text("NO_TITLE")) + "\n";
  // Passes the character himself as holder, so the ranks are worded for him and not for the
  // titles' current holders.
  return FormatTitleRuns(titles, this, true) + "\n";
}

std::string CCharacter::FormatInfoText() {
  // A placeholder gets the fixed description and nothing else; the fields below are not read for
  // him.
  if (IsPlaceholder()) return Text("ANONYMOUS_SOLDIER_DESC");
  std::string text = FormatFullName() + "\n";
  if (courtPosition > 1) text += std::string(CourtPositionName(courtPosition)) + "\n";

  if (IsAlive())
    text += FormatPattern(Text("AGE_ALIVE"), {int32_t(birthDate.year), GetAge()});
  else
    text += FormatPattern(Text("AGE_DEAD"), {int32_t(birthDate.year), int32_t(deathDate.year)});
  text += "\n";

  // A vassal: the liege title of his primary title has a holder.
  const CTitle* primary = GetPrimaryTitle();
  // Stays null without a primary title, which skips the loyalty line just as a liege title without
  // a holder does.
  const CTitle* liegeTitle = primary ? primary->GetHolderLiegeTitle() : nullptr;
  if (liegeTitle && liegeTitle->GetCurrentHolder()) {
    // Loyalty is scaled for display: 0.756 is printed as 75.6.
    const float percent = GetLoyalty() * 100.0f;
    AppendFormatted(text, "%s (%.1f)\n", GetLoyaltyLevelText(), double(percent));
  }

  AppendFormatted(text, "%s: %.0f\n", Text("PIETY"), double(score.GetPiety()));
  AppendFormatted(text, "%s: %.0f\n", Text("PRESTIGE"), double(score.GetPrestige()));
  AppendFormatted(text, "%s: %.0f\n", Text("SCOREGOLD"), double(score.GetGold()));
  text += "\n";

  const CAttributes a = GetAttributes();
  AppendFormatted(text, "%s: %d, %s: %d, %s: %d, %s: %d\n", Text("MARTIAL"), a.GetMartial(), Text("DIPLOMACY"),
                  a.GetDiplomacy(), Text("INTRIGUE"), a.GetIntrigue(), Text("STEWARDSHIP"), a.GetStewardship());
  text += "\n";

  // FormatTitleList takes the holder of each run from the titles, unlike FormatTitlesText, which
  // passes this character.
  text += titles.IsEmpty() ? std::string(Text("NO_TITLE")) : FormatTitleList(titles);
  text += "\n";

  bool first = true;
  for (uint32_t id = 0; id < TraitCount; ++id) {
    if (!traits.Has(id)) continue;
    // The heading is written with the first trait he has and ", " before the later ones, so a
    // character without traits gets neither.
    text += first ? Text("TRAITS") : ", ";
    first = false;
    if (const CTrait* trait = GetTrait(id)) text += trait->GetNameText();
  }
  text += "\n";
  return text;
}
