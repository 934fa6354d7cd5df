// Any bytes at all as a player: a stream of keys going down and up, key taps, joystick
// pushes and buttons, and runs of frames, through the whole game from the title screen,
// with the game's invariants checked after every frame.
//
// Building the game takes a quarter of a second under the sanitizers, so one game serves
// every input: each input starts with everything let go, the same high-score file, the
// clock and the seed set, and a new game built by RestartGame, with the frame counters
// back at their start-up values. Only when an input has quit from the title is the game
// built again. The table's last rows hold no points, so that any score earns a name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "components/virtual_keys.h"
#include "fuzz/fuzz_support.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "shell/form.h"
#include "testkit/game_invariants.h"
#include "testkit/headless_game.h"

namespace {

// The keys a player meets: steering in all three bindings, the buttons, the commands,
// the hidden sequence, a few letters and digits for names, and keys that type punctuation.
constexpr uint16_t Keys[32] = {
    VK_KEY('Z'), VK_KEY('X'), VK_SPACE,   VK_RETURN,   VK_ESCAPE,   VK_KEY('P'), VK_BACK,     VK_LEFT,
    VK_RIGHT,    VK_UP,       VK_DOWN,    VK_KEY('K'), VK_KEY('J'), VK_KEY('H'), VK_KEY('L'), VK_NUMPAD8,
    VK_NUMPAD2,  VK_NUMPAD4,  VK_NUMPAD6, VK_KEY('O'), VK_KEY('V'), VK_KEY('A'), VK_KEY('0'), VK_KEY('9'),
    VK_F2,       VK_PRIOR,    VK_DELETE,  VK_NUMPAD0,  VK_KEY('Q'), VK_HOME,     VK_F1,       255,
};

// Enough for the game to be lost and a name typed, few enough to keep each input quick.
constexpr int32_t MostFrames = 2000;

void WriteModestTable() {
  FILE* file = std::fopen(HighScoreFileName, "wb");
  if (!file) std::abort();
  for (int32_t k = 1; k <= HighScoreShown; ++k) {
    THighScoreRecord record;
    record.SetName(k <= 5 ? "FUZZ" : "EMPTY");
    record.Score = k <= 5 ? 600 - 100 * k : 0;
    const THighScoreBytes bytes = EncodeHighScoreRecord(record);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
}

class TFuzzedPlayer {
 public:
  TFuzzedPlayer(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

  void Play(THeadlessGame& game) {
    uint32_t seed = 0;
    for (int i = 0; i < 4; ++i) seed = seed << 8 | Byte();
    NewGame(game, seed);
    Check(game);
    while (FAt < FSize && FFrames < MostFrames && !game.Ended()) Step(game, Byte());
  }

 private:
  uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }

  static void NewGame(THeadlessGame& game, uint32_t seed) {
    game.ReleaseEverything();
    game.Form().DXInput1.States.reset();
    WriteModestTable();
    game.Host().Clock = 0;
    game.Host().BaseSeed = seed;
    game.Form().RestartGame();
    SwimTick = SharkTick = AmbientTick = RandomSoundTick = 0;
  }

  void Check(THeadlessGame& game) {
    const std::vector<std::string> broken = BrokenInvariants(game.Form());
    if (!broken.empty()) Broken(broken);
  }

  void Frames(THeadlessGame& game, int32_t count, int32_t lagCount) {
    for (int32_t i = 0; i < count && FFrames < MostFrames; ++i, ++FFrames) {
      game.Frame(lagCount);
      Check(game);
    }
  }

  // The top three bits say what, the low five how.
  void Step(THeadlessGame& game, uint8_t byte) {
    const int32_t how = byte & 31;
    switch (byte >> 5) {
      case 0: Frames(game, 1 + how, 1); break;
      case 1: game.KeyDown(Keys[how]); break;
      case 2: game.KeyUp(Keys[how]); break;
      case 3: game.Tap(Keys[how]); break;
      case 4: game.JoystickAxis(how & 1, (how >> 1) * 2000 / 15 - 1000); break;
      case 5: game.JoystickButton(1 + (how & 15), how < 16); break;
      case 6: Frames(game, 1, 2 + (how & 7)); break;
      case 7: {
        // Long stretches of play, so that lives run out and names get typed.
        Frames(game, 20 * (1 + how), 1);
        break;
      }
    }
  }

  const uint8_t* FData;
  size_t FSize;
  size_t FAt = 0;
  int32_t FFrames = 0;
};

}  // namespace

namespace {
THeadlessGame* Game = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MoveIntoAScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Game && Game->Ended()) {
    delete Game;
    Game = nullptr;
  }
  if (!Game) Game = new THeadlessGame(1);
  TFuzzedPlayer(data, size).Play(*Game);
  return 0;
}
