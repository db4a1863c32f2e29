#pragma once

#include <cstdint>
#include <string>

#include "core/object_id.h"
#include "gfx/control.h"

class CCharacter;

// A character's portrait: a 128 x 128 control of one frame in 8 bits, drawn through the palette
// "portraits.bmp", which reports clicks to its owner. For now everyone shows the generic picture of a
// man, a woman, a boy or a girl; the overlay flags (title frame, court office, pregnancy, papacy) are
// kept for the overlay pictures. Its appearance changes the palette table, not the frame, and a dead
// character is always drawn at half brightness.
class CPortraitWidget : public CControl {
public:
  static constexpr int32_t Size = 128;
  static constexpr int OverlayCount = 14;
  // Overlay indices.
  enum Overlay {
    BattleWithdrawn = 0,
    BattleRouted = 1,
    FrameNoTitle = 2,
    FrameCount = 3,
    FrameDuke = 4,
    FrameKing = 5,
    PapalController = 6,
    Pregnant = 7,
    PositionMarshal = 8,
    PositionChancellor = 9,
    PositionChaplain = 10,
    PositionSteward = 11,
    PositionSpymaster = 12,
    PlayerDynasty = 13
  };
  static constexpr const char* PaletteName = "portraits.bmp";
  static constexpr const char* GenericMan = "gfx\\portraits\\generic_man.bmp";
  static constexpr const char* GenericWoman = "gfx\\portraits\\generic_woman.bmp";
  static constexpr const char* GenericBoy = "gfx\\portraits\\generic_boy.bmp";
  static constexpr const char* GenericGirl = "gfx\\portraits\\generic_girl.bmp";

  explicit CPortraitWidget(CCharacter& character);
  // A ruler known only by his descriptor, as a game file's header gives him (the front end): no
  // character behind it and no overlay yet. For now the generic man or woman.
  CPortraitWidget(const char* dna, bool female, uint32_t culture);

  int32_t Draw(int32_t layer) override;
  void ShowUp() override { shade = 0; }
  void ShowDown() override { shade = 2; }
  void ShowHover() override { shade = 2; }
  void ShowDisabled() override { shade = 1; }

  void SetOverlay(int index, bool on);
  bool HasOverlay(int index) const { return index >= 0 && index < OverlayCount && overlays_[index] != 0; }
  // Null when the handle no longer resolves.
  CCharacter* GetCharacter() const;
  const CObjectId& GetCharacterId() const { return character_; }
  // The first name, and the information text; empty when the handle no longer resolves.
  std::string RolloverName() const;
  std::string RolloverInfo() const;

  // The generic picture that stands for the character.
  static const char* GenericPictureOf(const CCharacter& character);

private:
  CObjectId character_;
  uint8_t overlays_[OverlayCount] = {};
};

// The pictures every portrait shares, loaded at start-up and freed at shut-down.
void LoadPortraitLayers();
void FreePortraitLayers();
