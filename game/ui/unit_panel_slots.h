#pragma once

// Fills the panel factory's rows of the regiment, reorganisation, regiment transfer, army choice and
// battle panels, and the main interface's confirmation slots; FillMainInterfaceSlots calls it.
void FillUnitPanelSlots();
