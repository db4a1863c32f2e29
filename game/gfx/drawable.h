#pragma once

#include <cstdint>

#include "core/named_object.h"
#include "gfx/display_manager.h"

// Anything the handler chain or a handler group draws: the screen root, the groups, the main interface
// and every graphic element. Drawing, placing and measuring do nothing here.
class CDrawable : public CNamedObject, public CDisplayManager {
public:
  CDrawable() : CNamedObject("d") {}
  explicit CDrawable(const char* name) : CNamedObject(name) {}

  // The layer is the data word the object was registered with; answers 0.
  virtual int32_t Draw(int32_t layer);
  virtual void SetPosition(int32_t x, int32_t y);
  virtual int32_t GetWidth();
};
