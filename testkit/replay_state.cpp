/*
 * Turns the headless game's state into JSON text for a replay: one object over several lines for
 * the end, and one line per frame for a trace. Both walk the sprite engine root's children through
 * EachCreature and write each creature as an array of class name, X, Y, life state and
 * collidability; the trace line also carries depth, the pause and name-entry fields, and the waves
 * played since the line before. Numbers pass through JsonNumber and text through JsonString, so
 * the output stays valid JSON.
 */
#include "testkit/replay_state.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "creatures/creature.h"
#include "engine/sprite.h"
#include "game/game_state.h"
#include "shell/form.h"

namespace {

std::string Int(int64_t value) { return std::to_string(value); }

template <class TWrite>
void EachCreature(TForm1& form, TWrite write) {
  // Children are visited in the root's own index order, so the same scene always lists its
  // creatures in the same order.
  const TSpriteEngine& root = *form.DXSpriteEngine1.Root;
  for (int32_t i = 0; i < root.ChildCount(); ++i) write(root.ChildAt(i));
}

}  // namespace

std::string CreatureClassName(const TSprite* sprite) { return KindInfo(KindOf(sprite)).ClassName; }

int32_t CreatureState(const TSprite* sprite) {
  // A sprite that is not a TAnimalSprite has no life state and reads -1.
  const auto* animal = dynamic_cast<const TAnimalSprite*>(sprite);
  return animal ? animal->State : -1;
}

std::string JsonNumber(double value) {
  // JSON has no words for these; a position that is not a number is a fault worth seeing.
  if (std::isnan(value)) return "\"NaN\"";
  if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  char text[32];
  // With no format or precision given, to_chars writes the shortest text that reads back as the
  // same double, e.g. 0.1 as "0.1"; if the conversion fails, a quoted question mark is written
  // instead.
  const auto [end, fault] = std::to_chars(text, text + sizeof text, value);
  return fault == std::errc() ? std::string(text, end) : "\"?\"";
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string FinalStateJson(TForm1& form, int64_t frames, const std::vector<int64_t>& wavePlays) {
  std::string out = "{\n";
  out += "  \"frames\": " + Int(frames) + ",\n";
  out += "  \"Score\": " + Int(Score) + ",\n";
  out += "  \"Lives\": " + Int(Lives) + ",\n";
  out += "  \"Level\": " + Int(Level) + ",\n";
  out += "  \"PlayerSize\": " + Int(PlayerSize) + ",\n";
  out += "  \"GameOverTicks\": " + Int(GameOverTicks) + ",\n";
  out += "  \"TitleShowing\": " + Int(TitleShowing) + ",\n";
  out += "  \"NameEntryState\": " + Int(NameEntryState) + ",\n";
  out += "  \"creatures\": [";
  bool first = true;
  EachCreature(form, [&](const TSprite* c) {
    out += first ? "\n" : ",\n";
    first = false;
    out += "    [" + JsonString(CreatureClassName(c)) + ", " + JsonNumber(c->X) + ", " + JsonNumber(c->Y) + ", " +
           Int(CreatureState(c)) + ", " + Int(c->Collidable ? 1 : 0) + "]";
  });
  out += "\n  ],\n";
  out += "  \"wavePlays\": [";
  // A comma goes before every entry except the first.
  for (size_t i = 0; i < wavePlays.size(); ++i) out += (i ? ", " : "") + Int(wavePlays[i]);
  out += "]\n}\n";
  return out;
}

std::vector<int32_t> WavesPlayedSince(const std::vector<TWaveLogEntry>& log, size_t from) {
  std::vector<int32_t> waves;
  // A `from` at or past the log's end yields an empty list; only Play entries are kept.
  for (size_t i = from; i < log.size(); ++i) {
    if (log[i].Kind == TWaveLogEntry::Play) waves.push_back(log[i].Wave);
  }
  return waves;
}

std::string TraceLineJson(TForm1& form, int64_t frame, const std::vector<int32_t>& waves) {
  std::string out = "{\"frame\": " + Int(frame);
  out += ", \"Score\": " + Int(Score);
  out += ", \"Lives\": " + Int(Lives);
  out += ", \"Level\": " + Int(Level);
  out += ", \"PlayerSize\": " + Int(PlayerSize);
  out += ", \"TitleShowing\": " + Int(TitleShowing);
  out += ", \"Paused\": " + Int(Paused);
  out += ", \"GameOverTicks\": " + Int(GameOverTicks);
  out += ", \"NameEntryState\": " + Int(NameEntryState);
  out += ", \"NameCursor\": " + Int(NameCursor);
  out += ", \"PlayerName\": " + JsonString(PlayerName);
  out += ", \"waves\": [";
  for (size_t i = 0; i < waves.size(); ++i) out += (i ? ", " : "") + Int(waves[i]);
  out += "], \"creatures\": [";
  bool first = true;
  EachCreature(form, [&](const TSprite* c) {
    out += first ? "" : ", ";
    first = false;
    // Unlike the final state, each trace entry also carries the sprite's Z, between Y and the life
    // state.
    out += "[" + JsonString(CreatureClassName(c)) + ", " + JsonNumber(c->X) + ", " + JsonNumber(c->Y) + ", " +
           Int(c->Z) + ", " + Int(CreatureState(c)) + ", " + Int(c->Collidable ? 1 : 0) + "]";
  });
  out += "]}";
  return out;
}
