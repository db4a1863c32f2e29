#include <strings.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/switches.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

bool HasSwitch(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (strcasecmp(argv[i], name) == 0) return true;
  return false;
}

}  // namespace

// A placeholder body: the real start-up replaces it when the application shell is built.
int main(int argc, char** argv) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  InitPlatform(ChoosePlatformKind());
  SetDebugSwitch(HasSwitch(argc, argv, "DEBUG"));

  WindowOptions options;
  options.title = "Vordane";
  options.width = 1024;
  options.height = 768;
  options.fullScreen = !HasSwitch(argc, argv, "WINDOW");

  auto window = CreatePlatformWindow();
  if (!window->Open(options)) {
    std::fprintf(stderr, "vordane: cannot open the main window\n");
    return 1;
  }
  std::vector<uint16_t> frame(size_t(options.width) * size_t(options.height), 0);
  while (!g_stop && !window->IsCloseRequested()) {
    window->PumpEvents();
    window->Present(frame.data(), options.width, options.height, options.width);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  window->Close();
  return 0;
}
