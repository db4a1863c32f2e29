#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/object_id.h"

class CCharacter;
class CListItem;
class CTrait;

// What the panels and the character sheet need of screens and rules built later. Each owner fills its
// slot where the program starts; an empty slot means the fallback noted beside it.
struct CUiHooks {
  // --- Action windows: the trait icon item (CTraitItem, also called CTraitIconItem); empty makes none ---
  std::function<std::unique_ptr<CListItem>(CTrait& trait)> makeTraitItem;
  // --- Answer pop-ups: the claim row item (CClaimItem) of a claim's handle; empty makes none ---
  std::function<std::unique_ptr<CListItem>(const CObjectId& claim)> makeClaimItem;
  // --- Loyalty: the loyalty box's tooltip lines; empty gives the empty text ---
  std::function<std::string(CCharacter&)> vassalPermissionsText;  // CCharacter::FormatVassalPermissionsText
  std::function<std::string(CCharacter&)> loyaltyChangeLine;      // CCharacter::FormatLoyaltyChangeLine
  std::function<std::string(CCharacter&)> loyaltyChangeText;      // CCharacter::FormatLoyaltyChangeText
  // --- Tutorial: what the interface buttons ask of it; all empty means no tutorial game ---
  std::function<bool()> isTutorialGame;                    // IsTutorialScenario
  std::function<bool(int32_t id)> tutorialDisablesButton;  // the tutorial interface's disabled buttons
  std::function<void(int32_t id)> setLastPressedButton;    // the tutorial interface's last pressed button
  // --- End-of-year report: a line of the message log onto its history page; empty: the report keeps none ---
  std::function<void(const char* line)> addReportHistoryLine;
};

CUiHooks& UiHooks();
