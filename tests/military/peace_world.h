#pragma once

// The mini world at war for the peace tests: FRAN's king the attacker, the duke of FLAN the defender,
// both realms' war flags raised, a relation list for truces, and claims made clear of the run-time ids of
// wars and requests.

#include "character/character_hooks.h"
#include "character/relation.h"
#include "country/country_handler_hooks.h"
#include "military/peace_terms.h"
#include "war_world.h"

class PeaceWorld : public WarWorld {
protected:
  PeaceWorld() {
    CreateRelationList();
    lastClaim = 1000;
    war = War(king, flanders);
    AtWar(fran, flan);
  }
  ~PeaceWorld() override {
    CharacterHooks() = CCharacterHooks();
    CountryHandlerHooks() = CCountryHandlerHooks();
    FreeRelationList();
  }

  static void AtWar(CCountry* a, CCountry* b) {
    a->atWarWith[b->GetCountryId()] = 1;
    b->atWarWith[a->GetCountryId()] = 1;
  }
  // Terms of the war, offered by the king to the duke unless said otherwise.
  CPeaceTerms Terms(CCharacter* first = nullptr, CCharacter* second = nullptr) {
    return CPeaceTerms(war, first ? first : king, second ? second : flanders);
  }
  CObjectId ClaimOn(CCharacter* c, uint32_t title) { return Claim(c, CTitle::Get(title))->GetId(); }

  CWar* war = nullptr;
};
