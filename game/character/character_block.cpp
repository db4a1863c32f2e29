// The character block of scenarios and saved games, and the built-in ruler made at game set-up.

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "character/block_reading.h"
#include "character/character.h"
#include "character/dynasty.h"
#include "character/first_names.h"
#include "character/quiet_days.h"
#include "character/realm_epoch.h"
#include "character/relation.h"
#include "core/culture.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/score_triple.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "country/country.h"
#include "country/country_tag.h"

namespace {

constexpr size_t DnaLength = 14;  // seven two-digit layer frames
constexpr int32_t LastProvince = 1003;
constexpr uint32_t NorseCulture = 46;

CSaveNode* DateText(const CDate& date) {
  char text[CDate::FormatSize];
  date.Format(text);
  return new CSaveStringNode(text);
}

// A date as a block or as the text "yyyymmdd" (the last two characters the day, the two before them
// the month).
void ReadDateOrText(CParser& parser, CDate& date) {
  if (OpensBlock(parser)) {
    ReadDateValue(parser, date);
    return;
  }
  char text[sizeof parser.rhs.text];
  CopyString(parser.rhs.text, text);
  date.Parse(text);
}

}  // namespace

CSaveNode* CCharacter::Write() const {
  auto* block = new CSaveBlockNode();
  auto add = [block](uint32_t key, CSaveNode* value) { block->AddChild(new CSavePairNode(key, value)); };
  add(KW_ID, MakeObjectIdNode(GetId()));
  add(KW_DYN, new CSaveIntNode(int32_t(dynasty.id)));
  const CCountry* country = GetCountry();
  add(KW_TAG, MakeObjectIdNode(CObjectId(ObjectKind::Country, country ? country->GetCountryId() : NoneCountryId)));
  add(KW_NAME, new CSaveStringNode(GetName()));
  if (homeProvince != 0) add(KW_HOME, new CSaveIntNode(int32_t(homeProvince)));
  if (status != 0) add(KW_STATUS, new CSaveBoolNode(true));
  add(KW_DATE, DateText(birthDate));
  add(KW_GENDER, new CSaveKeywordNode(female ? KW_FEMALE : KW_MALE));
  add(KW_RELIGION, new CSaveKeywordNode(ReligionToKeyword(int32_t(religion))));
  add(KW_CULTURE, new CSaveStringNode(CultureName(int32_t(culture))));
  // The query drops a death date still to come, as it does wherever it is asked.
  if (!const_cast<CCharacter*>(this)->IsAlive()) add(KW_DEATHDATE, DateText(deathDate));
  if (IsPregnant()) {
    add(KW_IMPREGNATIONDATE, DateText(impregnationDate));
    add(KW_CHILDS_FATHER, MakeObjectIdNode(childsFather));
  }
  if (score.GetGold() != 0.0f || score.GetPrestige() != 0.0f || score.GetPiety() != 0.0f) add(KW_SCORE, score.Write());
  char attributes[6 * 12 + 8];
  const CAttributes& a = baseAttributes;
  std::snprintf(attributes, sizeof attributes, "%d.%d.%d.%d.%d.%d", a.GetMartial(), a.GetDiplomacy(), a.GetIntrigue(),
                a.GetStewardship(), a.GetFertility(), a.GetHealth());
  add(KW_ATTRIBUTES, new CSaveStringNode(attributes));
  add(KW_TRAITS, traits.Write());
  if (FromObjectId(father)) add(KW_FATHER, MakeObjectIdNode(father));
  if (FromObjectId(mother)) add(KW_MOTHER, MakeObjectIdNode(mother));
  // A loyalty that prints as 1.000 reads back as the default: left out like it, so that a game saved,
  // read and saved again writes the same.
  char shownLoyalty[64];
  std::snprintf(shownLoyalty, sizeof shownLoyalty, "%.3f", double(loyalty));
  if (IsRuler() || std::strcmp(shownLoyalty, "1.000") != 0) add(KW_LOYALTY, new CSaveFloatNode(loyalty));
  if (courtPosition != Court::Courtier) add(KW_COURT, new CSaveIntNode(int32_t(courtPosition)));
  // Only the significant characters: a constructed record's longer default would not survive a reading.
  char significant[DnaLength + 1];
  CopyString(dna, significant);
  add(KW_DNA, new CSaveStringNode(significant));
  return block;
}

int CCharacter::Read(CParser& parser) {
  // The attributes are worked out when the block ends, not when a key of its own stops it.
  const int answer = ReadItems(parser, [&] {
    const char* text = parser.rhs.text;
    switch (parser.lhs.id) {
      case KW_ID: {
        CObjectId id;
        const int read = ReadHandleValue(parser, id);
        // Only a character's handle finds him again: under another kind he would be listed, shown and
        // saved, yet no lookup would answer him.
        if (id.kind != ObjectKind::Character && id.kind < ObjectKind::RunTimeBase) {
          parser.ReportError("illegal character id (character)");
          return read == -1 ? -1 : -2;
        }
        Register(id);
        break;
      }
      case KW_DYN:
        dynasty = CObjectId(DynastyKind, StringToInt(text));
        break;
      case KW_DYNASTY:
        ReadHandleValue(parser, dynasty);
        break;
      case KW_TAG:
      case KW_COUNTRY:
        SetCountryIndex(TagToId(text));
        break;
      case KW_NAME:
        SetName(text);
        break;
      case KW_HOME:
      case KW_LOCATION: {
        // The home indexes the province table.
        const int32_t province = StringToInt(text);
        if (province >= 0 && province <= LastProvince)
          homeProvince = uint32_t(province);
        else
          parser.ReportError("illegal province id (character)");
        break;
      }
      case KW_STATUS:
        status = 1;
        break;
      case KW_DATE:
      case KW_BIRTHDATE:
        ReadDateOrText(parser, birthDate);
        break;
      case KW_DEATHDATE:
        ReadDateOrText(parser, deathDate);
        LifeChanged();
        break;
      case KW_IMPREGNATIONDATE:
        ReadDateOrText(parser, impregnationDate);
        break;
      case KW_GENDER:
        female = parser.rhs.id == KW_MALE ? 0 : 1;
        break;
      case KW_RELIGION:
        religion = uint32_t(ReligionFromKeyword(parser.rhs.id));
        FaithChanged();
        break;
      case KW_CULTURE:
        culture = uint32_t(CultureIndexByName(text));
        break;
      case KW_FATHER:
        ReadHandleValue(parser, father);
        break;
      case KW_MOTHER:
        ReadHandleValue(parser, mother);
        break;
      case KW_CHILDS_FATHER:
        ReadHandleValue(parser, childsFather);
        break;
      case KW_COURT: {
        // The position indexes the country's posts.
        const int32_t position = StringToInt(text);
        if (position >= int32_t(Court::None) && position <= int32_t(Court::Chaplain))
          courtPosition = uint32_t(position);
        else
          parser.ReportError("illegal court position (character)");
        break;
      }
      case KW_LOYALTY:
        loyalty = float(StringToDouble(text));
        LoyaltyChanged();
        break;
      case KW_SCORE:
        if (OpensBlock(parser)) FinishBlock(parser, score.Read(parser));
        break;
      case KW_TRAITS:
        if (OpensBlock(parser)) traits.ReadItem(parser);
        break;
      case KW_ATTRIBUTES:
        if (!OpensBlock(parser))
          baseAttributes.ParseText(text);
        else
          FinishBlock(parser, baseAttributes.Read(parser));
        break;
      case KW_DNA: {
        // The text over the field with its terminator; zeros among the first 14 become '3' and the field
        // ends after 14, so a short text keeps the field's earlier characters after it.
        const size_t length = std::strlen(text);
        for (size_t i = 0; i < DnaLength && i <= length; ++i) dna[i] = text[i];
        for (size_t i = 0; i < DnaLength; ++i)
          if (dna[i] == '\0') dna[i] = '3';
        dna[DnaLength] = '\0';
        break;
      }
      case KW_NICKNAME:
        break;
      default:
        parser.ReportError("unknown lhs in scenario file (character)");
        return SkipValue(parser) == -1 ? -1 : -2;
    }
    return ReadOn;
  });
  if (answer == 0) RecomputeAttributes();
  WakeCharacterDay(*this);
  return answer;
}

void CCharacter::InitNoneRuler() {
  originProvince = 1;
  homeProvince = 0;
  female = 0;
  religion = RELIGION_CATHOLIC;
  FaithChanged();
  culture = NorseCulture;
  SetName(RandomFirstName(NorseCulture, 0));
  const CDynasty* line = RandomDynastyOfProvince(1);
  dynasty = line ? line->GetId() : NullObjectId;
}

CCharacter* CreateBuiltInRuler() {
  CCharacterList* list = AllCharacters();
  if (!list) return nullptr;
  auto* ruler = new CCharacter();
  ruler->Register(NoneRulerId);
  ruler->InitNoneRuler();
  list->Add(ruler);
  return ruler;
}

int ReadCharacterBlock(CParser& parser, const std::function<bool(const CDate& birth)>& keep) {
  auto character = std::make_unique<CCharacter>();
  const int answer = character->Read(parser);
  // A block with a key of its own is passed over to its "}"; its character is dropped.
  if (answer == -2) parser.SkipBlock();
  CCharacterList* list = AllCharacters();
  if (answer == 0 && list && keep(character->GetBirthDate())) list->Add(character.release());
  return answer;
}

void LinkFamiliesAfterLoad() {
  if (CCharacterList* list = AllCharacters()) {
    for (auto it = list->characters.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CCharacter& child = *it.GetElement();
      if (CCharacter* mother = CCharacter::FromObjectId(child.mother)) mother->AddChild(child);
      if (CCharacter* father = CCharacter::FromObjectId(child.father)) father->AddChild(child);
    }
  }
  AttachRelationsToCharacters();
}
