#pragma once

class CGraphicElement;

// Fills the application shell's slots of the handler chain and the picture cache: the chain made by
// start-up (whose input offer takes the clock's animation tick) and drawn each frame, the placeholder
// element that keeps "gfx\dummy.bmp" cached for the whole run, and the cache emptied at shut-down. The
// program calls it once before start-up.
void FillDrawSlots();

// The placeholder element while it lives, else null.
CGraphicElement* GetPlaceholderElement();
