// The SDL host's presenting, read back from the window: on SDL's dummy display the
// renderer is SDL's own software one, so frames go in one pass; the picture is placed as
// the player's scaling says, the bars beside it are black whatever was there before, and
// an uncovered or resized window gets its last frame again from the host. The player's
// unknown scaling is told in one line.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "components/host.h"
#include "components/surface.h"
#include "components/types.h"
#include "hosts/sdl/present_plan.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_video.h"
#include "tests/desktop/sdl_test_support.h"

namespace {

constexpr int32_t Width = 800, Height = 600;
constexpr uint32_t Black = 0xFF000000, Red = 0xFFFF0000, Blue = 0xFF0000FF;

// Whatever the window held before: paint it all red, as a stale buffer would be.
void Spoil(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
}

// Checks that the blue picture fills exactly `place` and that everything else is black.
void ExpectPictureAt(SDL_Window* window, const TPicturePlace& place) {
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = Shown(window, w, h);
  int wrongInside = 0, wrongOutside = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inside = x >= place.X && x < place.X + place.Width && y >= place.Y && y < place.Y + place.Height;
      const uint32_t pixel = pixels[size_t(y) * size_t(w) + size_t(x)];
      if (inside && pixel != Blue) ++wrongInside;
      if (!inside && pixel != Black) ++wrongOutside;
    }
  }
  EXPECT_EQ(wrongInside, 0) << "pixels of the picture not blue";
  EXPECT_EQ(wrongOutside, 0) << "pixels of the bars not black";
}

// Never a real window or sound card, however the tests are started.
void UseDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

class SdlPresent : public ::testing::Test {
 protected:
  void SetUp() override {
    UseDummyDrivers();
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Frame.Fill(Frame.ColorMatch(RGB(0, 0, 255)));
  }

  void TearDown() override {
    Video.Close();
    SDL_Quit();
  }

  // The video opened full screen, then turned into a window of the given size.
  void OpenWindow(int width, int height) {
    ASSERT_TRUE(Video.Open(Width, Height)) << Video.Error();
    Video.ToggleFullScreen();
    SDL_SetWindowSize(Video.Window(), width, height);
  }

  void Spoil() { ::Spoil(Video.Window()); }
  void ExpectPictureAt(const TPicturePlace& place) { ::ExpectPictureAt(Video.Window(), place); }

  TSdlVideo Video;
  TDirectDrawSurface Frame{Width, Height, 16};
};

TEST_F(SdlPresent, SdlsOwnSoftwareRendererGetsOnePass) {
  ASSERT_TRUE(Video.Open(Width, Height)) << Video.Error();
  EXPECT_NE(Video.Renderer().Flags & SDL_RENDERER_SOFTWARE, 0u) << Video.Renderer().Name;
  EXPECT_FALSE(Video.Plan().TwoPasses);
  EXPECT_FALSE(Video.Plan().Linear);
  EXPECT_FALSE(Video.Plan().ClearEveryFrame);
}

struct TWindowCase {
  const char* Name;
  const char* Scale;  // the player's scaling, or none
  int WindowWidth, WindowHeight;
  TPicturePlace Place;
};

void PrintTo(const TWindowCase& c, std::ostream* os) { *os << c.Name; }

class SdlPresentWindow : public SdlPresent, public ::testing::WithParamInterface<TWindowCase> {};

TEST_P(SdlPresentWindow, PictureInPlaceBarsBlackThroughLaterFramesAndAnExpose) {
  const TWindowCase& c = GetParam();
  if (c.Scale) Video.SetScaleChoice(*ParseScaleChoice(c.Scale));
  OpenWindow(c.WindowWidth, c.WindowHeight);
  Spoil();

  Video.Present(Frame);
  ExpectPictureAt(c.Place);

  // More frames with nothing changed around the picture: the bars are no longer painted,
  // and stay black.
  for (int frame = 0; frame < 2 * TBlackBars::BuffersToClear; ++frame) Video.Present(Frame);
  ExpectPictureAt(c.Place);

  // The window lost what it showed; the host hands on the expose and no frame follows.
  Spoil();
  Video.PresentAgain();
  ExpectPictureAt(c.Place);
}

INSTANTIATE_TEST_SUITE_P(
    , SdlPresentWindow,
    ::testing::Values(TWindowCase{"CrispWide", nullptr, 1280, 600, {240, 0, 800, 600, 1}},
                      TWindowCase{"CrispTall", "crisp", 1000, 900, {0, 75, 1000, 750, 1}},
                      TWindowCase{"CrispFractionalWide", nullptr, 1400, 900, {100, 0, 1200, 900, 1}},
                      TWindowCase{"Smooth", "smooth", 1400, 900, {100, 0, 1200, 900, 1}},
                      TWindowCase{"PixelOneWholeFactor", "pixel", 1400, 900, {300, 150, 800, 600, 1}},
                      TWindowCase{"PixelTwoWholeFactors", "pixel", 1700, 1300, {50, 50, 1600, 1200, 2}}),
    [](const ::testing::TestParamInfo<TWindowCase>& test) { return std::string(test.param.Name); });

TEST_F(SdlPresent, AResizedWindowHasItsBarsPaintedAfresh) {
  OpenWindow(1280, 600);
  Video.Present(Frame);
  Spoil();
  SDL_SetWindowSize(Video.Window(), 1000, 900);
  Video.Present(Frame);
  ExpectPictureAt({0, 75, 1000, 750, 1});
}

TEST_F(SdlPresent, NothingToPresentAgainBeforeTheFirstFrame) {
  OpenWindow(1280, 600);
  Spoil();
  Video.PresentAgain();
  int w = 0, h = 0;
  for (uint32_t pixel : Shown(Video.Window(), w, h)) ASSERT_EQ(pixel, Red);
}

TEST_F(SdlPresent, TheScalingIsTakenSilently) {
  for (const char* scale : {"crisp", "smooth", "pixel"}) {
    Video.SetScaleChoice(*ParseScaleChoice(scale));
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(Video.Open(Width, Height)) << Video.Error();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << scale;
    EXPECT_EQ(Video.Plan().Linear, std::string(scale) == "smooth") << scale;
    EXPECT_EQ(Video.Plan().WholeFactorOnly, std::string(scale) == "pixel") << scale;
    Video.Close();
  }
}

// A window from the start, as the player may choose: the largest whole enlargement of
// the picture that fits, and the picture in it.
TEST_F(SdlPresent, AWindowFromTheStart) {
  Video.SetStartFullScreen(false);
  ASSERT_TRUE(Video.Open(Width, Height)) << Video.Error();
  EXPECT_FALSE(Video.FullScreen());
  int w = 0, h = 0;
  SDL_GetWindowSize(Video.Window(), &w, &h);
  // The dummy desktop is 1024 x 768: one whole 800 x 600 fits, two do not.
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  Video.Present(Frame);
  ExpectPictureAt({0, 0, 800, 600, 1});
  Video.ToggleFullScreen();
  EXPECT_TRUE(Video.FullScreen());
}

// The host hands an uncovered or resized window its last frame again at once: the game
// may be paused, or in the background, and send no frame for a long time.
struct THostEventCase {
  const char* Name;
  bool Resize;  // to a window of 1280 x 600; else an expose of the full screen
  TPicturePlace Place;
};

void PrintTo(const THostEventCase& c, std::ostream* os) { *os << c.Name; }

class SdlHostPresentsAgain : public ::testing::TestWithParam<THostEventCase> {
 protected:
  void SetUp() override { UseDummyDrivers(); }
  void TearDown() override {
    Host.reset();
    SDL_Quit();
  }
  std::unique_ptr<THost> Host;
};

TEST_P(SdlHostPresentsAgain, OnTheWindowsEvent) {
  const THostEventCase& c = GetParam();
  Host = CreateSdlHost();
  ASSERT_TRUE(Host->OpenDisplay(Width, Height)) << Host->Error();
  SDL_Window* window = TheHostsWindow();
  ASSERT_NE(window, nullptr);
  TDirectDrawSurface frame(Width, Height, 16);
  frame.Fill(frame.ColorMatch(RGB(0, 0, 255)));
  Host->Present(frame);
  THostEvent event;
  while (Host->WaitEvent(event, 0)) {
  }

  Spoil(window);
  if (c.Resize) {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, 1280, 600);
  } else {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
  }
  while (Host->WaitEvent(event, 0)) {
  }
  ExpectPictureAt(window, c.Place);
}

// The dummy desktop is 1024 x 768, the picture's own shape.
INSTANTIATE_TEST_SUITE_P(, SdlHostPresentsAgain,
                         ::testing::Values(THostEventCase{"Exposed", false, {0, 0, 1024, 768, 1}},
                                           THostEventCase{"Resized", true, {240, 0, 800, 600, 1}}),
                         [](const ::testing::TestParamInfo<THostEventCase>& test) {
                           return std::string(test.param.Name);
                         });

}  // namespace
