// How frames reach the screen, decided from what SDL says of its renderer and from the
// player's scaling: one pass where every pixel is drawn in software, the crisp two
// passes on a graphics card; where the picture stands; when the black bars are painted.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/sdl/present_plan.h"

namespace {

// Flags of a card-like renderer. The cases below give these same flags to llvmpipe and other
// software rasterisers, so the flags alone do not mark a card; the GL_RENDERER text also counts.
constexpr uint32_t Gpu = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
// The flags of SDL's own software renderer, which reports no GL_RENDERER text.
constexpr uint32_t Software = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;

// One renderer report and one scaling choice, with the four plan fields they must give; Name is
// also the test's name and what a failure prints.
struct TPlanCase {
  const char* Name;
  TRendererReport Renderer;
  TScaleChoice Choice;
  // By the table: two passes only for Crisp on a card, linear filtering only for Smooth, whole
  // factors only for Pixel, and clearing every frame on every card whatever the choice.
  bool TwoPasses, Linear, WholeFactorOnly, ClearEveryFrame;
};

// gtest prints the case by its name instead of the struct's raw bytes.
void PrintTo(const TPlanCase& c, std::ostream* os) { *os << c.Name; }

class PresentPlan : public ::testing::TestWithParam<TPlanCase> {};

TEST_P(PresentPlan, FollowsFromTheRendererAndTheChoice) {
  const TPlanCase& c = GetParam();
  const TPresentPlan plan = ChoosePresentPlan(c.Choice, c.Renderer);
  EXPECT_EQ(plan.TwoPasses, c.TwoPasses);
  EXPECT_EQ(plan.Linear, c.Linear);
  EXPECT_EQ(plan.WholeFactorOnly, c.WholeFactorOnly);
  // Clearing depends on the renderer alone: SmoothInSoftware and PixelInSoftware clear nothing,
  // while SmoothOnACard and PixelOnACard do.
  EXPECT_EQ(plan.ClearEveryFrame, c.ClearEveryFrame);
  // The bars are painted before every present only on a card, whose buffers keep nothing.
  EXPECT_EQ(RendersInSoftware(c.Renderer), !c.ClearEveryFrame);
}

using enum TScaleChoice;

// clang-format off
INSTANTIATE_TEST_SUITE_P(, PresentPlan, ::testing::Values(
    //          name                     renderer name, flags, GL_RENDERER                                choice   two    linear whole  clear
    TPlanCase{"Llvmpipe",                {"opengl", Gpu, "llvmpipe (LLVM 15.0.6, 256 bits)"},              Crisp,  false, false, false, false},
    TPlanCase{"GalliumLlvmpipeOnGles",   {"opengles2", Gpu, "Gallium 0.4 on llvmpipe (LLVM 3.4, 256 bits)"}, Crisp, false, false, false, false},
    TPlanCase{"Softpipe",                {"opengl", Gpu, "softpipe"},                                      Crisp,  false, false, false, false},
    TPlanCase{"ClassicSwrast",           {"opengl", Gpu, "Software Rasterizer"},                           Crisp,  false, false, false, false},
    TPlanCase{"ZinkOnLavapipe",          {"opengl", Gpu, "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))"}, Crisp, false, false, false, false},
    TPlanCase{"WindowsGdiGeneric",       {"opengl", Gpu, "GDI Generic"},                                   Crisp,  false, false, false, false},
    TPlanCase{"WindowsBasicRender",      {"opengl", Gpu, "D3D12 (Microsoft Basic Render Driver)"},         Crisp,  false, false, false, false},
    TPlanCase{"SdlSoftwareRenderer",     {"software", Software, ""},                                       Crisp,  false, false, false, false},
    TPlanCase{"IntelGraphics",           {"opengl", Gpu, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},      Crisp,  true,  false, false, true},
    // A real card whose driver is built with LLVM is still a card.
    TPlanCase{"RadeonBuiltWithLlvm",     {"opengl", Gpu, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"}, Crisp, true, false, false, true},
    TPlanCase{"Nvidia",                  {"opengl", Gpu, "NVIDIA GeForce GTX 1060/PCIe/SSE2"},             Crisp,  true,  false, false, true},
    TPlanCase{"Direct3D",                {"direct3d11", Gpu, ""},                                          Crisp,  true,  false, false, true},
    TPlanCase{"OpenGlThatSaysNothing",   {"opengl", Gpu, ""},                                              Crisp,  true,  false, false, true},
    TPlanCase{"SmoothOnACard",           {"opengl", Gpu, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},      Smooth, false, true,  false, true},
    TPlanCase{"SmoothInSoftware",        {"opengl", Gpu, "llvmpipe (LLVM 15.0.6, 256 bits)"},              Smooth, false, true,  false, false},
    TPlanCase{"PixelOnACard",            {"opengl", Gpu, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},      Pixel,  false, false, true,  true},
    TPlanCase{"PixelInSoftware",         {"software", Software, ""},                                       Pixel,  false, false, true,  false}),
    [](const ::testing::TestParamInfo<TPlanCase>& test) { return std::string(test.param.Name); });
// clang-format on

struct TChoiceCase {
  // The text given to ParseScaleChoice.
  const char* Text;
  // Empty where the text names no choice.
  std::optional<TScaleChoice> Choice;
};

// Only the exact lowercase names are read: a capital letter, a plural, a leading space or another
// word gives nothing, and so does the empty text.
TEST(ScaleChoice, ReadFromItsExactName) {
  const std::vector<TChoiceCase> cases = {
      {"crisp", Crisp},        {"smooth", Smooth},       {"pixel", Pixel},          {"", std::nullopt},
      {"Crisp", std::nullopt}, {"pixels", std::nullopt}, {" smooth", std::nullopt}, {"linear", std::nullopt},
  };
  // The text is quoted in the failure message, so an empty text or a leading space shows.
  for (const TChoiceCase& c : cases) EXPECT_EQ(ParseScaleChoice(c.Text), c.Choice) << '"' << c.Text << '"';
}

TEST(ScaleChoice, CrispIsTheDefault) { EXPECT_EQ(DefaultScaleChoice, Crisp); }

struct TPlaceCase {
  int32_t OutWidth, OutHeight;
  bool WholeFactorOnly;
  // The expected rectangle in output pixels, and the whole factor.
  TPicturePlace Place;  // X, Y, Width, Height, whole factor
};

void PrintTo(const TPlaceCase& c, std::ostream* os) {
  *os << c.OutWidth << "x" << c.OutHeight << (c.WholeFactorOnly ? " whole" : " fit");
}

class PicturePlace : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(PicturePlace, CentredWithItsShapeKept) {
  const TPlaceCase& c = GetParam();
  // The picture is 800 x 600 in every case; only the output size and the mode change.
  const TPicturePlace place = PlacePicture(c.OutWidth, c.OutHeight, 800, 600, c.WholeFactorOnly);
  EXPECT_EQ(place.X, c.Place.X);
  EXPECT_EQ(place.Y, c.Place.Y);
  EXPECT_EQ(place.Width, c.Place.Width);
  EXPECT_EQ(place.Height, c.Place.Height);
  EXPECT_EQ(place.WholeFactor, c.Place.WholeFactor);
}

// In fit mode the tighter side sets the scale. At 1920 x 1080 the height limits it: 1080 / 600 =
// 1.8, the width is 800 x 1.8 = 1440, and X = (1920 - 1440) / 2 = 240. At 1000 x 900 the width
// limits it: 1000 x 750, with Y = (900 - 750) / 2 = 75. In whole mode 2560 x 1440 allows factor 2
// (1440 / 600 = 2.4, so 2), giving 1600 x 1200 at (480, 120), while 1920 x 1080 stays at factor 1,
// centred at (560, 240). Fit mode still reports a whole factor: 2 at 1600 x 1200 and at 2560 x
// 1440.
INSTANTIATE_TEST_SUITE_P(, PicturePlace,
                         ::testing::Values(TPlaceCase{1920, 1080, false, {240, 0, 1440, 1080, 1}},
                                           TPlaceCase{1280, 720, false, {160, 0, 960, 720, 1}},
                                           TPlaceCase{800, 600, false, {0, 0, 800, 600, 1}},
                                           TPlaceCase{1600, 1200, false, {0, 0, 1600, 1200, 2}},
                                           TPlaceCase{2560, 1440, false, {320, 0, 1920, 1440, 2}},
                                           TPlaceCase{1000, 900, false, {0, 75, 1000, 750, 1}},
                                           TPlaceCase{640, 480, false, {0, 0, 640, 480, 1}},
                                           TPlaceCase{1920, 1080, true, {560, 240, 800, 600, 1}},
                                           TPlaceCase{2560, 1440, true, {480, 120, 1600, 1200, 2}},
                                           TPlaceCase{1600, 1200, true, {0, 0, 1600, 1200, 2}},
                                           // Smaller than the picture: shrunk all the same.
                                           TPlaceCase{640, 480, true, {0, 0, 640, 480, 1}}));

// One present after another, and whether the bars are painted before each.
struct TBarsStep {
  // Names the step in a failure message.
  const char* What;
  int32_t OutWidth, OutHeight;
  TPicturePlace Place;
  // Whether Invalidate is called just before this step's question.
  bool Invalidate;
  // The answer ClearBeforePresent must give.
  bool Clear;
};

TEST(BlackBars, PaintedAfterAChangeInEveryBufferThenLeftAlone) {
  const TPicturePlace wide{240, 0, 1440, 1080, 1}, small{160, 0, 960, 720, 1};
  // After the first present, a new output size, a moved picture or an Invalidate, the bars are
  // cleared for three presents in a row, one per buffer. After that they are left alone until the
  // next change.
  const std::vector<TBarsStep> steps = {
      {"first present", 1920, 1080, wide, false, true},
      {"second buffer", 1920, 1080, wide, false, true},
      {"third buffer", 1920, 1080, wide, false, true},
      {"nothing changed", 1920, 1080, wide, false, false},
      {"still nothing", 1920, 1080, wide, false, false},
      {"the window shrank", 1280, 720, small, false, true},
      {"its second buffer", 1280, 720, small, false, true},
      {"its third buffer", 1280, 720, small, false, true},
      {"settled", 1280, 720, small, false, false},
      {"uncovered", 1280, 720, small, true, true},
      {"uncovered, second buffer", 1280, 720, small, false, true},
      {"uncovered, third buffer", 1280, 720, small, false, true},
      {"settled again", 1280, 720, small, false, false},
      {"the picture moved in the same window", 1280, 720, {240, 60, 800, 600, 1}, false, true},
  };
  // One object across all steps, because each answer depends on the calls before it.
  TBlackBars bars;
  for (const TBarsStep& step : steps) {
    if (step.Invalidate) bars.Invalidate();
    EXPECT_EQ(bars.ClearBeforePresent(step.OutWidth, step.OutHeight, step.Place), step.Clear) << step.What;
  }
}

}  // namespace
