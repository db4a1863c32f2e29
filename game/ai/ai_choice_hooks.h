#pragma once

#include <cstdint>
#include <functional>

class CAICountry;
class CCountry;
class CProvince;

// The realm choices that the daily diplomatic procedure calls beyond the enemies and wars: marriages,
// alliances and intrigue, titles, budget, research, improvements, armies and peace. Each slot is filled
// by the code that makes that choice; an empty slot is a choice not made.
struct CAIChoiceHooks {
  using Choice = std::function<void(CAICountry&)>;
  using Test = std::function<bool(CAICountry&)>;

  // --- Realm management: the budget (every day, on a cycle of its own), improvements, research focus ---
  Choice adjustBudget;
  Choice buildImprovements;
  Choice chooseResearchFocus;
  // --- Family and alliances: marriages, alliances, assassinations, pledges, fosterlings ---
  Choice arrangeMarriages;
  Choice seekAlliance;
  Choice considerAssassinations;
  Choice considerPledge;
  Choice offerFosterling;
  // --- Titles: usurpation, claims on vacant titles, revocation (when chosen), county grants (when there
  // is a title to grant), duchy grants ---
  Choice usurpTitles;
  Choice claimVacantTitles;
  Test chooseRevocation;
  Choice revokeTitles;
  Test hasTitleToGrant;
  Choice grantCounties;
  Choice grantDuchies;
  // --- Armies and peace ---
  Choice manageArmies;
  Choice considerPeace;

  // --- Province and policy commands: ADD_PROVINCE_EFFECT of the effect type in the province, issued by
  // the country (IssueAddProvinceEffect). Empty: nothing is issued. ---
  std::function<void(CCountry&, CProvince&, int32_t effect)> issueAddProvinceEffect;
};

extern CAIChoiceHooks g_aiChoiceHooks;
inline CAIChoiceHooks& AIChoiceHooks() { return g_aiChoiceHooks; }
