// The settings the game is built with: the display mode, the frame clock, the key and
// joystick bindings, and the loading of the built-in pictures and recordings.
#pragma once

#include <cstdint>

class TDXDraw;
class TDXTimer;
class TDXInput;
class TDXImageList;
class TDXWaveList;

void ApplyDisplaySettings(TDXDraw& draw);
void ApplyTimerSettings(TDXTimer& timer);
void ApplyInputSettings(TDXInput& input);

// Fills image list `number` (1 to 12) with its pictures; throws when a picture is missing.
void LoadImageList(TDXImageList& list, int32_t number);
void LoadWaveList(TDXWaveList& list);
