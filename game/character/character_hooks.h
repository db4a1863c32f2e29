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
  // CMessageSystem::Send1 and Send5: the same with one or five texts. Empty: no message.
  std::function<void(uint32_t type, uint32_t countryId, const char* first, const char* text)> sendMessage1;
  std::function<void(uint32_t type, uint32_t countryId, const char* first, const char* a, const char* b, const char* c,
                     const char* d, const char* e)>
      sendMessage5;
  // The global state's table of living characters: how many it holds, and how many of them are women.
  // Empty: none of either.
  std::function<uint32_t()> livingCount;
  std::function<uint32_t()> livingWomenCount;
  // Messages (CMessageSystem::Send3): as sendMessage2 with a fourth text. Empty: no message.
  std::function<void(uint32_t type, uint32_t countryId, const char* first, const char* second, const char* third,
                     const char* fourth)>
      sendMessage3;
  // Scripted events (CEventManager::TriggerEvent): triggers the scripted event of the id in a character
  // context whose subject is the character; nothing when no such event exists. Empty: none triggered.
  std::function<void(uint32_t eventId, CCharacter& subject)> triggerCharacterEvent;
  // Loyalty, prestige and piety (CCharacter::GetMonthlyPietyChange, GetMonthlyPrestigeChange): the
  // character's change of piety or prestige in a month. Empty: 0.
  std::function<float(const CCharacter&)> monthlyPietyChange;
  std::function<float(const CCharacter&)> monthlyPrestigeChange;
  // Crusade and papacy (CPapacy::GetNominee): the papacy's nominee for a vacant bishopric. Empty: none.
  std::function<CCharacter*()> papalNominee;
  // Crusade and papacy (CPapacy::ChooseNewPope): the papacy chooses the next pope. Empty: nothing.
  std::function<void()> chooseNewPope;
  // Province economy (CProvince::GetValue): the worth of the province, 30..125, which is a county
  // title's worth. Empty: 0.
  std::function<float(uint32_t provinceId)> provinceValue;
  // Wars (CWar::FromId): the war of the handle, null when it names none. Empty: no handle names a war.
  std::function<CWar*(const CObjectId&)> findWar;
};

extern CCharacterHooks g_characterHooks;
inline CCharacterHooks& CharacterHooks() { return g_characterHooks; }

// Message types the records send.
inline constexpr uint32_t MessageAddClaimPlayer = 40;     // ADDCLAIMPLAYER
inline constexpr uint32_t MessageCharInheritPlayer = 27;  // CHARINHERITPLAYER
inline constexpr uint32_t MessageFosterlingToUs = 70;     // FOSTERLINGRETTOUS
inline constexpr uint32_t MessageFosterlingFromUs = 71;   // FOSTERLINGRETFROMUS
inline constexpr uint32_t MessageNewPope = 98;            // NEWPOPE
