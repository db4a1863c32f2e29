#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CCharacter;

// What the country record reads of the characters, before the character records exist: one narrow
// interface, installed once by the owner of the characters. With none installed no country has a
// ruler as far as these operations can tell. The realm rules add to it; the character records
// implement it over their own fields.
class ICharacterWorld {
public:
  virtual ~ICharacterWorld() = default;

  // The liege, or null for an independent character.
  virtual CCharacter* GetLiege(const CCharacter& character) const = 0;
  // Makes the character independent (SetLiege with none).
  virtual void ClearLiege(CCharacter& character) = 0;
  // The id of the character's country; 0 for none.
  virtual uint32_t GetCountryId(const CCharacter& character) const = 0;
  virtual uint32_t GetReligion(const CCharacter& character) const = 0;  // 0..4
  virtual uint32_t GetCulture(const CCharacter& character) const = 0;   // 0 counts as none
  // The opinion of the other, 0..1.
  virtual float GetOpinionOf(const CCharacter& character, const CCharacter& other) const = 0;
  virtual bool IsFriendOf(const CCharacter& character, const CCharacter& other) const = 0;
  virtual bool IsRivalOf(const CCharacter& character, const CCharacter& other) const = 0;
  // The list of all characters, in its order.
  virtual void ForEachCharacter(const std::function<void(CCharacter&)>& visit) const = 0;
};

// Installs the world (null removes it); the previous one is deleted.
void InstallCharacterWorld(std::unique_ptr<ICharacterWorld> world);
// Null while none is installed.
ICharacterWorld* CharacterWorld();
