#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/control.h"

class CCharacter;
class CGraphicElement;

// A character's portrait: a 128 x 128 control of one frame in 8 bits, drawn through the palette
// "portraits.bmp", which reports clicks to its owner. The face is composed once from the seven layer
// strips its dna descriptor picks (the generic picture of a man, a woman, a boy or a girl for children and
// placeholders), and up to 14 overlay pictures (title frame, court office, pregnancy, papacy, the player's
// dynasty, battle states) are drawn over it. Its appearance changes the palette table, not the frame, and
// a dead character is always drawn at half brightness.
class CPortraitWidget : public CControl {
public:
  static constexpr int32_t Size = 128;
  static constexpr int OverlayCount = 14;
  static constexpr int LayerCount = 7;
  static constexpr int SetCount = 4;
  static constexpr size_t DnaLength = 14;
  static constexpr const char* DefaultDna = "01020304050607";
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
  static const char* const OverlayFiles[OverlayCount];
  static const char* const LayerNames[LayerCount];
  // The file of a layer strip of a set (0 male, 1 female, 2 and 3 their eastern sets).
  static std::string LayerFile(int set, int layer);

  explicit CPortraitWidget(CCharacter& character);
  // A ruler known only by his descriptor, as a game file's header gives him (the front end): no
  // character behind it and no overlay set.
  CPortraitWidget(const char* dna, bool female, uint32_t culture);
  ~CPortraitWidget() override;

  // Draws the seven layers the descriptor picks into the portrait's picture.
  void Compose(const char* dna, uint32_t female, uint32_t culture);

  int32_t Draw(int32_t layer) override;
  void SetPosition(int32_t x, int32_t y) override;
  void Move(int32_t dx, int32_t dy) override;
  bool HitTest(int32_t x, int32_t y) override;
  bool SetTarget(CImageBase* target) override;
  void SetZoomShift(int32_t shift) override;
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

  // The generic picture that stands for the character; null when his face is composed.
  static const char* GenericPictureOf(const CCharacter& character);
  // The generic picture drawn into this portrait; null for a composed face.
  const char* GetGenericPicture() const { return generic_; }
  // The frame each layer was given by the last composition (-1 for a layer left out), and its set.
  int32_t GetComposedFrame(int layer) const { return layer >= 0 && layer < LayerCount ? composed_[layer] : -1; }
  int GetComposedSet() const { return composedSet_; }

private:
  void MakePicture();
  void DrawGeneric(const char* file);
  void LoadOverlays();

  CObjectId character_;
  std::unique_ptr<CGraphicElement> overlayPictures_[OverlayCount];
  uint8_t overlays_[OverlayCount] = {};
  const char* generic_ = nullptr;
  int32_t composed_[LayerCount] = {-1, -1, -1, -1, -1, -1, -1};
  int composedSet_ = -1;
};

// The pictures every portrait shares (the four generic pictures and the 28 layer strips), loaded at
// start-up and freed at shut-down.
void LoadPortraitLayers();
void FreePortraitLayers();
