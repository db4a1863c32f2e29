#pragma once

#include "app/shell_hooks.h"
#include "character/attributes.h"
#include "character/relation.h"
#include "character/trait_ids.h"
#include "country/country.h"
#include "country/globals.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "map/province.h"
#include "sample_game.h"
#include "ui/main_interface.h"

// Everyone of the ruler's dynasty but him is counted to the dynasty of Burgundy's duke.
inline void DisownRulersKin(CCountry& country) {
  const CObjectId own = country.GetRuler()->GetDynastyId(), other = Countries[BOUR]->GetRuler()->GetDynastyId();
  for (CCharacter* character : Globals().GetLivingCharacters())
    if (character && character != country.GetRuler() && character->GetDynastyId() == own) character->dynasty = other;
}

inline void Widow(CCharacter& ruler) {
  for (auto* node = ruler.GetRelations().GetHeadNode(); node; node = node->next)
    if (node->element->GetKind() == RelationKind::Marriage) node->element->End();
}

inline void SetIntrigue(CCharacter& character, int32_t value) {
  CAttributes base = character.GetBaseAttributes();
  base.Set(CAttributes::Intrigue, value);
  character.SetBaseAttributes(base);
  character.RecomputeAttributes();
}

// Every alert of FRAN at once: no heir of the dynasty, the king widowed, his intrigue gone, Paris
// besieged and the king excommunicated; Anjou's vacant duchy, Burgundy's duke and the empty spymaster's
// office raise the others in the sample as it is.
inline void RaiseEveryAlert(CCountry& country) {
  CCharacter& ruler = *country.GetRuler();
  DisownRulersKin(country);
  Widow(ruler);
  SetIntrigue(ruler, 0);
  GetProvince(101)->SetSiegeProgress(0.25f);
  ruler.GainTrait(TRAIT_EXCOMMUNICATED);
}

// The 1066 sample as the player of FRAN sees it, through the real main interface, with the pointer at
// (0, 0) and no button held.
class MainInterfaceGame : public SampleGameTest {
protected:
  MainInterfaceGame() : MainInterfaceGame(nullptr) {}
  // beforeGame may rewrite the copied sample before the game reads it.
  explicit MainInterfaceGame(const std::function<void()>& beforeGame)
      : SampleGameTest(true, [beforeGame] {
          InputState() = CInputState{};
          if (beforeGame) beforeGame();
        }) {
    mi = GetMainInterface();
  }
  ~MainInterfaceGame() override { InputState() = CInputState{}; }

  CCharacter* Ruler() const { return mi->GetRuler(); }

  CMainInterface* mi = nullptr;
};

// The 1066 sample as the player of another country sees it, through the real main interface.
class OtherCountryGame : public SampleGameTest {
protected:
  explicit OtherCountryGame(uint32_t country)
      : SampleGameTest(true,
                       [country] {
                         InputState() = CInputState{};
                         PlayerType[FRAN] = Player::Computer;
                         PlayerType[country] = Player::LocalHuman;
                       }),
        country_(country) {
    mi = GetMainInterface();
  }
  ~OtherCountryGame() override {
    delete FindCharacterSheet();
    game.reset();
    PlayerType[country_] = Player::Computer;
    InputState() = CInputState{};
  }

  CCharacter* Ruler() const { return mi->GetRuler(); }

  CMainInterface* mi = nullptr;

private:
  uint32_t country_;
};

// The screen root with its window frames, for games whose windows join it; made before the game, freed
// after the test.
inline void MakeScreenRoot() {
  InputState() = CInputState{};
  FillScreenRootSlots();
  CallHook(ShellHooks().createSpanTable);
  CallHook(ShellHooks().buildWindowFrames);
  CallHook(ShellHooks().createScreenRoot);
}
inline void FreeScreenRoot() {
  CallHook(ShellHooks().deleteScreenRoot);
  CallHook(ShellHooks().freeWindowFrames);
  CallHook(ShellHooks().freeSpanTable);
  InputState() = CInputState{};
}
