/*
 * Shows the game's message boxes through SDL and turns the pressed button back into the game's
 * answer. A call that SDL refuses goes, with the same arguments, to a temporary NullMessageBox.
 */
#include "platform/sdl_message_box.h"

#include <SDL.h>

MessageBoxAnswer SdlMessageBox::ShowAbortRetryIgnore(const char* caption, const char* text) {
  const SDL_MessageBoxButtonData buttons[] = {
      {0, int(MessageBoxAnswer::Abort), "Abort"},
      {0, int(MessageBoxAnswer::Retry), "Retry"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, int(MessageBoxAnswer::Ignore),
       "Ignore"},
  };
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_ERROR;
  data.title = caption;
  data.message = text;
  data.numbuttons = 3;
  data.buttons = buttons;
  // The button ids are the enum's own values, so the cast at the end needs no table. SDL reports
  // -1 when the box closes without a button, which takes the fallback too.
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) {
    NullMessageBox fallback;
    return fallback.ShowAbortRetryIgnore(caption, text);
  }
  return MessageBoxAnswer(pressed);
}

void SdlMessageBox::ShowOk(const char* caption, const char* text, MessageBoxIcon icon) {
  Uint32 flags = 0;
  if (icon == MessageBoxIcon::Information) flags = SDL_MESSAGEBOX_INFORMATION;
  if (icon == MessageBoxIcon::Warning) flags = SDL_MESSAGEBOX_WARNING;
  if (icon == MessageBoxIcon::Stop) flags = SDL_MESSAGEBOX_ERROR;
  if (SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) != 0) {
    NullMessageBox fallback;
    fallback.ShowOk(caption, text, icon);
  }
}
