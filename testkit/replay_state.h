// What a replay prints: the state at the end and, with --trace, one line per frame.
// Numbers are written so that they read back exactly (the shortest text that does), in
// the same way on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"

class TSprite;
class TForm1;

// The creature's class name ("TSharkSprite"), or "" for a sprite that is no creature.
std::string CreatureClassName(const TSprite* sprite);
// The creature's life state; the bubbles, which have none, read -1.
int32_t CreatureState(const TSprite* sprite);

// A double as JSON: the shortest decimal text that reads back as the same number.
std::string JsonNumber(double value);
std::string JsonString(const std::string& text);

// The final state, one JSON object over several lines, ending with a newline.
// `wavePlays[i]` is how many times wave i has been played since start-up.
std::string FinalStateJson(TForm1& form, int64_t frames, const std::vector<int64_t>& wavePlays);

// Wave plays from the log, from entry `from` on.
std::vector<int32_t> WavesPlayedSince(const std::vector<TWaveLogEntry>& log, size_t from);

// One --trace line (no newline): the state after frame `frame`, with the waves played
// since the line before.
std::string TraceLineJson(TForm1& form, int64_t frame, const std::vector<int32_t>& waves);
