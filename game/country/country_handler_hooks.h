#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/object_id.h"

class CAIAgent;
class CCharacter;
class CCountry;
class CDiplomaticRequest;
class CProvince;
class CUnit;

// What the country's army, war and ruler handlers need of subsystems built after them. Each owner fills
// its slots where the program starts; an empty slot is the absent service noted beside it.
struct CCountryHandlerHooks {
  // --- Message system (CMessageSystem::Send2Goto and its kin): a message of the type about the
  // country, with up to four texts (null: not given) and the province the player may go to (0: none).
  // Empty: none. ---
  std::function<void(uint32_t type, uint32_t countryId, const char* first, const char* second, const char* third,
                     const char* fourth, uint32_t gotoProvince)>
      sendMessage;

  // --- Computer players ---
  // The agent registered under the handle. Empty: none.
  std::function<CAIAgent*(const CObjectId& agent)> findAgent;
  // The computer player of the country takes the unit over. Empty: nobody takes it.
  std::function<void(CCountry& country, CUnit& unit)> adoptUnit;
  // The commanding agent lets the unit go. Empty: nothing.
  std::function<void(CAIAgent& agent, CUnit& unit)> releaseUnit;
  // The listeners for notification kind 20 hear of a province the rebels rose in. Empty: nobody.
  std::function<void(CProvince& province)> notifyRebelProvince;
  // The listeners for notification kind 18 hear that the old controller lost the province. Empty: nobody.
  std::function<void(CCountry& oldController, CProvince& province)> provinceTaken;
  // The received requests of a computer-played country turn the old id into the new one. Empty: none.
  std::function<void(CCountry& country, uint32_t oldId, uint32_t newId)> replaceReceivedRequests;

  // --- Command issuers (CCountry::IssueMobilizeHost): the country asks its vassals for their hosts at
  // the level. Empty: nothing is asked. ---
  std::function<void(CCountry& country, uint32_t level)> mobilizeHost;

  // --- Main interface ---
  // CMainInterface::OnControlChanged: the local player's country changed its id. Empty: nothing.
  std::function<void(CCountry& country)> controlChanged;
  // The cached ruler is forgotten, so that the ruler panels are built anew. Empty: nothing.
  std::function<void()> forgetCachedRuler;
  // The view shows the map and its armies anew after an annexation. Empty: nothing.
  std::function<void()> refreshView;
  // The answer pop-up: the local player is asked the request, which it takes over. Empty: nobody asks,
  // and the request lapses with its default answer.
  std::function<void(CCountry& country, std::unique_ptr<CDiplomaticRequest> request)> askPlayer;
  // The request's answer (RESPONSE) has reached its sender: the request is settled on every machine, and
  // a question still open about it has nothing left to answer. Empty: nothing.
  std::function<void(const CObjectId& request)> requestSettled;

  // --- End-of-year report (CEyrWindow::ReplaceCountry): its history stores follow a tag change. ---
  std::function<void(uint32_t oldId, uint32_t newId)> replaceReportCountry;

  // --- Crusade and papacy: the papal country (GetPapalCountry) and the choice of a new pope. Empty:
  // no papal country. ---
  std::function<CCountry*()> papalCountry;
  std::function<void()> chooseNewPope;
};

extern CCountryHandlerHooks g_countryHandlerHooks;
inline CCountryHandlerHooks& CountryHandlerHooks() { return g_countryHandlerHooks; }

// Message types the handlers send.
namespace CountryMessage {
inline constexpr uint32_t DeclaredWar = 1;         // DECLWAR
inline constexpr uint32_t DeclaredWarOther = 5;    // DECLWAROTHER
inline constexpr uint32_t ProvinceOccupied = 8;    // PROVOWNOCC
inline constexpr uint32_t BattleLost = 9;          // LBLOSS
inline constexpr uint32_t BattleWon = 10;          // LBWIN
inline constexpr uint32_t LevyLeaves = 11;         // REGLEAVES
inline constexpr uint32_t LevyRaised = 12;         // REGREC
inline constexpr uint32_t ProvinceLiberated = 16;  // LIBPROV
inline constexpr uint32_t Revolt = 17;             // REVOLT
inline constexpr uint32_t BattleWonOther = 18;     // LBWINOTHER
inline constexpr uint32_t TitleStolen = 93;        // TITLESTOLEN
inline constexpr uint32_t WeDeclaredWar = 92;      // DECLAREWAR
}  // namespace CountryMessage

// Sounds the handlers play for the local player.
namespace CountrySound {
inline constexpr int BattleLost = 3;
inline constexpr int BattleWon = 4;
inline constexpr int SiegeLost = 11;
inline constexpr int SiegeWon = 12;
inline constexpr int AdvanceLearned = 14;
inline constexpr int ImprovementBuilt = 16;
inline constexpr int DeclarationOfWar = 18;
inline constexpr int EffectAdded = 23;
inline constexpr int ArmyDisbanded = 33;
inline constexpr int ArmyRecruited = 36;
}  // namespace CountrySound

// The sound through the sound device's PlayDefault, when there is a device.
void PlayCountrySound(int sound);
