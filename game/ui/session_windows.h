#pragma once

class CChatDisplay;
class CChatWindow;
class CPauseRequestWindow;
class CPlayerDropDialog;

// The in-game windows of a session: the pause window (also alone), the chat line and display, and the
// dialog that waits for a stalled player. Fills their slots of the main interface, the screen root, the
// clock and the frames.
void FillSessionWindowSlots();
CPauseRequestWindow* GetPauseRequestWindow();
CChatWindow* GetChatWindow();
CChatDisplay* GetChatDisplay();
CPlayerDropDialog* GetPlayerDropDialog();
