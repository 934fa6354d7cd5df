// The recordings as built in, and the wave list's rules for copies, loops and stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/sound_catalogue.h"
#include "components/embedded.h"
#include "components/virtual_keys.h"
#include "tests/shell_test_support.h"

namespace {

uint32_t U32(const uint8_t* p) {
  // Little-endian, the byte order of a RIFF file.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Everything stays zero or null when the file lacks the RIFF/WAVE header or the chunk.
struct TParsedWave {
  uint16_t Format = 0, Channels = 0, Bits = 0;
  uint32_t Rate = 0;
  const uint8_t* Data = nullptr;
  uint32_t DataSize = 0;
};

TParsedWave Parse(std::span<const uint8_t> file) {
  TParsedWave w;
  // Refused unless the first 12 bytes hold "RIFF", a size and "WAVE".
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) || std::memcmp(file.data() + 8, "WAVE", 4)) return w;
  size_t at = 12;
  while (at + 8 <= file.size()) {
    const uint32_t size = U32(&file[at + 4]);
    if (!std::memcmp(&file[at], "fmt ", 4)) {
      w.Format = U16(&file[at + 8]);
      w.Channels = U16(&file[at + 10]);
      w.Rate = U32(&file[at + 12]);
      // Offsets are from the chunk's start: 8 bytes of id and size, then format, channels, rate,
      // and bits per sample at 22.
      w.Bits = U16(&file[at + 22]);
    } else if (!std::memcmp(&file[at], "data", 4)) {
      w.Data = &file[at + 8];
      w.DataSize = size;
    }
    // Chunks are padded to an even size: a 3-byte chunk moves the walk on by 8 + 3 + 1 = 12.
    at += 8 + size + (size & 1);
  }
  return w;
}

// Hand-written, apart from the catalogue header: the recordings as the game expects them.
struct TExpectedWave {
  int Bits;
  int Samples;
};
// Expected bytes are Samples × Bits / 8; wave 2, the one 16-bit wave, must hold 24436 × 2 = 48872
// bytes.
constexpr TExpectedWave Expected[11] = {{8, 83996},  {8, 40480}, {16, 24436}, {8, 7084}, {8, 33396}, {8, 40986},
                                        {8, 523252}, {8, 57728}, {8, 30063},  {8, 3721}, {8, 14408}};

TEST(Recordings, EveryWaveHasItsFormatAndLength) {
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    const TParsedWave w = Parse(EmbeddedFile("DXWaveList1-" + std::to_string(i) + ".wav"));
    EXPECT_EQ(w.Format, 1);  // PCM
    EXPECT_EQ(w.Channels, 1);
    EXPECT_EQ(w.Rate, 22050u);
    EXPECT_EQ(w.Bits, Expected[i].Bits);
    EXPECT_EQ(w.DataSize, uint32_t(Expected[i].Samples * Expected[i].Bits / 8));
    EXPECT_EQ(WaveCatalogue[i].Samples, Expected[i].Samples);
    // Wave 4 is the only looped wave and the only one limited, to five copies. For every other
    // wave MaxPlayingCount is zero.
    EXPECT_EQ(WaveCatalogue[i].Looped, i == 4);
    EXPECT_EQ(WaveCatalogue[i].MaxPlayingCount, i == 4 ? 5 : 0);
  }
}

TEST(Recordings, SinkingLoopHasNoJumpAtItsSeam) {
  const TParsedWave w = Parse(EmbeddedFile("DXWaveList1-4.wav"));
  ASSERT_EQ(w.Bits, 8);
  const uint8_t* s = w.Data;
  const uint32_t n = w.DataSize;
  double steps = 0;
  int largest = 0;
  for (uint32_t i = 1; i < n; ++i) {
    // The step between each pair of neighbouring samples is summed for the mean and tracked for
    // the largest.
    const int step = std::abs(int(s[i]) - int(s[i - 1]));
    steps += step;
    largest = std::max(largest, step);
  }
  const int seam = std::abs(int(s[0]) - int(s[n - 1]));
  // The jump from the last sample back to the first may be at most the larger of 2 and three times
  // the mean step. It may also be no larger than the largest step inside the wave.
  EXPECT_LE(seam, std::max(2.0, 3 * steps / (n - 1)));
  EXPECT_LE(seam, largest);
}

TEST(Recordings, NoEffectStartsOrEndsWithAClick) {
  for (int i = 0; i < 11; ++i) {
    if (i == 4) continue;  // the loop runs on across its seam
    SCOPED_TRACE(i);
    const TParsedWave w = Parse(EmbeddedFile("DXWaveList1-" + std::to_string(i) + ".wav"));
    if (w.Bits == 8) {
      // Eight-bit samples are unsigned with silence at 128, so they must start and end within 2 of
      // it.
      EXPECT_NEAR(int(w.Data[0]), 128, 2);
      EXPECT_NEAR(int(w.Data[w.DataSize - 1]), 128, 2);
    } else {
      // Sixteen-bit samples are signed with silence at 0; the first and last samples must be
      // within 256 of it.
      EXPECT_NEAR(int16_t(U16(w.Data)), 0, 256);
      EXPECT_NEAR(int16_t(U16(w.Data + w.DataSize - 2)), 0, 256);
    }
  }
}

class WaveList : public ShellGameTest {
 protected:
  // The headless host's log of the sounds playing.
  THeadlessAudio& Audio() { return Game->Host().AudioLog(); }
  TWaveCollectionItem& Wave(int32_t i) { return *Form().DXWaveList1.Item(i); }
};

TEST_F(WaveList, PlaysOfANonLoopedWaveOverlap) {
  Wave(3).Play(false);
  Wave(3).Play(false);
  // The second play starts a second copy rather than cutting off the first.
  EXPECT_EQ(Audio().Sounding(3), 2);
  EXPECT_EQ(Wave(3).CopyCount(), 2);
}

TEST_F(WaveList, ASilentCopyIsReusedBeforeANewOneIsMade) {
  Wave(9).Play(false);
  // Moving the host's clock past the wave's length lets its copy fall silent.
  Game->Host().Clock += 1000;  // wave 9 lasts 169 ms
  EXPECT_EQ(Audio().Sounding(9), 0);
  Wave(9).Play(false);
  EXPECT_EQ(Wave(9).CopyCount(), 1);
  EXPECT_EQ(Audio().Sounding(9), 1);
}

TEST_F(WaveList, ALimitedWaveTakesItsOldestCopyAgain) {
  Wave(3).MaxPlayingCount = 2;
  // Five plays with a limit of two: the third and later plays take over old copies rather than
  // adding new ones.
  for (int i = 0; i < 5; ++i) Wave(3).Play(false);
  EXPECT_EQ(Wave(3).CopyCount(), 2);
  EXPECT_EQ(Audio().Sounding(3), 2);
}

TEST_F(WaveList, PlayingALoopedWaveAgainRestartsIt) {
  Wave(4).Play(false);
  Game->Host().Clock += 60000;  // a loop sounds until it is stopped
  EXPECT_EQ(Audio().Sounding(4), 1);
  // Playing the loop again does not add a second copy.
  Wave(4).Play(false);
  EXPECT_EQ(Audio().Sounding(4), 1);
  Wave(4).Stop();
  EXPECT_EQ(Audio().Sounding(4), 0);
}

TEST_F(WaveList, StopSilencesEveryCopyAndIsHarmlessOnASilentWave) {
  Wave(7).Stop();  // never played
  EXPECT_EQ(Audio().Sounding(7), 0);
  for (int i = 0; i < 3; ++i) Wave(7).Play(false);
  EXPECT_EQ(Audio().Sounding(7), 3);
  Wave(7).Stop();
  EXPECT_EQ(Audio().Sounding(7), 0);
}

TEST_F(WaveList, ARestartStopsWavesZeroToEightAndLetsTheCrabsFinish) {
  Game->StartPlay();
  // All eleven waves are started before Escape abandons the game.
  for (int i = 0; i <= 10; ++i) Wave(i).Play(false);
  Game->Tap(VK_ESCAPE);  // abandon the game
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(Audio().Sounding(i), 0) << i;
  EXPECT_EQ(Audio().Sounding(9), 1);
  EXPECT_EQ(Audio().Sounding(10), 1);
}

TEST(WaveListWithoutSound, TheGameGoesOnSilently) {
  TScratchFolder folder;
  THeadlessGame game(1, false);
  // With no sound card, Initialize still runs and the form still shows.
  game.Host().SoundCard = false;
  game.Form().DXSound1.Initialize();
  ASSERT_TRUE(game.Form().Show());
  game.StartPlay();
  game.Frames(50);
  for (int i = 0; i <= 10; ++i) game.Form().DXWaveList1.Item(i)->Play(false);
  // The plays leave nothing in the log.
  EXPECT_TRUE(game.Host().AudioLog().Log.empty());
  // Play runs on without sound.
  EXPECT_EQ(TitleShowing, 0);
}

}  // namespace
