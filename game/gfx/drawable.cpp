/*
 * Supplies the defaults for drawables that override nothing: no drawing, zero width.
 */
#include "gfx/drawable.h"

int32_t CDrawable::Draw(int32_t) { return 0; }

void CDrawable::SetPosition(int32_t, int32_t) {}

int32_t CDrawable::GetWidth() { return 0; }
