// The program: the application on the real host, the one form, and the event loop.
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/application.h"
#include "platform/sdl_host.h"
#include "shell/form.h"

namespace {

// Start-up ends here when there is no display: one line, and the host taken down.
int NoDisplay() {
  std::fprintf(stderr, "marovane: cannot open the display (%s)\n", Application->Host().Error().c_str());
  delete Application;
  Application = nullptr;
  return 1;
}

}  // namespace

int main() {
  try {
    Application = new TApplication(CreateSdlHost());
    // The display is looked for before anything else: without one, the sound drivers
    // would have had their say on standard error and the form's creation would have
    // made the high-score file, for a game that cannot be shown.
    if (!Application->Host().FindDisplay()) return NoDisplay();
    Application->Host().OpenAudio();
    auto form = std::make_unique<TForm1>();
    if (!form->Show()) {
      form.reset();
      return NoDisplay();
    }
    Application->Run();
    form.reset();
    delete Application;
    Application = nullptr;
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "marovane: %s\n", e.what());
    return 1;
  }
}
