// One maker per recording of DXWaveList1. Each returns exactly sampleCount samples of
// raw signal; mastering sets its level and edges afterwards.
#pragma once

#include <cstddef>

#include "tools/wavegen/synth.h"

namespace wavegen {

TSignal MakeSeaWash(size_t sampleCount);          // item 0
TSignal MakeBubbleRun(size_t sampleCount);        // item 1
TSignal MakeSharkBite(size_t sampleCount);        // item 2
TSignal MakeGulp(size_t sampleCount);             // item 3
TSignal MakeSinkingShark(size_t sampleCount);     // item 4, loops
TSignal MakeGrowthJingle(size_t sampleCount);     // item 5
TSignal MakeGameOverTune(size_t sampleCount);     // item 6, in music.cpp
TSignal MakeSharkRoar(size_t sampleCount);        // item 7
TSignal MakeFallingWail(size_t sampleCount);      // item 8
TSignal MakeCrabBoing(size_t sampleCount);        // item 9
TSignal MakeExtraLifeJingle(size_t sampleCount);  // item 10

}  // namespace wavegen
