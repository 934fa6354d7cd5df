// Helpers for the shell's tests: a fresh folder to play in (the high-score file lives in
// the current folder), a way to lose root's privileges so that file permissions really
// bite, and a way to tell whether a text was drawn at a place in a colour.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/canvas.h"
#include "components/dxinput.h"
#include "components/surface.h"
#include "components/types.h"
#include "engine/sprite.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "hosts/headless/headless_host.h"
#include "shell/form.h"
#include "testkit/headless_game.h"

// Makes a new empty folder, makes it the current folder, and on the way out goes back
// and removes it with everything in it.
class TScratchFolder {
 public:
  TScratchFolder() {
    FPrevious = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "marovane-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    FPath = pattern;
    // Searchable by everyone, so that a test can lose root's rights and still look in.
    std::filesystem::permissions(FPath, std::filesystem::perms(0755));
    std::filesystem::current_path(FPath);
  }
  ~TScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(FPrevious, ignored);
    // Folders a test made read-only must be writable again before they can be emptied.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    for (auto it = std::filesystem::recursive_directory_iterator(FPath, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ignored);
    }
    std::filesystem::remove_all(FPath, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FPath))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path FPrevious;
  std::filesystem::path FPath;
};

// Root ignores file permissions; while this lives, a test run as root acts as the user
// "nobody" instead, so that a read-only file or folder means what it says.
class TWithoutRootRights {
 public:
  TWithoutRootRights() {
    if (::geteuid() != 0) return;
    FDropped = ::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0;
  }
  ~TWithoutRootRights() {
    if (!FDropped) return;
    [[maybe_unused]] const int user = ::seteuid(0);
    [[maybe_unused]] const int group = ::setegid(0);
  }
  TWithoutRootRights(const TWithoutRootRights&) = delete;
  TWithoutRootRights& operator=(const TWithoutRootRights&) = delete;

  // False only when running as root and the rights could not be given up.
  bool Effective() const { return ::geteuid() != 0; }

 private:
  static constexpr uid_t Nobody = 65534;
  bool FDropped = false;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// What the canvas measures for a text at a size.
struct TTextSize {
  int32_t Width;
  int32_t Height;
};
inline TTextSize MeasureText(const std::string& text, int32_t size) {
  TDirectDrawSurface scratch(8, 8);
  TDirectDrawSurfaceCanvas& canvas = scratch.Canvas();
  canvas.Font.Size = size;
  return TTextSize{canvas.TextWidth(text), canvas.TextHeight(text)};
}

// Centring as the game does it: halves truncated toward zero.
inline int32_t CentredLeftAt800(const std::string& text, int32_t size) {
  return 800 / 2 - MeasureText(text, size).Width / 2;
}

// The pixels a text covers fully, relative to its top-left corner: wherever the font
// draws at full strength the screen holds the text colour itself, whatever lies behind.
inline std::vector<std::pair<int32_t, int32_t>> TextCore(const std::string& text, int32_t size) {
  const TTextSize measured = MeasureText(text, size);
  TDirectDrawSurface surface(measured.Width + 4, measured.Height + 4);
  surface.Fill(surface.ColorMatch(clBlack));
  TDirectDrawSurfaceCanvas& canvas = surface.Canvas();
  canvas.Brush.Style = bsClear;
  canvas.Font.Size = size;
  canvas.Font.Color = clWhite;
  canvas.TextOut(0, 0, text);
  canvas.Release();
  std::vector<std::pair<int32_t, int32_t>> core;
  const uint32_t white = surface.ColorMatch(clWhite);
  for (int32_t y = 0; y < surface.Height(); ++y) {
    for (int32_t x = 0; x < surface.Width(); ++x) {
      if (surface.Pixel(x, y) == white) core.emplace_back(x, y);
    }
  }
  return core;
}

// The share of the text's full-strength pixels that the screen shows in `colour` with the
// text's top-left corner at (x, y): 1 when the text is there, well below 1 when it is not
// or stands elsewhere. Pixels beyond the screen's edge, where a text is cut off, do not
// count.
inline double TextCoreShown(const TDirectDrawSurface& screen, const std::string& text, int32_t size, int32_t x,
                            int32_t y, TColor colour) {
  const uint32_t pixel = screen.ColorMatch(colour);
  int32_t inside = 0, shown = 0;
  for (auto [dx, dy] : TextCore(text, size)) {
    const int32_t px = x + dx, py = y + dy;
    if (px < 0 || py < 0 || px >= screen.Width() || py >= screen.Height()) continue;
    ++inside;
    if (screen.Pixel(px, py) == pixel) ++shown;
  }
  return inside == 0 ? 0 : double(shown) / double(inside);
}

// How many pixels of `rect` show exactly `colour`.
inline int32_t PixelsOfColour(const TDirectDrawSurface& screen, const TRect& rect, TColor colour) {
  const uint32_t pixel = screen.ColorMatch(colour);
  int32_t count = 0;
  for (int32_t y = rect.Top; y < rect.Bottom; ++y) {
    for (int32_t x = rect.Left; x < rect.Right; ++x) count += screen.Pixel(x, y) == pixel;
  }
  return count;
}

// Stands in for the player fish's play-again step, which runs in the engine's move pass,
// before the overlay of the same frame, while the creatures themselves stand still.
class TPlayAgainStep : public TSprite {
 public:
  explicit TPlayAgainStep(TSprite* AParent) : TSprite(AParent) { Collidable = false; }
  void Advance(int32_t) override {
    if (!Form1->PlayAgainAllowed()) return;
    Form1->DXInput1.States.reset(isButton1);
    Form1->RestartGame();
  }
};

// The whole game on the headless host, built in a scratch folder of its own so that its
// high-score file is a fresh one, with helpers to reach the game-over screens.
class ShellGameTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildGame(); }
  void TearDown() override { Game.reset(); }

  // A new game as the program starts; a high-score file already in the folder is read.
  void BuildGame() {
    Game.reset();
    Game = std::make_unique<THeadlessGame>(1, true);
    PlayAgainStep = WithPlayAgainStep ? new TPlayAgainStep(Form().DXSpriteEngine1.Root.get()) : nullptr;
  }

  TForm1& Form() { return Game->Form(); }
  const TDirectDrawSurface& Screen() { return *Game->Screen(); }

  // From the title into play, with the creatures frozen where they were placed and kept
  // out of the picture: only the backdrop lies behind the texts, and nothing eats,
  // scores, dies or uses up a button press behind the test's back.
  void StartPlayWithCreaturesFrozen() {
    Game->StartPlay();
    TSprite& root = *Form().DXSpriteEngine1.Root;
    root.Visible = false;
    for (int32_t i = 0; i < root.ChildCount(); ++i) {
      if (root.ChildAt(i) != PlayAgainStep) root.ChildAt(i)->Movable = false;
    }
  }

  // The lives run out with `score` points: the next frame is game-over frame 1.
  void LoseLastLife(uint16_t score) {
    StartPlayWithCreaturesFrozen();
    Score = score;
    Lives = -1;
  }

  // Game-over frames 1 to 92: the texts have just appeared.
  void ReachTextPhase(uint16_t score) {
    LoseLastLife(score);
    Game->Frames(92);
  }

  int32_t WavePlays(int32_t wave) {
    int32_t count = 0;
    for (const TWaveLogEntry& entry : Game->Host().AudioLog().Log) {
      if (entry.Kind == TWaveLogEntry::Play && entry.Wave == wave) ++count;
    }
    return count;
  }

  // A high-score file whose entries fall in steps of 1000 down to entry 10 at `tenth`: a
  // ranking, as the game keeps it.
  static void WriteTableWithTenth(int32_t tenth) {
    std::vector<uint8_t> bytes;
    for (int32_t k = 1; k <= 10; ++k) {
      THighScoreRecord record;
      record.SetName("ENTRY" + std::to_string(k));
      record.Score = tenth + 1000 * (10 - k);
      const THighScoreBytes encoded = EncodeHighScoreRecord(record);
      bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    WriteFileBytes(HighScoreFileName, bytes);
  }

  // Whether the game gets the stand-in play-again step; set before SetUp.
  bool WithPlayAgainStep = false;
  TSprite* PlayAgainStep = nullptr;
  TScratchFolder Folder;
  std::unique_ptr<THeadlessGame> Game;
};
