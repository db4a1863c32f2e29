// The boxes of the game-file transfer, on the screen root.

#include "core/text_database.h"
#include "gfx/display_manager.h"
#include "gfx/screen_root.h"
#include "gfx/text_windows.h"
#include "net/scenario_transfer.h"

namespace {

constexpr uint32_t BoxLifetime = 666;

}  // namespace

void FillTransferSlots() {
  CTransferDisplay& display = TransferDisplay();
  // The root owns the box and deletes it once closed.
  display.showMessage = [](const char* key) { new CMessageBox(TextDatabase().GetText(key), BoxLifetime); };
  display.whileShowing = [](const char* key, const std::function<bool()>& work) {
    auto* box = new CMessageBox(TextDatabase().GetText(key), BoxLifetime);
    CScreenRoot* root = GetScreenRoot();
    // Drawn into both buffers, so the box stays up while the work blocks the frame.
    for (int i = 0; i < 2 && root; ++i) {
      root->Draw(0);
      CDisplayManager::Present();
    }
    const bool done = work();
    if (root) root->RemoveWindow(box);
    delete box;
    return done;
  };
}
