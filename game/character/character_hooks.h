#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/object_id.h"

class CCharacter;
class CTitle;
class CWar;

// What the character records need of subsystems and texts built after them. Each owner fills its slots
// where the program starts; an empty slot is the absent service noted beside it.
struct CCharacterHooks {
  // Messages (CMessageSystem::Send2): a message of the type to the country with three texts; whether it
  // shows is the message settings' affair. Empty: no message.
  std::function<void(uint32_t type, uint32_t countryId, const char* first, const char* second, const char* third)>
      sendMessage2;
  // Character texts (CCharacter::FormatDisplayName): the name shown in messages. Empty: the first name.
  std::function<std::string(const CCharacter&)> displayName;
  // Title texts (CTitle::FormatHolderTitle): the title as the character holds it. Empty: the empty text.
  std::function<std::string(const CTitle&, const CCharacter&)> holderTitleText;
  // Wars (CWar::FromId): the war of the handle, null when it names none. Empty: no handle names a war.
  std::function<CWar*(const CObjectId&)> findWar;
};

CCharacterHooks& CharacterHooks();

// Message types the records send.
inline constexpr uint32_t MessageAddClaimPlayer = 40;  // ADDCLAIMPLAYER
