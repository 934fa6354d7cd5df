// The help page the host shows over the paused game: its chart says what the kind table
// says (at which of the fish's stages each creature is food and at which it kills), with
// the game's own pictures; its controls are the player's bindings; the fish's present
// stage is marked while a game is played.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/bindings.h"
#include "game/creature_kinds.h"
#include "game/game_state.h"
#include "shell/help_page.h"
#include "shell/web_help.h"
#include "shell/web_readout.h"
#include "tests/shell_test_support.h"

namespace {

using HelpPage = ShellGameTest;

int32_t TextsSaying(const THostPage& page, const std::string& text) {
  return int32_t(std::count_if(page.Texts.begin(), page.Texts.end(),
                               [&text](const THostPage::TText& t) { return t.Text == text; }));
}

bool Says(const THostPage& page, const std::string& text) { return TextsSaying(page, text) > 0; }

TEST_F(HelpPage, ItsChartIsTheKindTables) {
  const THostPage page = MakeHelpPage(Form(), DefaultBindings());
  const TCreatureKind charted[] = {TCreatureKind::Fish1, TCreatureKind::Fish,  TCreatureKind::AngelFish,
                                   TCreatureKind::Horse, TCreatureKind::Fish2, TCreatureKind::Crab,
                                   TCreatureKind::Manta, TCreatureKind::Shark};
  int32_t food = 0, foodAtAMoment = 0, deadly = 0;
  for (const TCreatureKind kind : charted) {
    const TCreatureKindInfo& info = KindInfo(kind);
    for (int32_t stage = FirstStage; stage <= LargestStage; ++stage) {
      if (stage >= info.EatenFromStage) {
        ++(info.EatenOnlyWhileFalling ? foodAtAMoment : food);
      } else if (stage < info.KillsBelowStage) {
        ++deadly;
      }
    }
    if (info.Points > 0) {
      EXPECT_TRUE(Says(page, std::to_string(info.Points))) << info.ClassName;
    }
  }
  EXPECT_EQ(TextsSaying(page, "EAT"), food);
  EXPECT_EQ(TextsSaying(page, "EAT*"), foodAtAMoment);
  EXPECT_EQ(TextsSaying(page, "DEADLY"), deadly);
  EXPECT_EQ(food, 12) << "from the smallest fish at every stage to the big fish at the last";
  EXPECT_EQ(deadly, 19);
  for (const char* name :
       {"smallest fish", "small striped fish", "angelfish", "seahorse", "big fish", "crab", "manta", "shark"}) {
    EXPECT_TRUE(Says(page, name)) << name;
  }
  for (int32_t stage = FirstStage; stage <= LargestStage; ++stage) {
    EXPECT_TRUE(Says(page, "stage " + std::to_string(stage)));
  }
}

// The pictures are the catalogue's: every colour of a creature, and the fish at its four
// stages, each see-through around it.
TEST_F(HelpPage, ShowsTheGamesOwnPictures) {
  const THostPage page = MakeHelpPage(Form(), DefaultBindings());
  EXPECT_EQ(page.Pictures.size(), 4u + 3 + 3 + 1 + 1 + 2 + 2 + 1 + 1);
  for (const THostPage::TPicture& picture : page.Pictures) {
    ASSERT_EQ(picture.Pixels.size(), size_t(picture.Width) * size_t(picture.Height));
    const auto clear =
        std::count_if(picture.Pixels.begin(), picture.Pixels.end(), [](uint32_t pixel) { return (pixel >> 24) == 0; });
    EXPECT_GT(clear, 0) << "see-through around the creature";
    EXPECT_LT(clear, int64_t(picture.Pixels.size())) << "and the creature itself";
    EXPECT_GT(picture.Place.Width(), 0);
    EXPECT_LE(picture.Place.Width(), picture.Width) << "never enlarged";
    EXPECT_LE(picture.Place.Right, 800);
  }
}

TEST_F(HelpPage, MarksTheFishsStageOnlyInPlay) {
  EXPECT_FALSE(Says(MakeHelpPage(Form(), DefaultBindings()), "you now")) << "on the title";
  StartPlayWithCreaturesFrozen();
  EXPECT_TRUE(Says(MakeHelpPage(Form(), DefaultBindings()), "you now"));
}

TEST_F(HelpPage, NamesThePlayersKeysAndButtons) {
  const THostPage defaults = MakeHelpPage(Form(), DefaultBindings());
  EXPECT_TRUE(Says(defaults, "Z or Space"));
  EXPECT_TRUE(Says(defaults, "hold Back"));
  TBindingChoices choices;
  ASSERT_EQ(TakeBinding("key.button1", "w", choices), "");
  ASSERT_EQ(TakeBinding("pad.quit", "y", choices), "");
  const THostPage chosen = MakeHelpPage(Form(), ResolveBindings(choices));
  EXPECT_TRUE(Says(chosen, "W"));
  EXPECT_FALSE(Says(chosen, "Z or Space"));
  EXPECT_TRUE(Says(chosen, "hold Y"));
}

TEST(TableHint, SaysWhatTheTableNeedsAndWhatThePlayerMade) {
  struct TCase {
    int32_t Score, TableStartsAt;
    const char* Says;
  };
  for (const TCase& c : {TCase{340, 1000, "The table starts at 1,000 \xE2\x80\x94 you made 340"},
                         TCase{0, 50, "The table starts at 50 \xE2\x80\x94 you made 0"},
                         TCase{65535, 1234567, "The table starts at 1,234,567 \xE2\x80\x94 you made 65,535"}}) {
    EXPECT_EQ(TableHint(c.Score, c.TableStartsAt), c.Says);
  }
}

// In the browser F1 and F12 are the browser's own and a page keeps no pictures: the
// help and the hint say F2, and the sound's line names no picture key.
TEST_F(HelpPage, InTheBrowserNamesTheBrowsersKeys) {
  struct TCase {
    TBindings Bindings;
    const char* Hint;
    const char* SoundLine;
  };
  const TCase cases[] = {
      {DefaultBindings(), "Z or Space to start \xC2\xB7 F1 for help",
       "F7 off \xC2\xB7 F8/F9 volume \xC2\xB7 F12 picture"},
      {BrowserBindings(), "Z or Space to start \xC2\xB7 F2 for help", "F7 off \xC2\xB7 F8/F9 volume"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FirstStartHint(c.Bindings), c.Hint);
    EXPECT_TRUE(Says(MakeHelpPage(Form(), c.Bindings), c.SoundLine)) << c.SoundLine;
  }
}

// The page's large score, lives and level: the game's own, told once for each change.
TEST_F(HelpPage, TheBrowsersReadoutFollowsTheGame) {
  TWebReadoutWatch watch;
  const auto first = watch.Changed();
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(first->Playing) << "the title";
  EXPECT_FALSE(watch.Changed().has_value()) << "nothing changed";
  StartPlayWithCreaturesFrozen();
  Score = 340;
  const auto playing = watch.Changed();
  ASSERT_TRUE(playing.has_value());
  EXPECT_TRUE(playing->Playing);
  EXPECT_EQ(playing->Score, 340);
  EXPECT_EQ(playing->Lives, Lives);
  EXPECT_EQ(playing->Level, Level);
  Score = 65535;
  ++Score;  // the game's 16 bits wrap, and the page shows what the game shows
  Lives = -1;
  const auto over = watch.Changed();
  ASSERT_TRUE(over.has_value());
  EXPECT_EQ(over->Score, 0);
  EXPECT_EQ(over->Lives, 0) << "the game over's last life lost";
}

}  // namespace
