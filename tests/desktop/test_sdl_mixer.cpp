// The real mix, as a player hears it: the SDL host's mixer plays the game's own wave list
// on SDL's disk sound driver, which writes the mixed output to a file, and the file is
// read back. A pile of copies stays under full scale, a stop fades out instead of being
// cut, and a wave stopped and played again in one frame sounds at once. The limiter
// that holds the pile down is also run on signals made here.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "assets/settings.h"
#include "assets/sound_catalogue.h"
#include "components/application.h"
#include "components/dxsound.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_host.h"

namespace fs = std::filesystem;

namespace {

const float Ceiling = 0.89125f;  // -1 dBFS, the mixer's ceiling

float PeakOf(const std::vector<float>& samples, size_t from, size_t to) {
  float peak = 0;
  for (size_t i = from; i < to && i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

class CapturedMix : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "marovane-mix-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Folder = pattern;
    Capture = Folder / "mix.raw";
    // No window and no sound card, however the tests are started: the disk driver mixes
    // in real time into the file.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", Capture.c_str(), 1);
    unsetenv("SDL_DISKAUDIODELAY");
    Application = new TApplication(CreateSdlHost());
    ASSERT_TRUE(Application->Host().FindDisplay()) << Application->Host().Error();
    Application->Host().OpenAudio();
    Mixer = dynamic_cast<TMixerAudio*>(Application->Host().Audio());
    ASSERT_NE(Mixer, nullptr) << SDL_GetError();
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&Frequency, &format, &Channels), 0);
    ASSERT_EQ(format, AUDIO_F32SYS);
    Sound.Initialize();
    DXWaveList1.DXSound = &Sound;
    LoadWaveList(DXWaveList1);
  }

  void TearDown() override {
    CloseSound();
    std::error_code ignored;
    fs::remove_all(Folder, ignored);
  }

  void CloseSound() {
    DXWaveList1.Items.clear();
    Sound.Finalize();
    delete Application;
    Application = nullptr;
    Mixer = nullptr;
  }

  uintmax_t CapturedBytes() const {
    std::error_code error;
    const uintmax_t size = fs::file_size(Capture, error);
    return error ? 0 : size;
  }

  // Lets the mix run until the file holds `seconds` more of it. The driver writes as the
  // sound would play, however slowly the machine runs, so the wait is on the file.
  void Listen(double seconds) {
    const uintmax_t wanted = CapturedBytes() + uintmax_t(seconds * Frequency) * FrameBytes();
    for (int waited = 0; CapturedBytes() < wanted && waited < 60000; waited += 5) SDL_Delay(5);
    ASSERT_GE(CapturedBytes(), wanted) << "the disk driver wrote nothing for a minute";
  }

  // Closes the sound device, which closes the file, and reads the samples back.
  std::vector<float> Captured() {
    CloseSound();
    std::ifstream in(Capture, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

  void Play(TWave wave) { DXWaveList1.Item(wave)->Play(false); }
  void Stop(TWave wave) { DXWaveList1.Item(wave)->Stop(); }

  size_t FrameBytes() const { return size_t(Channels) * sizeof(float); }
  size_t Samples(double ms) const { return size_t(ms * Frequency / 1000.0) * size_t(Channels); }

  fs::path Folder, Capture;
  int Frequency = 0, Channels = 0;
  TMixerAudio* Mixer = nullptr;
  TDXSound Sound;
  TDXWaveList DXWaveList1;
};

// The busiest moment of play: the shark's bite, three creatures eaten in one frame, the
// bubbles, the sea and the roar, all started together so that their peaks meet. Then
// the restart stops waves 0 to 8 while the sea and the roar are still sounding.
TEST_F(CapturedMix, PiledUpWavesStayUnderFullScaleAndARestartFadesOut) {
  for (TWave wave : {WaveTakenByShark, WaveEaten, WaveEaten, WaveEaten, WaveRandomAmbient, WaveAmbient, WaveRoar}) {
    Play(wave);
  }
  Listen(0.8);
  for (int32_t wave = WaveAmbient; wave <= WavePlayerEaten; ++wave) Stop(TWave(wave));
  Listen(0.3);
  const std::vector<float> mix = Captured();

  // Loud, as the recordings are, but never over -1 dBFS.
  const float peak = PeakOf(mix, 0, mix.size());
  EXPECT_LE(peak, Ceiling);
  EXPECT_GE(peak, 0.8f * Ceiling) << "the pile is held at the ceiling, not pushed far below it";

  // The restart: the last sound before the silence that follows it.
  size_t end = mix.size();
  while (end > 0 && mix[end - 1] == 0.0f) --end;
  ASSERT_GT(end, Samples(100)) << "nothing sounded";
  EXPECT_GE(mix.size() - end, Samples(100)) << "the restart left something sounding";
  const size_t fadeEnd = end, lastTwoMs = end - Samples(2);
  EXPECT_LT(PeakOf(mix, lastTwoMs, fadeEnd), 0.01f) << "over the last 2 ms before silence";
  EXPECT_GE(PeakOf(mix, lastTwoMs - Samples(20), lastTwoMs), 0.05f) << "the waves were sounding when stopped";
}

// The player's volume lowers the whole mix, the limiter's work included: at half volume
// the shark's bite, mastered to the ceiling, peaks at an eighth of it.
TEST_F(CapturedMix, TheVolumeLowersTheWholeMix) {
  Mixer->SetVolume(50, false);
  EXPECT_EQ(Mixer->Gain(), 0.125f);
  Play(WaveTakenByShark);
  Listen(0.8);
  const std::vector<float> mix = Captured();
  const float peak = PeakOf(mix, 0, mix.size());
  EXPECT_LE(peak, 0.125f * Ceiling * 1.001f);
  EXPECT_GE(peak, 0.125f * Ceiling * 0.9f);
}

struct TSameFrameCase {
  const char* Name;
  TWave Wave;
  int Copies;  // sounding when stopped
};

void PrintTo(const TSameFrameCase& c, std::ostream* os) { *os << c.Name; }

class StoppedAndPlayedInOneFrame : public CapturedMix, public ::testing::WithParamInterface<TSameFrameCase> {};

// A restart stops the sea and the title sound, and the next frame of play may start
// them again; the game over stops the sinking loop and the gulps. Whatever was stopped
// fades out on a mixer channel of its own, and the new play sounds at once.
TEST_P(StoppedAndPlayedInOneFrame, SoundsAtOnce) {
  const TSameFrameCase& c = GetParam();
  for (int copy = 0; copy < c.Copies; ++copy) Play(c.Wave);
  EXPECT_EQ(Mixer->Sounding(c.Wave), c.Copies);
  Listen(0.05);
  const int32_t copies = DXWaveList1.Item(c.Wave)->CopyCount();

  Stop(c.Wave);
  EXPECT_EQ(Mixer->Sounding(c.Wave), 0);
  Play(c.Wave);
  EXPECT_EQ(Mixer->Sounding(c.Wave), 1);
  EXPECT_EQ(DXWaveList1.Item(c.Wave)->CopyCount(), copies) << "a stopped copy is played again, none is added";
}

INSTANTIATE_TEST_SUITE_P(
    , StoppedAndPlayedInOneFrame,
    ::testing::Values(TSameFrameCase{"Sea", WaveAmbient, 1}, TSameFrameCase{"SinkingLoop", WaveSharkSinking, 1},
                      TSameFrameCase{"TwoGulps", WaveEaten, 2}, TSameFrameCase{"TitleRoar", WaveRoar, 1}),
    [](const ::testing::TestParamInfo<TSameFrameCase>& test) { return std::string(test.param.Name); });

// The limiter on its own, on signals made here: stereo at 44100 frames a second, fed in
// the mixer's blocks of 1024 frames.
enum TLimiterOutcome {
  Untouched,         // comes out as it went in, only late by the look-ahead
  HeldAtTheCeiling,  // a loud signal stays loud: within half a decibel of the ceiling
  UnderTheCeiling,
};

struct TLimiterCase {
  const char* Name;
  std::function<float(size_t frame)> Signal;
  TLimiterOutcome Outcome;
};

void PrintTo(const TLimiterCase& c, std::ostream* os) { *os << c.Name; }

float Sine(size_t frame, double amplitude) {
  return float(amplitude * std::sin(2 * std::numbers::pi * 440.0 * frame / 44100.0));
}

class Limiter : public ::testing::TestWithParam<TLimiterCase> {};

TEST_P(Limiter, HoldsTheMixAtTheCeiling) {
  const TLimiterCase& c = GetParam();
  constexpr size_t Frames = 44100, Block = 1024;
  std::vector<float> in(Frames * 2), out;
  for (size_t frame = 0; frame < Frames; ++frame) in[frame * 2] = in[frame * 2 + 1] = c.Signal(frame);
  out = in;
  TPeakLimiter limiter(44100, 2, Ceiling);
  for (size_t at = 0; at < Frames; at += Block) limiter.Process(&out[at * 2], std::min(Block, Frames - at));

  EXPECT_LE(PeakOf(out, 0, out.size()), Ceiling);
  const size_t late = size_t(limiter.LookAheadFrames()) * 2;
  if (c.Outcome == Untouched) {
    for (size_t i = late; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - late]) << "sample " << i;
  } else if (c.Outcome == HeldAtTheCeiling) {
    EXPECT_GE(PeakOf(out, out.size() - out.size() / 4, out.size()), 0.944f * Ceiling);
  }
}

INSTANTIATE_TEST_SUITE_P(
    , Limiter,
    ::testing::Values(TLimiterCase{"QuietSine", [](size_t f) { return Sine(f, 0.5); }, Untouched},
                      TLimiterCase{"SineJustUnderTheCeiling", [](size_t f) { return Sine(f, 0.89); }, Untouched},
                      TLimiterCase{"SineTwiceFullScale", [](size_t f) { return Sine(f, 2.0); }, HeldAtTheCeiling},
                      TLimiterCase{"QuietThenFiveTimesFullScale",
                                   [](size_t f) { return Sine(f, f < 22050 ? 0.3 : 5.0); }, HeldAtTheCeiling},
                      TLimiterCase{"LoneSpike", [](size_t f) { return f == 30000 ? 4.0f : 0.0f; }, UnderTheCeiling},
                      TLimiterCase{"SpikeOnAQuietSine", [](size_t f) { return f == 30000 ? 4.0f : Sine(f, 0.3); },
                                   UnderTheCeiling}),
    [](const ::testing::TestParamInfo<TLimiterCase>& test) { return std::string(test.param.Name); });

TEST(VolumeOfTheMix, IsTheCubeOfThePerCentAndNoneWhenMuted) {
  struct TCase {
    int32_t Volume;
    bool Muted;
    float Gain;
  };
  for (const TCase& c : std::vector<TCase>{
           {100, false, 1.0f},
           {50, false, 0.125f},
           {0, false, 0.0f},
           {10, false, 0.001f},
           {100, true, 0.0f},
           {50, true, 0.0f},
           {150, false, 1.0f},
           {-5, false, 0.0f},
       }) {
    EXPECT_FLOAT_EQ(GainOfVolume(c.Volume, c.Muted), c.Gain) << c.Volume << (c.Muted ? " muted" : "");
  }
}

struct TVolumeCase {
  const char* Name;
  float From, To;
};

void PrintTo(const TVolumeCase& c, std::ostream* os) { *os << c.Name; }

class VolumeOfTheMixChanged : public ::testing::TestWithParam<TVolumeCase> {};

// A steady signal through the volume as it changes, in the mixer's blocks: the new level
// is reached within a few milliseconds, and on the way there no two samples are further
// apart than a slow ramp's, so the change does not click.
TEST_P(VolumeOfTheMixChanged, EasesToTheNewLevelWithoutAClick) {
  const TVolumeCase& c = GetParam();
  constexpr size_t Frames = 44100 / 4, Block = 1024;
  constexpr float Level = 0.5f;
  TVolumeGain gain(44100, 2);
  std::vector<float> out(Frames * 2, Level);
  gain.SetTarget(c.From);
  for (size_t at = 0; at < Frames; at += Block) gain.Process(&out[at * 2], std::min(Block, Frames - at));
  out.assign(Frames * 2, Level);
  gain.SetTarget(c.To);
  for (size_t at = 0; at < Frames; at += Block) gain.Process(&out[at * 2], std::min(Block, Frames - at));

  float steepest = 0;
  for (size_t i = 2; i < out.size(); ++i) steepest = std::max(steepest, std::fabs(out[i] - out[i - 2]));
  EXPECT_LE(steepest, 0.002f) << "a step that clicks";
  const size_t hundredMs = 44100 / 10 * 2;
  for (size_t i = hundredMs; i < out.size(); ++i) ASSERT_NEAR(out[i], Level * c.To, 1e-4f) << "sample " << i;
  if (c.To == 1.0f) {
    EXPECT_EQ(out.back(), Level) << "full volume is the mix itself";
  }
}

INSTANTIATE_TEST_SUITE_P(, VolumeOfTheMixChanged,
                         ::testing::Values(TVolumeCase{"FullToHalf", 1.0f, 0.125f},
                                           TVolumeCase{"HalfToFull", 0.125f, 1.0f}, TVolumeCase{"Muted", 1.0f, 0.0f},
                                           TVolumeCase{"Unmuted", 0.0f, 1.0f}, TVolumeCase{"Unchanged", 1.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<TVolumeCase>& test) {
                           return std::string(test.param.Name);
                         });

}  // namespace
