// wavegen OUTDIR: writes the eleven recordings of DXWaveList1 as OUTDIR/DXWaveList1-<N>.wav,
// in the formats and lengths of the sound catalogue. The same build always writes the
// same bytes.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "assets/sound_catalogue.h"
#include "tools/wavegen/mastering.h"
#include "tools/wavegen/sounds.h"
#include "tools/wavegen/wave_file.h"

namespace {

using namespace wavegen;

struct TWaveRecipe {
  TSignal (*Make)(size_t sampleCount);
  double LoudnessDb;  // active RMS, dBFS
};

// The effects share one loudness so that none drowns another. The two ambient sounds sit
// below them, being background, and the music a little below too: it plays alone but for
// a long time.
constexpr double EffectDb = -16.0;
constexpr double AmbientDb = -21.0;
constexpr double MusicDb = -19.0;
// The loudest sample stays 1 dB under full scale.
constexpr double PeakCeiling = 0.891;
// Long enough to hide a step, short enough not to soften the bite.
constexpr double EdgeFadeSeconds = 0.004;

constexpr std::array<TWaveRecipe, 11> Recipes = {{
    {MakeSeaWash, AmbientDb},
    {MakeBubbleRun, AmbientDb},
    {MakeSharkBite, EffectDb},
    {MakeGulp, EffectDb},
    {MakeSinkingShark, EffectDb},
    {MakeGrowthJingle, EffectDb},
    {MakeGameOverTune, MusicDb},
    {MakeSharkRoar, EffectDb},
    {MakeFallingWail, EffectDb},
    {MakeCrabBoing, EffectDb},
    {MakeExtraLifeJingle, EffectDb},
}};

constexpr bool CatalogueIsInItemOrder() {
  for (size_t i = 0; i < std::size(WaveCatalogue); ++i) {
    if (WaveCatalogue[i].Index != int(i)) return false;
  }
  return std::size(WaveCatalogue) == Recipes.size();
}
static_assert(CatalogueIsInItemOrder(), "one recipe per catalogue item, in item order");

TSignal MasterWave(const TWaveEntry& entry) {
  TSignal signal = Recipes[size_t(entry.Index)].Make(size_t(entry.Samples));
  RemoveOffset(signal, entry.Looped);
  // A looped wave must not fade: its end runs straight into its start.
  if (!entry.Looped) FadeEdges(signal, EdgeFadeSeconds);
  SetLoudness(signal, Recipes[size_t(entry.Index)].LoudnessDb, PeakCeiling);
  return signal;
}

bool WriteWave(const std::filesystem::path& directory, const TWaveEntry& entry) {
  const TSignal signal = MasterWave(entry);
  const std::filesystem::path path = directory / ("DXWaveList1-" + std::to_string(entry.Index) + ".wav");
  std::string error;
  const bool written = entry.Bits == 16 ? WriteWaveFile(path, ToSigned16(signal), error)
                                        : WriteWaveFile(path, ToUnsigned8(signal), error);
  if (!written) {
    std::fprintf(stderr, "wavegen: cannot write %s: %s\n", path.string().c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wavegen OUTDIR\n");
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    std::fprintf(stderr, "wavegen: cannot create %s: %s\n", directory.string().c_str(), error.message().c_str());
    return 1;
  }
  for (const TWaveEntry& entry : WaveCatalogue) {
    if (!WriteWave(directory, entry)) return 1;
  }
  return 0;
}
