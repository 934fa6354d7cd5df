// Image sprites: the frame animation, the frame index, where the picture is painted, the
// wrap of tiled sprites, and the pixel-exact overlap with its readers for every pixel width.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "components/dximagelist.h"
#include "components/surface.h"
#include "engine/image_sprite.h"
#include "engine/sprite.h"

namespace {

// The colour of every '#' pixel; only its difference from the lime key matters, since transparency
// is decided by equality with the key.
constexpr TColor Opaque = RGB(200, 80, 40);

// A picture drawn from rows of text: '#' is an opaque pixel, '.' one of the key colour.
std::unique_ptr<TPictureCollectionItem> Picture(std::initializer_list<const char*> rows, int32_t bitCount = 16) {
  auto item = std::make_unique<TPictureCollectionItem>();
  // Lime is the key, and every '.' is written as lime below, so those pixels read as transparent
  // once the picture is restored.
  item->TransparentColor = clLime;
  const int32_t height = int32_t(rows.size());
  // The width comes from the first row alone, so every row must be as long as the first.
  const int32_t width = int32_t(std::strlen(*rows.begin()));
  std::vector<uint8_t> rgb;
  for (const char* row : rows) {
    for (int32_t x = 0; x < width; ++x) {
      const TColor c = row[x] == '#' ? Opaque : clLime;
      // Three bytes per pixel in R, G, B order, rows top to bottom, giving width × height × 3
      // bytes for SetPicture.
      rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  item->SetPicture(width, height, std::move(rgb));
  // The pattern surfaces that tests later read through PatternSurfaces(0) are only asked for after
  // this call, at the requested pixel width (16 unless given).
  item->Restore(bitCount);
  return item;
}

std::unique_ptr<TPictureCollectionItem> Block(int32_t width, int32_t height) {
  auto item = std::make_unique<TPictureCollectionItem>();
  item->TransparentColor = clLime;
  // Every byte is 200, so each pixel is (200, 200, 200) and none equals the lime key: the block is
  // opaque throughout. A 10 × 10 block takes 300 bytes.
  item->SetPicture(width, height, std::vector<uint8_t>(size_t(width * height) * 3, 200));
  item->Restore(16);
  return item;
}

// An image sprite that writes down whom it collides with.
class TWitnessSprite : public TImageSprite {
 public:
  TWitnessSprite(TSprite* parent, std::string name, std::vector<std::string>* log)
      : TImageSprite(parent), Name(std::move(name)), Log(log) {}
  // Done is left as handed in, so the scan carries on after each hit.
  void Collide(TSprite* Other, bool&) override {
    // The cast is null for any sprite that is not a witness, and that null is what makes the log
    // read "a plain sprite".
    auto* other = dynamic_cast<TWitnessSprite*>(Other);
    Log->push_back(Name + " hits " + (other ? other->Name : "a plain sprite"));
  }
  std::string Name;
  std::vector<std::string>* Log;
};

class ImageSpriteTest : public ::testing::Test {
 protected:
  // The 800 × 600 surface is bound before any test runs, so Draw has a target and the root takes
  // that size.
  ImageSpriteTest() : Surface(800, 600) { Root.BindSurface(&Surface); }

  // The sprite hangs under Root, which frees it with the tree unless a test deletes it first. Its
  // size is the picture's, so the picture is centred with no offset and PaintRect equals
  // BoundsRect.
  TWitnessSprite* Add(const std::string& name, TPictureCollectionItem* image, double x, double y) {
    auto* sprite = new TWitnessSprite(&Root, name, &Log);
    sprite->Image = image;
    sprite->Width = image->Width();
    sprite->Height = image->Height();
    sprite->X = x;
    sprite->Y = y;
    // With this set, a pair whose rectangles overlap is decided by the pixel test.
    sprite->PixelExact = true;
    return sprite;
  }

  // Members are destroyed in reverse order, so Root and the sprites it frees go before Surface and
  // Log.
  std::vector<std::string> Log;
  TDirectDrawSurface Surface;
  TSpriteEngine Root;
};

TEST_F(ImageSpriteTest, StartsWithTheFieldsCleared) {
  TImageSprite sprite(&Root);
  EXPECT_EQ(sprite.FrameCount, 0);
  EXPECT_FALSE(sprite.FrameLooped);
  EXPECT_EQ(sprite.FramePos, 0);
  EXPECT_EQ(sprite.FrameSpeed, 0);
  EXPECT_EQ(sprite.FrameStart, 0);
  EXPECT_EQ(sprite.Image, nullptr);
  EXPECT_FALSE(sprite.PixelExact);
  EXPECT_FALSE(sprite.Tiled);
  EXPECT_TRUE(sprite.Transparent);
  EXPECT_TRUE(sprite.Collidable && sprite.Movable && sprite.Visible);
  EXPECT_EQ(sprite.Engine, &Root);
}

// --- Animation ---------------------------------------------------------------------------

TEST(ImageSpriteAnimation, OneStepMovesWrapsOrStopsThePosition) {
  struct Case {
    const char* Name;
    bool Looped;
    int32_t Count;
    double Pos, Speed;
    int32_t Lag, Steps;
    double ExpectedPos, ExpectedSpeed;
  };
  // Each step adds Speed × Lag to the position. Looped, the sum wraps into [0, Count): 3.5 + 1 =
  // 4.5 becomes 0.5, 0.25 − 0.5 becomes 3.75, and 9.5 + 4 = 13.5 becomes 1.5. Not looped, reaching
  // Count or going below 0 clamps to the last or first pattern and sets Speed to 0, so 3 + 1 = 4
  // stops at 3. With Count 0 the position ends at 0 either way, and only the unlooped case clears
  // the speed.
  const Case cases[] = {
      {"looped past the end", true, 4, 3.5, 1, 1, 1, 0.5, 1},
      {"looped below the start", true, 4, 0.25, -0.5, 1, 1, 3.75, -0.5},
      {"looped many times round", true, 4, 9.5, 4, 1, 1, 1.5, 4},
      {"looped with no patterns", true, 0, 2.5, 3, 1, 1, 0, 3},
      {"looped with no patterns, backwards", true, 0, 0, -7, 2, 1, 0, -7},
      {"stops on its last pattern", false, 4, 3.5, 1, 1, 1, 3, 0},
      {"stays stopped", false, 4, 3.5, 1, 1, 5, 3, 0},
      {"landing exactly on the count stops too", false, 4, 3, 1, 1, 1, 3, 0},
      {"stops at the first pattern", false, 4, 0.2, -0.5, 1, 1, 0, 0},
      {"lag multiplies the speed", true, 4, 1, 0.25, 3, 1, 1.75, 0.25},
      {"lag multiplies the speed, not looped", false, 4, 1, 0.25, 3, 1, 1.75, 0.25},
      {"no patterns and not looped", false, 0, 0, 0, 1, 1, 0, 0},
      {"no patterns, not looped, moving", false, 0, 0.5, 2, 1, 1, 0, 0},
  };
  TSpriteEngine root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TImageSprite sprite(&root);
    sprite.FrameLooped = c.Looped;
    sprite.FrameCount = c.Count;
    sprite.FramePos = c.Pos;
    sprite.FrameSpeed = c.Speed;
    // The lag is passed on every step; with Lag 3 and Speed 0.25 one step moves 0.75, so 1 becomes
    // 1.75.
    for (int32_t i = 0; i < c.Steps; ++i) sprite.Advance(c.Lag);
    EXPECT_DOUBLE_EQ(sprite.FramePos, c.ExpectedPos);
    EXPECT_DOUBLE_EQ(sprite.FrameSpeed, c.ExpectedSpeed);
  }
}

TEST(ImageSpriteAnimation, ALoopedAnimationStaysInRangeHoweverLongItRuns) {
  TSpriteEngine root;
  TImageSprite sprite(&root);
  sprite.FrameLooped = true;
  sprite.FrameCount = 6;
  sprite.FrameStart = 10;
  sprite.FrameSpeed = 0.75;
  // 0.75 is exact in binary and every sum stays a multiple of 0.25, so the additions and wraps
  // never drift; 100000 steps make 12500 rounds of 6.
  for (int32_t i = 0; i < 100000; ++i) {
    sprite.Advance(1);
    ASSERT_GE(sprite.FramePos, 0);
    ASSERT_LT(sprite.FramePos, 6);
    // FrameIndex is FrameStart plus the truncated position, so with start 10 and six patterns it
    // stays within 10 to 15.
    ASSERT_GE(sprite.FrameIndex(), 10);
    ASSERT_LE(sprite.FrameIndex(), 15);
  }
  EXPECT_DOUBLE_EQ(sprite.FramePos, 0);  // 75000 patterns on: a whole number of rounds
}

TEST(ImageSpriteAnimation, FrameIndexTruncatesThePositionTowardZero) {
  struct Case {
    int32_t Start;
    double Pos;
    int32_t Index;
  };
  // The position is truncated on its own and then added to the start. So 3 + (−1.5) gives 3 − 1 =
  // 2, while truncating the sum 1.5 would give 1. Likewise 3 + (−0.5) gives 3, not 2.
  const Case cases[] = {{4, 2.99, 6}, {0, 0.999, 0}, {2, 0.5, 2}, {3, -0.5, 3}, {3, -1.5, 2}, {7, 0, 7}};
  TSpriteEngine root;
  TImageSprite sprite(&root);
  for (const Case& c : cases) {
    sprite.FrameStart = c.Start;
    sprite.FramePos = c.Pos;
    EXPECT_EQ(sprite.FrameIndex(), c.Index) << c.Start << " + " << c.Pos;
  }
}

TEST(ImageSpriteArithmetic, WrapIntAndWrapFloatLiftNegativeRemainders) {
  struct IntCase {
    int32_t A, B, Expected;
  };
  // WrapInt lifts the negative remainder of % by one period: −10 % 840 is −10, plus 840 gives 830.
  // −841 gives −1 + 840 = 839, and an exact multiple such as −840 gives 0.
  for (const IntCase& c : {IntCase{850, 840, 10}, IntCase{-10, 840, 830}, IntCase{840, 840, 0}, IntCase{-840, 840, 0},
                           IntCase{-841, 840, 839}, IntCase{5, 840, 5}}) {
    EXPECT_EQ(WrapInt(c.A, c.B), c.Expected) << c.A << " wrap " << c.B;
  }
  struct FloatCase {
    double V;
    int32_t N;
    double Expected;
  };
  // Floats follow the same rule with a whole-number period: −4.25 leaves −0.25, lifted to 3.75. A
  // period of 0 returns the value unchanged, sign and all, and 1e12 + 0.5 keeps its half exactly.
  for (const FloatCase& c :
       {FloatCase{4.5, 4, 0.5}, FloatCase{-0.25, 4, 3.75}, FloatCase{-4.25, 4, 3.75}, FloatCase{-4, 4, 0},
        FloatCase{7.5, 0, 7.5}, FloatCase{-7.5, 0, -7.5}, FloatCase{1e12 + 0.5, 4, 0.5}}) {
    EXPECT_DOUBLE_EQ(WrapFloat(c.V, c.N), c.Expected) << c.V << " wrap " << c.N;
  }
}

TEST(ImageSpriteArithmetic, ClipToKeepsTheCommonPart) {
  TRect r{-5, 3, 50, 70};
  // ClipTo keeps the larger left and top and the smaller right and bottom: max(−5, 0) = 0, max(3,
  // 0) = 3, min(50, 40) = 40 and min(70, 60) = 60.
  ClipTo(r, TRect{0, 0, 40, 60});
  EXPECT_EQ(r, (TRect{0, 3, 40, 60}));
  TRect apart{100, 100, 110, 110};
  // For disjoint rectangles the same rule gives left 100 and right 10; the result is not put back
  // in order.
  ClipTo(apart, TRect{0, 0, 10, 10});
  EXPECT_EQ(apart, (TRect{100, 100, 10, 10}));  // left past right: an empty rectangle
}

// --- Where the picture goes --------------------------------------------------------------

TEST_F(ImageSpriteTest, PaintRectCentresThePictureInTheSpritesRectangle) {
  struct Case {
    int32_t Width, Height;
    int32_t Dx, Dy;
  };
  // The offset is half the difference between the sprite's size and the picture's 37 × 59,
  // truncated: width 40 gives (40 − 37) / 2 = 1, and height 66 gives (66 − 59) / 2 = 3.
  const Case cases[] = {
      // Halves truncate toward zero: -1 div 2 is 0, -7 div 2 is -3.
      {37, 59, 0, 0}, {40, 59, 1, 0}, {30, 59, -3, 0}, {36, 59, 0, 0}, {37, 52, 0, -3}, {37, 66, 0, 3},
  };
  auto picture = Block(37, 59);
  TImageSprite sprite(&Root);
  sprite.Image = picture.get();
  sprite.X = 100.7;
  sprite.Y = -50.2;
  for (const Case& c : cases) {
    sprite.Width = c.Width;
    sprite.Height = c.Height;
    // X 100.7 and Y −50.2 truncate to 100 and −50; Width and Height give the opposite corner.
    const TRect bounds = sprite.BoundsRect();
    EXPECT_EQ(bounds, (TRect{100, -50, 100 + c.Width, -50 + c.Height}));
    EXPECT_EQ(sprite.PaintRect(),
              (TRect{bounds.Left + c.Dx, bounds.Top + c.Dy, bounds.Right + c.Dx, bounds.Bottom + c.Dy}))
        << c.Width << " x " << c.Height;
  }
}

TEST_F(ImageSpriteTest, TiledSpritesWrapAroundTheSurface) {
  struct Case {
    double X, Y;
    int32_t Left, Top;
    bool Painted;
  };
  // At 800 the sprite only touches the right edge and is not painted; at -45 it is a
  // whole width out on the left and comes back on the right.
  const Case cases[] = {
      {-10, 100, -10, 100, true},  {850, 100, 10, 100, true},    {805, 100, -35, 100, true},
      {800, 100, 800, 100, false}, {1640, 100, 800, 100, false}, {-45, 100, 795, 100, true},
      {100, 650, 100, 20, true},   {100, 605, 100, -25, true},   {100, -5, 100, -5, true},
      {100, 600, 100, 600, false},
  };
  // The expected corners fit taking X modulo 840 (surface 800 plus sprite 40) and Y modulo 630,
  // then taking off one more period when the result lies past the surface's far edge. So X 850
  // gives 10, 805 gives −35, −45 gives 795 and 1640 gives 800, while Y 650 gives 20 and 605 gives
  // −25.
  auto picture = Block(40, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y);
    // A fresh root per case keeps PaintCount to this one sprite; the root frees the sprite at the
    // end of the iteration, while the shared picture lives on.
    TSpriteEngine root;
    root.BindSurface(&Surface);
    auto* sprite = new TImageSprite(&root);
    sprite->Image = picture.get();
    sprite->Width = 40;
    sprite->Height = 30;
    sprite->Tiled = true;
    sprite->X = c.X;
    sprite->Y = c.Y;
    EXPECT_EQ(sprite->BoundsRect(), Bounds(c.Left, c.Top, 40, 30));
    EXPECT_EQ(sprite->X, c.X);  // the position itself never wraps
    root.Draw();
    // The draw pass culls by the wrapped rectangle, so X −45 is drawn because it wraps to 795 and
    // reaches five columns into the surface.
    EXPECT_EQ(root.PaintCount, c.Painted ? 1 : 0);

    sprite->Tiled = false;
    // Without Tiled the same position gives the plain truncated rectangle, so 1640 stays at 1640.
    EXPECT_EQ(sprite->BoundsRect(), Bounds(int32_t(c.X), int32_t(c.Y), 40, 30));
  }
}

TEST_F(ImageSpriteTest, PaintsTheCurrentPatternColourKeyedAtThePaintRect) {
  auto picture = Picture({
      "#.#",
      "..#",
  });
  // ColorMatch turns each colour into the surface's own pixel value, so the comparisons below are
  // made in the surface's format.
  const uint32_t water = Surface.ColorMatch(clBlue);
  const uint32_t opaque = Surface.ColorMatch(Opaque);
  // Filling with blue first lets a transparent pixel show as water, which shows that the key
  // colour was skipped rather than painted.
  Surface.Fill(water);
  TImageSprite* sprite = new TImageSprite(&Root);
  sprite->Image = picture.get();
  sprite->X = 10;
  sprite->Y = 20;
  sprite->Width = 5;  // two wider than the picture: painted one pixel to the right
  sprite->Height = 2;
  // Draw paints at PaintRect, which with sprite width 5 and picture width 3 starts at 10 + (5 − 3)
  // / 2 = 11.
  Root.Draw();
  const char* expected[] = {
      ".#.#.",
      "...#.",
  };
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      // Each expected row is the picture's row shifted right by one, with the outer columns 0 and
      // 4 left as water.
      EXPECT_EQ(Surface.Pixel(10 + x, 20 + y), expected[y][x] == '#' ? opaque : water) << x << "," << y;
    }
  }

  // A pattern index the picture does not have draws nothing, though the sprite is counted.
  Surface.Fill(water);
  // Index 1 lies past the picture's only pattern.
  sprite->FrameStart = 1;
  Root.Draw();
  // The sprite still lies on the surface, so the draw pass counts it although no pixel changes.
  EXPECT_EQ(Root.PaintCount, 1);
  for (int32_t x = 10; x < 15; ++x) EXPECT_EQ(Surface.Pixel(x, 20), water);
}

// --- Pixel-exact overlap -----------------------------------------------------------------

// Two 10 × 10 pictures, opaque in opposite halves: laid on each other they share no
// opaque pixel, and moving the right-handed one a pixel left makes their halves meet.
class HalvesTest : public ImageSpriteTest {
 protected:
  // Both pictures are 16-bit with lime keyed out; LeftHalf is opaque in columns 0 to 4, and
  // RightHalf in columns 5 to 9.
  HalvesTest()
      : LeftHalf(Picture({"#####.....", "#####.....", "#####.....", "#####.....", "#####.....", "#####.....",
                          "#####.....", "#####.....", "#####.....", "#####....."})),
        RightHalf(Picture({".....#####", ".....#####", ".....#####", ".....#####", ".....#####", ".....#####",
                           ".....#####", ".....#####", ".....#####", ".....#####"})) {}
  std::unique_ptr<TPictureCollectionItem> LeftHalf, RightHalf;
};

TEST_F(HalvesTest, TouchingOnlyOnTransparentPixelsIsNoCollisionUntilOnePixelMore) {
  struct Case {
    int32_t Dx, Dy;
    bool Hit;
  };
  // At -10 the rectangles only touch; at 10 rows down likewise.
  const Case cases[] = {
      {0, 0, false}, {-1, 0, true}, {1, 0, false},  {-9, 0, true},   {-10, 0, false},
      {0, 9, false}, {-1, 9, true}, {-1, -9, true}, {-1, 10, false}, {9, 0, false},
  };
  // Each case lays RightHalf at (100 + Dx, 100 + Dy). At Dx −1 its opaque columns 5 to 9 fall on 4
  // to 8 of LeftHalf and meet column 4. At Dx −9 they fall on −4 to 0 and meet column 0. At Dx 0
  // or 9 they never reach columns 0 to 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Dx << "," << c.Dy);
    Log.clear();
    TWitnessSprite* left = Add("left", LeftHalf.get(), 100, 100);
    TWitnessSprite* right = Add("right", RightHalf.get(), 100 + c.Dx, 100 + c.Dy);
    // Each scan counts one hit, and each side logs one line with its own name first.
    EXPECT_EQ(left->CheckCollisions(), c.Hit ? 1 : 0);
    EXPECT_EQ(right->CheckCollisions(), c.Hit ? 1 : 0);
    EXPECT_EQ(Log,
              c.Hit ? (std::vector<std::string>{"left hits right", "right hits left"}) : std::vector<std::string>{});
    // The pixel test locks the pattern surfaces to read them and must release them before it
    // returns, whatever the answer.
    EXPECT_FALSE(LeftHalf->PatternSurfaces(0)->Locked());
    EXPECT_FALSE(RightHalf->PatternSurfaces(0)->Locked());
    // Deleting both leaves Root holding only this case's pair, so no sprite from an earlier case
    // joins the next scan.
    delete left;
    delete right;
  }
}

TEST_F(HalvesTest, OneSpriteWithPixelExactSetMakesThePairPixelExact) {
  struct Case {
    bool LeftExact, RightExact;
    int32_t Hits;
  };
  // On the same spot the halves share no opaque pixel while the rectangles coincide, so the pair
  // counts as a hit only when neither sprite is pixel-exact.
  const Case cases[] = {{true, true, 0}, {true, false, 0}, {false, true, 0}, {false, false, 1}};
  TWitnessSprite* left = Add("left", LeftHalf.get(), 100, 100);
  TWitnessSprite* right = Add("right", RightHalf.get(), 100, 100);
  for (const Case& c : cases) {
    left->PixelExact = c.LeftExact;
    right->PixelExact = c.RightExact;
    EXPECT_EQ(left->CheckCollisions(), c.Hits) << c.LeftExact << c.RightExact;
    EXPECT_EQ(right->CheckCollisions(), c.Hits) << c.LeftExact << c.RightExact;
    // A sprite's own Overlaps looks at its own flag. With left plain and right exact, left answers
    // true but right answers false, and the scan needs both to agree, so it counts nothing.
    EXPECT_EQ(left->Overlaps(right), !c.LeftExact);
  }
}

TEST_F(ImageSpriteTest, ThePixelTestLooksWhereThePictureIsPaintedNotAtTheRectangle) {
  auto solid = Block(10, 10);
  TWitnessSprite* still = Add("still", solid.get(), 100, 100);
  // Its rectangle is 30 wide but the picture sits 10 in: it starts at the still one's edge.
  TWitnessSprite* wide = Add("wide", solid.get(), 100, 100);
  // A 30-wide rectangle around a 10-wide picture shifts it by (30 − 10) / 2 = 10. So it paints
  // from 110 to 120 while still covers 100 to 110, and the two pictures only touch.
  wide->Width = 30;
  EXPECT_EQ(wide->PaintRect().Left, 110);
  EXPECT_EQ(still->CheckCollisions(), 0);
  // Now the picture starts at 109 and shares column 109 with still.
  wide->X = 99;
  EXPECT_EQ(still->CheckCollisions(), 1);
}

TEST_F(ImageSpriteTest, APixelExactSpriteAgainstAPlainSpriteAnswersTrue) {
  auto clear = Picture({"....", "...."});  // not one opaque pixel
  TWitnessSprite* ghost = Add("ghost", clear.get(), 100, 100);
  auto* plain = new TSprite(&Root);
  plain->X = 101;
  plain->Y = 100;
  plain->Width = plain->Height = 4;
  // Against a sprite that is not an image sprite there are no pixels to compare. The answer is
  // true even though the ghost has no opaque pixel, with the rectangles overlapping over columns
  // 101 to 104.
  EXPECT_TRUE(ghost->Overlaps(plain));
  EXPECT_EQ(ghost->CheckCollisions(), 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"ghost hits a plain sprite"}));
  // Scanned from the plain sprite's side, the pair counts as well.
  EXPECT_EQ(plain->CheckCollisions(), 1);
}

TEST_F(ImageSpriteTest, APatternTheItemLacksHasNoSurfaceAndFallsBackToTheRectangles) {
  auto solid = Block(10, 10);
  TWitnessSprite* lost = Add("lost", solid.get(), 100, 100);
  TWitnessSprite* other = Add("other", solid.get(), 100, 100);
  // Both use pattern 0 of the same opaque block at the same spot.
  EXPECT_TRUE(lost->Overlaps(other));  // in range, opaque everywhere
  lost->FrameStart = 1;
  // Its pattern rectangle is empty at (0, 0): the rectangles overlap only when that
  // point lies strictly inside the other's pattern.
  EXPECT_FALSE(lost->Overlaps(other));
  // At (95, 95) the other's pattern spans 95 to 105 each way, and lost's point (100, 100) lies
  // strictly inside it.
  other->X = 95;
  other->Y = 95;
  EXPECT_TRUE(lost->Overlaps(other));
  // Y 100 puts that point on the other's top edge, which strict comparisons leave out.
  other->Y = 100;
  EXPECT_FALSE(lost->Overlaps(other));
}

// --- PixelsOverlap on raw surfaces -------------------------------------------------------

// One 1 × 1 surface holding the given bytes as its only pixel, with the given key.
std::unique_ptr<TDirectDrawSurface> OnePixel(int32_t bitCount, std::vector<uint8_t> bytes, uint32_t key) {
  // A 1 × 1 surface at the requested pixel width; the bytes go straight into the locked bits, so
  // they must not be longer than one pixel.
  auto surface = std::make_unique<TDirectDrawSurface>(1, 1, bitCount);
  TSurfaceLock lock;
  // EXPECT is used rather than ASSERT, since ASSERT cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(surface->Lock(TRect{0, 0, 1, 1}, lock));
  EXPECT_EQ(lock.BitCount, bitCount);
  // The bytes land unchanged, so each case sets the pixel's byte order directly.
  std::memcpy(lock.Bits, bytes.data(), bytes.size());
  // The surface is unlocked before returning, since the pixel test answers false on a surface that
  // is already locked.
  surface->Unlock();
  surface->SetTransparentColor(key);
  return surface;
}

TEST(PixelsOverlap, ReadsEachPixelWidthInItsOwnByteOrder) {
  struct Case {
    const char* Name;
    int32_t Bits;
    std::vector<uint8_t> Bytes;
    uint32_t Key;
    bool Opaque;
  };
  // The key is compared with the pixel as each width reads it. 8 bits use the byte itself; 16 and
  // 32 read a little-endian word, with the top byte of 32 dropped; 24 takes the first byte as most
  // significant, so 0x11 0x22 0x33 reads 0x112233. A key with its top byte set can never equal a
  // 32-bit read.
  const Case cases[] = {
      {"8: the byte is the key", 8, {0x12}, 0x12, false},
      {"8: another byte", 8, {0x21}, 0x12, true},
      {"16: little-endian word is the key", 16, {0x34, 0x12}, 0x1234, false},
      {"16: the bytes swapped", 16, {0x12, 0x34}, 0x1234, true},
      {"24: first byte most significant", 24, {0x11, 0x22, 0x33}, 0x112233, false},
      {"24: little-endian order is not the key", 24, {0x33, 0x22, 0x11}, 0x112233, true},
      {"32: little-endian word is the key", 32, {0x33, 0x22, 0x11, 0x00}, 0x112233, false},
      {"32: the top byte is ignored", 32, {0x33, 0x22, 0x11, 0xFF}, 0x112233, false},
      {"32: first byte most significant is not the key", 32, {0x11, 0x22, 0x33, 0x00}, 0x112233, true},
      {"32: a key with its top byte set matches nothing", 32, {0x33, 0x22, 0x11, 0xFF}, 0xFF112233, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto subject = OnePixel(c.Bits, c.Bytes, c.Key);
    // 0x5A in every byte against key 0 gives an opaque pixel at every width, so the answer rests
    // on the subject alone.
    std::vector<uint8_t> solidBytes(c.Bytes.size(), 0x5A);
    auto solid = OnePixel(c.Bits, solidBytes, 0);
    const TRect p{0, 0, 1, 1};
    // Either side of the test reads its pixel the same way.
    EXPECT_EQ(PixelsOverlap(subject.get(), solid.get(), p, p, 0, 0, 0, 0, true), c.Opaque);
    EXPECT_EQ(PixelsOverlap(solid.get(), subject.get(), p, p, 0, 0, 0, 0, true), c.Opaque);
    EXPECT_FALSE(subject->Locked());
    EXPECT_FALSE(solid->Locked());
  }
}

TEST(PixelsOverlap, WalksRowsAndColumnsAtEveryPixelWidth) {
  // One opaque pixel on each 3 × 3 surface: at (2, 1) on the first, (0, 0) on the second.
  // They meet when the second sits 2 right and 1 down of the first.
  struct Place {
    int32_t X2, Y2;
    bool Hit;
  };
  const Place places[] = {{2, 1, true}, {2, 0, false}, {1, 1, false}, {0, 0, false}, {2, 2, false}};
  for (int32_t bits : {8, 16, 24, 32}) {
    TDirectDrawSurface first(3, 3, bits), second(3, 3, bits);
    // At 8 bits key and mark each fit one byte; otherwise they fill three bytes. At 16 bits both
    // pixel and key are cut to their low word, 0x0809 and 0x5060.
    const uint32_t key = bits == 8 ? 0x07 : 0x070809, mark = bits == 8 ? 0x70 : 0x705060;
    for (TDirectDrawSurface* s : {&first, &second}) {
      for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 3; ++x) s->SetPixel(x, y, bits == 16 ? uint16_t(key) : key);
      }
      s->SetTransparentColor(bits == 16 ? uint16_t(key) : key);
    }
    // Every other pixel stays the key, so the mark is each surface's only opaque pixel.
    first.SetPixel(2, 1, bits == 16 ? uint16_t(mark) : mark);
    second.SetPixel(0, 0, bits == 16 ? uint16_t(mark) : mark);
    const TRect p{0, 0, 3, 3};
    for (const Place& place : places) {
      // With the first at (10, 20), the second's mark at its (0, 0) lands on the first's (2, 1)
      // only when the second sits at (12, 21); the swapped call must agree.
      EXPECT_EQ(PixelsOverlap(&first, &second, p, p, 10, 20, 10 + place.X2, 20 + place.Y2, true), place.Hit)
          << bits << " bits, second at +" << place.X2 << ",+" << place.Y2;
      EXPECT_EQ(PixelsOverlap(&second, &first, p, p, 10 + place.X2, 20 + place.Y2, 10, 20, true), place.Hit)
          << bits << " bits, swapped";
    }
  }
}

TEST(PixelsOverlap, EveryWayOutReleasesTheLocks) {
  struct Case {
    const char* Name;
    int32_t Bits1, Bits2;
    bool Opaque1, Opaque2;
    bool Locked1, Locked2;  // held by someone else before the test
    bool Expected;
  };
  // A surface already locked makes the answer false, differing pixel widths answer true without
  // reading, and a width with no reader (15) answers false. In each case only the outside lock may
  // still stand afterwards.
  const Case cases[] = {
      {"opaque on opaque", 16, 16, true, true, false, false, true},
      {"clear on opaque", 16, 16, false, true, false, false, false},
      {"first cannot be locked", 16, 16, true, true, true, false, false},
      {"second cannot be locked", 16, 16, true, true, false, true, false},
      {"pixel widths differ", 16, 32, false, false, false, false, true},
      {"a width without a reader", 15, 15, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TDirectDrawSurface s1(4, 4, c.Bits1), s2(4, 4, c.Bits2);
    s1.SetTransparentColor(0);
    s2.SetTransparentColor(0);
    // 0x1F against key 0 is opaque at any width, and 0 equals the key.
    s1.Fill(c.Opaque1 ? 0x1F : 0);
    s2.Fill(c.Opaque2 ? 0x1F : 0);
    // One lock record serves both surfaces, since no case locks more than one.
    TSurfaceLock held;
    if (c.Locked1) {
      ASSERT_TRUE(s1.Lock(s1.ClientRect(), held));
    }
    if (c.Locked2) {
      ASSERT_TRUE(s2.Lock(s2.ClientRect(), held));
    }
    const TRect p{0, 0, 4, 4};
    // The offset (1, 1) makes the 4 × 4 rectangles share a 3 × 3 area.
    EXPECT_EQ(PixelsOverlap(&s1, &s2, p, p, 0, 0, 1, 1, true), c.Expected);
    EXPECT_EQ(s1.Locked(), c.Locked1);  // a lock held elsewhere stays, ours is gone
    EXPECT_EQ(s2.Locked(), c.Locked2);
  }
}

TEST(PixelsOverlap, WithoutAPixelCheckOnlyTheRectanglesCount) {
  TDirectDrawSurface s1(4, 4), s2(4, 4);
  s1.Fill(0);  // all key: no pixel would ever collide
  s2.Fill(0);
  TSurfaceLock held;
  ASSERT_TRUE(s1.Lock(s1.ClientRect(), held));  // and no lock is needed to say so
  const TRect p{0, 0, 4, 4};
  struct Case {
    int32_t X2, Y2;
    bool Overlap;
  };
  // With the second at (3, 3) the two share one pixel, at (−3, 2) they overlap by a column, and at
  // (4, 0) and (0, −4) they only touch.
  for (const Case& c : {Case{3, 3, true}, Case{4, 0, false}, Case{-3, 2, true}, Case{0, -4, false}}) {
    EXPECT_EQ(PixelsOverlap(&s1, &s2, p, p, 0, 0, c.X2, c.Y2, false), c.Overlap) << c.X2 << "," << c.Y2;
    // A null surface on either side also falls back to the rectangles, even with the pixel check
    // asked for.
    EXPECT_EQ(PixelsOverlap(nullptr, &s2, p, p, 0, 0, c.X2, c.Y2, true), c.Overlap) << c.X2 << "," << c.Y2;
    EXPECT_EQ(PixelsOverlap(&s1, nullptr, p, p, 0, 0, c.X2, c.Y2, true), c.Overlap) << c.X2 << "," << c.Y2;
  }
  // The test took this lock itself and must release it.
  s1.Unlock();
}

TEST(PixelsOverlap, OneSurfaceIsLockedOnceAndReadAtTwoPlaces) {
  // A 4 × 1 picture opaque at columns 0 and 2, tested against itself: shifted by one its
  // opaque pixels fall on clear ones, shifted by two column 2 meets column 0.
  auto picture = Picture({"#.#."});
  // The same surface is passed twice; the pixel test must lock it only once, read it at both
  // offsets, and leave it unlocked.
  TDirectDrawSurface* surface = picture->PatternSurfaces(0);
  const TRect p = picture->PatternRects(0);
  struct Case {
    int32_t Dx;
    bool Hit;
  };
  // Dx 0 matches each opaque pixel with itself. Dx 1 puts columns 0 and 2 over 1 and 3, and Dx 3
  // puts column 0 over column 3 only. Dx 2 puts column 0 over column 2, and −2 is the same meeting
  // seen from the other side.
  for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{3, false}, Case{-2, true}}) {
    EXPECT_EQ(PixelsOverlap(surface, surface, p, p, 50, 7, 50 + c.Dx, 7, true), c.Hit) << c.Dx;
    EXPECT_FALSE(surface->Locked());
  }
}

}  // namespace
