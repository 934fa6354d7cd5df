// The program: the application on the real host, the one form, and the event loop.
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/application.h"
#include "platform/sdl_host.h"
#include "shell/form.h"

int main() {
  try {
    Application = new TApplication(CreateSdlHost());
    auto form = std::make_unique<TForm1>();
    if (!form->Show()) {
      std::fprintf(stderr, "marovane: cannot open the display (%s)\n", Application->Host().Error().c_str());
      form.reset();
      delete Application;
      return 1;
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
