// Whole frames on the headless host: a play frame with every creature moving, colliding
// and drawn; a bare frame that only clears, writes the heads-up text and flips, as the
// floor under every frame; and the start-up from nothing to the first title frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "components/canvas.h"
#include "game/game_state.h"
#include "shell/form.h"
#include "testkit/headless_game.h"

namespace {

// The game reads and may write its high-score file in the current folder; a benchmark
// must not leave one behind wherever it was started.
class TBenchFolder {
 public:
  TBenchFolder() {
    FPrevious = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "marovane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
      FPath = pattern;
      std::filesystem::current_path(FPath);
    }
  }
  ~TBenchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(FPrevious, ignored);
    if (!FPath.empty()) std::filesystem::remove_all(FPath, ignored);
  }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;

 private:
  std::filesystem::path FPrevious;
  std::filesystem::path FPath;
};

constexpr uint64_t BenchSeed = 20240601;
// Play long enough for the scene to fill: the creatures come in from beyond the edges.
constexpr int32_t WarmUpFrames = 500;

void BM_PlayFrame(benchmark::State& state) {
  TBenchFolder folder;
  THeadlessGame game(BenchSeed);
  game.StartPlay();
  game.Frames(WarmUpFrames);
  for (auto _ : state) {
    // The fish never runs out of lives, so every frame stays a frame of play.
    if (Lives < 1) Lives = 5;
    game.Frame();
  }
  state.counters["creatures"] = double(game.Form().DXSpriteEngine1.Root->ChildCount());
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

void BM_BareFrame(benchmark::State& state) {
  TBenchFolder folder;
  THeadlessGame game(BenchSeed);
  TDXDraw& display = game.Form().DXDraw1;
  for (auto _ : state) {
    TDirectDrawSurface& back = *display.Surface();
    back.Fill(display.ColorMatch(RGB(0, 0, 255)));
    TDirectDrawSurfaceCanvas& canvas = back.Canvas();
    canvas.Brush.Style = bsClear;
    canvas.Font.Color = clWhite;
    canvas.Font.Size = 8;
    canvas.TextOut(0, 12, "Lives: " + std::to_string(Lives));
    canvas.TextOut(0, 0, "Score: " + std::to_string(Score));
    canvas.TextOut(0, 24, "Level: " + std::to_string(Level));
    canvas.Release();
    display.Flip();
  }
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond);

void BM_StartUp(benchmark::State& state) {
  TBenchFolder folder;
  for (auto _ : state) {
    THeadlessGame game(BenchSeed);
    game.Frame();
    benchmark::DoNotOptimize(game.Screen());
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

}  // namespace
