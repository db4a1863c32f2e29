// The texts by which a character is shown.
#include <string>

#include "character/character.h"
#include "character/dynasty.h"

std::string CCharacter::FormatFullName() const {
  std::string text = GetName();
  if (const auto* line = dynamic_cast<const CDynasty*>(ResolveObjectId(dynasty))) {
    text += ' ';
    text += line->GetName();
  }
  return text;
}
