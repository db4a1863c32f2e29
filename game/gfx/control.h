#pragma once

#include <cstdint>

#include "gfx/graphic_element.h"
#include "gfx/input_listener.h"

class CFont;

// The button of the interface toolkit and the base of every clickable picture. Its picture holds four
// frames side by side: up, hover, down and disabled. It calls nobody back: its owner offers it each input
// event with HandleEvent and reads clicked (a click completed on it, or its hotkey pressed) and fired (it
// was pressed, or an auto-repeat step is due) right afterwards; every HandleEvent clears both first.
class CControl : public CGraphicElement, public CInputListener {
public:
  static constexpr int32_t NoHotkey = -1;
  static constexpr int32_t ClickSound = 32;

  // The picture from the cache. The hotkey is a game key code given as a signed character (-1: none).
  CControl(const char* fileName, uint32_t id, char hotkey);
  // A blank private picture that the owner draws the four frames into.
  CControl(int32_t width, int32_t height, int32_t bits);
  // A private copy of the picture with the caption written centred onto each frame.
  CControl(const char* fileName, const char* caption, CFont* font, uint32_t id, char hotkey);
  // The dummy picture; the owner builds the real one later.
  CControl();

  // 0: not handled, the owner passes the event on; 3: handled.
  int HandleEvent(CQZEvent& event) override;
  int OnEvent(CQZEvent& event) override { return HandleEvent(event); }

  // Hooks for a release that finds the control up or down, and for its returns up and down through the
  // hotkey and the automatic release; nothing here.
  virtual void OnUp() {}
  virtual void OnDown() {}
  virtual void Enable();
  virtual void ShowUp() { SetFrame(0); }
  virtual void ShowDown() { SetFrame(2); }
  virtual void ShowHover() { SetFrame(1); }
  virtual void ShowDisabled() { SetFrame(3); }

  // The text in each frame's colour onto the control's own picture, without shadow.
  void DrawCaption(const char* text, CFont* font, uint16_t up, uint16_t hover, uint16_t down, uint16_t disabled);
  bool IsDown() const { return state == 1; }
  bool IsUp() const { return state == 0; }
  // Neither touches clicked or fired nor calls the hooks.
  void SetUp();
  void SetDown();
  void Disable();
  void SetSound(int32_t sound) { soundId = sound; }
  // The state of a new control again, after a new picture.
  void Reset();

  uint32_t state = 0;  // 0 up, 1 down
  uint8_t disabled = 0;
  int32_t hotkey = NoHotkey;
  uint32_t id = 0;
  uint8_t clicked = 0;
  int32_t soundId = -1;  // played besides the click, once per down phase
  uint8_t soundPlayed = 0;
  uint8_t fired = 0;
  uint32_t nextRepeatTick = 0;  // the clock's tick counter after which the next repeat step fires
  uint8_t momentary = 1;        // 0: a toggle that stays down until pressed again
  int32_t repeatInterval = 16;
  uint8_t hover = 0;  // the pointer was over it at the last move

private:
  int HandleInactive(uint32_t type, bool hits) const;
  void Press();
  void PressHotkey();
  void Tick();
};

// The game clock's tick counter; 0 while there is no clock.
uint32_t CurrentTickCounter();
// Plays the sound through the sound device's PlayDefault when there is a device.
void PlayInterfaceSound(int32_t sound);
// Whether the event is a mouse or key event, and its point.
bool InputEventPoint(const CQZEvent& event, int32_t& x, int32_t& y);
