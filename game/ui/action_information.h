#pragma once

// The separator between the sections is the toolkit's rule (CSeparatorLine, 202 x 4).
#include "gfx/text_widgets.h"

class CCountry;
class CScrollList;

// The text about the viewed realm that the actions window shows under its ruler's portrait while no action
// is selected: ruler, demesne and treasury, our standing with it, its liege, wars, allies and vassals, and
// the claims either ruler holds on the other's lands. Each section that applies is one word-wrapped text
// followed by a CSeparatorLine. Every row the list held before is deleted first; the list is left scrolled
// to its top. A realm without ruler is described with empty names; claims on titles nobody holds, and
// allies or vassals whose country is gone, are left out.
void FillActionInformation(CScrollList& list, CCountry& viewed, CCountry& player);
