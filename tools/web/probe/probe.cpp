// The browser probe: proves that the libraries scripts/web-deps builds do, in a browser,
// what the game asks of them. Each step prints one line "probe: ok|FAIL <step>: <detail>";
// the last line is "probe: done: <passed> passed, <failed> failed". The page's console
// carries them (tools/web/probe/check.mjs reads it).
//
// It runs as the game will have to: main() sets up and returns, emscripten's main loop
// calls Tick() every 20 ms (setTimeout timing), no Asyncify, no threads. A file under
// /save lives in IndexedDB (IDBFS): each load of the page counts one more run.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

extern const uint8_t* const ProbeFont;
extern const size_t ProbeFontSize;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTickMs = 20;
constexpr int kTicksToMeasure = 100;
constexpr const char* kSaveFolder = "/save";
constexpr const char* kRunCountFile = "/save/probe-runs";

int Passed = 0;
int Failed = 0;

void Report(bool ok, const char* step, const std::string& detail) {
  std::printf("probe: %s %s: %s\n", ok ? "ok" : "FAIL", step, detail.c_str());
  ++(ok ? Passed : Failed);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A RIFF WAVE the way the game's recordings are made: 22050 Hz, mono, 16-bit, here a
// quarter second of 440 Hz.
std::vector<uint8_t> MakeWave() {
  constexpr uint32_t rate = 22050, samples = rate / 4;
  std::vector<uint8_t> wave;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wave.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) wave.push_back(uint8_t(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { wave.insert(wave.end(), t, t + 4); };
  tag("RIFF"), put32(36 + samples * 2), tag("WAVE");
  tag("fmt "), put32(16), put16(1), put16(1), put32(rate), put32(rate * 2), put16(2), put16(16);
  tag("data"), put32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i)
    put16(uint16_t(int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate))));
  return wave;
}

struct TProbe {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Screen = nullptr;  // streaming RGB565, as the game's frame
  SDL_Texture* Scaled = nullptr;  // render target RGB888, as the game's scaling pass
  SDL_Texture* Text = nullptr;
  SDL_Rect TextRect{};
  std::vector<uint8_t> Wave;
  Mix_Chunk* Chunk = nullptr;
  int Ticks = 0;
  double FirstTickMs = 0, LastTickMs = 0;
  uint32_t FirstSdlTicks = 0;
  bool SyncedIn = false, SyncedOut = false, SyncError = false;
  bool SawKey = false, SawUserEvent = false;
  int KeysSeen = 0;
  bool Finished = false;
};
TProbe Probe;

// Web Audio calls these on the main thread, between two ticks: no threads here.
int MixCallbacks = 0;
bool ChannelDone = false;

void CountMix(void*, Uint8*, int) { ++MixCallbacks; }
void NoteChannelDone(int) { ChannelDone = true; }

void DrawFrame() {
  // The frame: a gradient written into the streaming RGB565 texture, copied through
  // the RGB888 target, then the text over it.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(Probe.Screen, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < kWidth; ++x) {
        const int r = x * 31 / kWidth, g = (y * 63 / kHeight + Probe.Ticks) & 63, b = 20;
        row[x] = uint16_t(r << 11 | g << 5 | b);
      }
    }
    SDL_UnlockTexture(Probe.Screen);
  }
  SDL_SetRenderTarget(Probe.Renderer, Probe.Scaled);
  SDL_RenderCopy(Probe.Renderer, Probe.Screen, nullptr, nullptr);
  SDL_SetRenderTarget(Probe.Renderer, nullptr);
  SDL_RenderCopy(Probe.Renderer, Probe.Scaled, nullptr, nullptr);
  if (Probe.Text) SDL_RenderCopy(Probe.Renderer, Probe.Text, nullptr, &Probe.TextRect);
}

void CheckPixels() {
  // Read back one pixel of the first frame: x = 400 gives red 15 of 31, y = 0 green 0.
  SDL_SetRenderDrawColor(Probe.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Probe.Renderer);
  SDL_SetRenderTarget(Probe.Renderer, Probe.Scaled);
  SDL_RenderCopy(Probe.Renderer, Probe.Screen, nullptr, nullptr);
  uint32_t pixel = 0;
  const SDL_Rect at{400, 0, 1, 1};
  const int read = SDL_RenderReadPixels(Probe.Renderer, &at, SDL_PIXELFORMAT_RGB888, &pixel, 4);
  SDL_SetRenderTarget(Probe.Renderer, nullptr);
  const int r = (pixel >> 16) & 255, g = (pixel >> 8) & 255, b = pixel & 255;
  const bool ok = read == 0 && std::abs(r - 15 * 255 / 31) <= 8 && g <= 8 && std::abs(b - 20 * 255 / 31) <= 8;
  Report(ok, "pixels", Format("RGB565 frame read back through the RGB888 target as (%d, %d, %d)", r, g, b));
}

void Finish() {
  Probe.Finished = true;
  std::printf("probe: done: %d passed, %d failed\n", Passed, Failed);
  emscripten_cancel_main_loop();
}

void SaveRunCount() {
  int runs = 0;
  if (FILE* file = std::fopen(kRunCountFile, "r")) {
    if (std::fscanf(file, "%d", &runs) != 1) runs = 0;
    std::fclose(file);
  }
  ++runs;
  FILE* file = std::fopen(kRunCountFile, "w");
  const bool wrote = file && std::fprintf(file, "%d\n", runs) > 0;
  if (file) std::fclose(file);
  Report(wrote, "idbfs-write",
         Format("%s now says run %d (read back from IndexedDB: %d)", kRunCountFile, runs, runs - 1));
  std::printf("probe: run-count %d\n", runs);
  // clang-format off
  EM_ASM({
    FS.syncfs(false, function(error) {
      if (error) console.error('probe: syncfs out: ' + error);
      Module.ccall('ProbeSyncedOut', null, ['number'], [error ? 1 : 0]);
    });
  });
  // clang-format on
}

// emscripten's EGL turns SDL_GL_SetSwapInterval (which the GLES2 renderer calls when it
// is created with or without vsync) into emscripten_set_main_loop_timing: once the main
// loop runs, that replaces the 20 ms timing. Shown here, then undone.
void CheckSwapIntervalTakesTheLoop() {
  if (!SDL_GL_GetCurrentContext()) {
    Report(true, "swap-interval", "no GL context (software renderer): the main-loop timing is the program's alone");
    return;
  }
  int mode = -1, value = -1;
  SDL_GL_SetSwapInterval(1);
  emscripten_get_main_loop_timing(&mode, &value);
  const bool clobbered = mode == EM_TIMING_RAF && value == 1;
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kTickMs);
  int modeAfter = -1, valueAfter = -1;
  emscripten_get_main_loop_timing(&modeAfter, &valueAfter);
  Report(modeAfter == EM_TIMING_SETTIMEOUT && valueAfter == kTickMs, "swap-interval",
         Format("SDL_GL_SetSwapInterval(1) inside the loop %s the timing (now mode %d, value %d); set again: mode %d, "
                "value %d",
                clobbered ? "replaced" : "left", mode, value, modeAfter, valueAfter));
}

void Tick() {
  const double now = emscripten_get_now();
  if (Probe.Ticks == 0) {
    Probe.FirstTickMs = now;
    Probe.FirstSdlTicks = SDL_GetTicks();
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    user.user.code = 42;
    SDL_PushEvent(&user);
  }
  Probe.LastTickMs = now;

  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_KEYDOWN) {
      ++Probe.KeysSeen;
      if (!Probe.SawKey) {
        Probe.SawKey = true;
        Report(true, "keyboard", Format("key down %s", SDL_GetKeyName(event.key.keysym.sym)));
      }
    }
    if (event.type == SDL_USEREVENT && event.user.code == 42 && !Probe.SawUserEvent) {
      Probe.SawUserEvent = true;
      Report(true, "events", "a pushed user event came back through SDL_PollEvent");
    }
  }

  DrawFrame();
  SDL_RenderPresent(Probe.Renderer);
  ++Probe.Ticks;

  if (Probe.Ticks == kTicksToMeasure + 1) {
    const double average = (Probe.LastTickMs - Probe.FirstTickMs) / kTicksToMeasure;
    const uint32_t sdlElapsed = SDL_GetTicks() - Probe.FirstSdlTicks;
    // The timing is in force when ticks come no faster than 20 ms (requestAnimationFrame,
    // the default, gives 16.7 ms); slower only means a slow or busy machine: no bound.
    Report(average >= kTickMs - 1, "main-loop",
           Format("%d ticks, %.2f ms apart on average (SDL_GetTicks: %u ms for them)", kTicksToMeasure, average,
                  unsigned(sdlElapsed)));
    if (!Probe.SawUserEvent) Report(false, "events", "a pushed user event never came back");
    Report(MixCallbacks > 0, "audio-playback",
           Format("%d mixing callbacks in %.0f ms, the chunk %s", MixCallbacks, average * kTicksToMeasure,
                  ChannelDone ? "played to its end" : "still playing"));
    std::printf("probe: keys-seen %d\n", Probe.KeysSeen);
    CheckSwapIntervalTakesTheLoop();
    SaveRunCount();
  }
  if (Probe.SyncedOut && !Probe.Finished) {
    Report(!Probe.SyncError, "idbfs-sync",
           Probe.SyncError ? "FS.syncfs(false) failed" : "FS.syncfs(false) stored /save");
    Finish();
  }
}

// The page's IndexedDB was read into /save: the rest of the set-up can start.
void StartAfterSync() {
  Report(!Probe.SyncError, "idbfs-mount",
         Probe.SyncError ? "FS.syncfs(true) failed" : "IDBFS mounted at /save and loaded");
  emscripten_set_main_loop(Tick, 0, 0);
  const int timing = emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kTickMs);
  Report(timing == 0, "main-loop-timing",
         Format("emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, %d) = %d", kTickMs, timing));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void ProbeSyncedIn(int error) {
  Probe.SyncError = error != 0;
  StartAfterSync();
}

extern "C" EMSCRIPTEN_KEEPALIVE void ProbeSyncedOut(int error) {
  Probe.SyncError = error != 0;
  Probe.SyncedOut = true;
}

int main() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const Uint32 systems =
      SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER;
  if (SDL_Init(systems) != 0) {
    Report(false, "init", SDL_GetError());
    std::printf("probe: done: %d passed, %d failed\n", Passed, Failed);
    return 1;
  }
  SDL_version linked;
  SDL_GetVersion(&linked);
  Report(SDL_WasInit(systems) == systems, "init",
         Format("SDL %d.%d.%d, video driver %s, audio driver %s", linked.major, linked.minor, linked.patch,
                SDL_GetCurrentVideoDriver(), SDL_GetCurrentAudioDriver()));
  Report(true, "joystick", Format("joystick and game controller subsystems up, %d pads connected", SDL_NumJoysticks()));

  Probe.Window = SDL_CreateWindow("Marovane probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  int w = 0, h = 0;
  if (Probe.Window) SDL_GetWindowSize(Probe.Window, &w, &h);
  Report(Probe.Window && w == kWidth && h == kHeight, "window", Format("%dx%d", w, h));

  std::string drivers;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0) drivers += std::string(drivers.empty() ? "" : ", ") + info.name;
  }
  Probe.Renderer = SDL_CreateRenderer(Probe.Window, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!Probe.Renderer) Probe.Renderer = SDL_CreateRenderer(Probe.Window, -1, SDL_RENDERER_TARGETTEXTURE);
  SDL_RendererInfo info{};
  if (Probe.Renderer) SDL_GetRendererInfo(Probe.Renderer, &info);
  Report(Probe.Renderer != nullptr, "renderer",
         Probe.Renderer
             ? Format("%s (%s%s) of: %s", info.name, info.flags & SDL_RENDERER_ACCELERATED ? "accelerated" : "software",
                      info.flags & SDL_RENDERER_PRESENTVSYNC ? ", vsync" : "", drivers.c_str())
             : std::string(SDL_GetError()));
  if (!Probe.Renderer) {
    std::printf("probe: done: %d passed, %d failed\n", Passed, Failed);
    return 1;
  }
  std::printf("probe: renderer-name %s\n", info.name);

  Probe.Screen =
      SDL_CreateTexture(Probe.Renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  Probe.Scaled = SDL_CreateTexture(Probe.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
  Report(Probe.Screen && Probe.Scaled, "textures",
         Probe.Screen && Probe.Scaled ? "streaming RGB565 and target RGB888, 800x600" : SDL_GetError());
  if (Probe.Screen && Probe.Scaled) {
    DrawFrame();
    CheckPixels();
  }

  if (TTF_Init() != 0) {
    Report(false, "ttf", TTF_GetError());
  } else {
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(ProbeFont, int(ProbeFontSize)), 1, 32);
    SDL_Surface* text =
        font ? TTF_RenderUTF8_Blended(font, "Marovane \xE2\x80\x94 probe", SDL_Color{255, 255, 255, 255}) : nullptr;
    Report(text != nullptr, "ttf",
           text ? Format("%s %s from %zu embedded bytes, text rendered %dx%d", TTF_FontFaceFamilyName(font),
                         TTF_FontFaceStyleName(font), ProbeFontSize, text->w, text->h)
                : std::string(TTF_GetError()));
    if (text) {
      Probe.Text = SDL_CreateTextureFromSurface(Probe.Renderer, text);
      Probe.TextRect = SDL_Rect{20, 20, text->w, text->h};
      SDL_FreeSurface(text);
    }
    if (font) TTF_CloseFont(font);
  }

  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Report(false, "mixer", Mix_GetError());
  } else {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(8);
    Probe.Wave = MakeWave();
    Probe.Chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(Probe.Wave.data(), int(Probe.Wave.size())), 1);
    Report(Probe.Chunk != nullptr, "mixer",
           Probe.Chunk ? Format("device %d Hz, %d channels, format 0x%x; a %zu-byte 22050 Hz WAV from memory became "
                                "%u bytes",
                                frequency, channels, format, Probe.Wave.size(), unsigned(Probe.Chunk->alen))
                       : std::string(Mix_GetError()));
    if (Probe.Chunk) {
      Mix_SetPostMix(CountMix, nullptr);
      Mix_ChannelFinished(NoteChannelDone);
      const int channel = Mix_PlayChannel(-1, Probe.Chunk, 0);
      Report(channel >= 0, "mixer-play", channel >= 0 ? Format("playing on channel %d", channel) : Mix_GetError());
    }
  }

  // The save folder: IndexedDB is read asynchronously; StartAfterSync follows.
  // clang-format off
  EM_ASM({
    var folder = UTF8ToString($0);
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, function(error) {
      if (error) console.error('probe: syncfs in: ' + error);
      Module.ccall('ProbeSyncedIn', null, ['number'], [error ? 1 : 0]);
    });
  }, kSaveFolder);
  // clang-format on
  return 0;
}
