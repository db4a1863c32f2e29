#include "character/character_creation.h"

#include <memory>

#include "character/character.h"
#include "core/object_id.h"
#include "events/qz_event.h"
#include "platform/random.h"

void InitNewborn(CCharacter&, const CQZEvent&) {}

void InitFromEventData(CCharacter&, const CQZEvent&) {}

void InitRandom(CCharacter&, const CCharacter&, uint32_t) {}

CCharacter* CreateRandomCharacter(const CCharacter& model, const CObjectId& id, uint32_t seed) {
  CCharacterList* list = AllCharacters();
  if (!list || CCharacter::FromObjectId(id)) return nullptr;
  auto character = std::make_unique<CCharacter>();
  character->Register(id);
  InitRandom(*character, model, seed);
  CCharacter* made = character.get();
  list->Add(character.release());
  return made;
}

void RandomizeDna(CCharacter&) {}

void MixDna(char* out, const char* first, const char* second, uint32_t seed) {
  (void)first;
  (void)second;
  GameRandom().Seed(seed);
  for (int i = 0; i < 14; ++i) out[i] = '0';
  out[14] = '\0';
}

bool BirthRecordIsValid(const CQZEvent&) { return false; }

bool CreationRecordIsValid(const CQZEvent&) { return false; }
