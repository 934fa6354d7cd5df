// The sprite tree and its passes: depth order and its tie rule, the move pass, the draw
// pass with culling, the collision scan, retiring and freeing sprites, and the component
// that binds the tree to the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/application.h"
#include "components/dxdraw.h"
#include "components/surface.h"
#include "engine/sprite.h"
#include "hosts/headless/headless_host.h"

namespace {

using TLog = std::vector<std::string>;

// A sprite that writes down every hook the engine calls on it.
class TProbe : public TSprite {
 public:
  // A probe logs under its Name into a log it does not own; that log must outlive it, because the
  // destructor writes to it.
  TProbe(TSprite* parent, std::string name, TLog* log) : TSprite(parent), Name(std::move(name)), Log(log) {}
  // Logging the free lets tests read the order in which the tree destroys sprites.
  ~TProbe() override {
    if (Log) Log->push_back("free " + Name);
  }

  void Advance(int32_t LagCount) override {
    if (Log) Log->push_back("advance " + Name + " " + std::to_string(LagCount));
    // The hook runs after the line is logged, so anything it causes appears after this sprite's
    // own advance.
    if (OnAdvance) OnAdvance(*this);
  }
  void Paint() override {
    if (Log) Log->push_back("paint " + Name);
  }
  void Collide(TSprite* Other, bool& Done) override {
    auto* other = dynamic_cast<TProbe*>(Other);
    if (Log) Log->push_back("collide " + Name + " " + (other ? other->Name : "?"));
    // The hook receives the engine's Done flag by reference and may set it to cut the scan's
    // descent.
    if (OnCollide) OnCollide(*this, Done);
  }
  bool Overlaps(TSprite* Other) override {
    auto* other = dynamic_cast<TProbe*>(Other);
    if (Log) Log->push_back("overlaps " + Name + " " + (other ? other->Name : "?"));
    // OverlapsAnswer defaults to true, so with plain probes a rectangle overlap alone makes a hit.
    return OverlapsAnswer;
  }

  std::string Name;
  TLog* Log;
  bool OverlapsAnswer = true;
  std::function<void(TProbe&)> OnAdvance;
  std::function<void(TProbe&, bool&)> OnCollide;
};

TLog Only(const TLog& log, const std::string& prefix) {
  TLog out;
  for (const std::string& line : log) {
    // rfind from position 0 matches only at the start, so this keeps lines that begin with prefix
    // and strips it: "paint C" becomes "C".
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  }
  return out;
}

std::vector<std::string> Names(const std::vector<TSprite*>* list) {
  std::vector<std::string> out;
  if (!list) return out;
  // The cast assumes every sprite in the list is a probe; a null list, as a sprite without
  // children has, gives an empty result.
  for (TSprite* s : *list) out.push_back(static_cast<TProbe*>(s)->Name);
  return out;
}

class SpriteTreeTest : public ::testing::Test {
 protected:
  // The 800 × 600 surface is bound before each test, so the draw pass has a target.
  SpriteTreeTest() : Surface(800, 600) { Root.BindSurface(&Surface); }

  // A probe under `parent` with its rectangle at (x, y), w × h.
  TProbe* Add(TSprite* parent, const std::string& name, double x = 0, double y = 0, int32_t w = 10, int32_t h = 10) {
    // From here on the tree owns the probe; the root frees it when the fixture goes, unless a test
    // deletes it first.
    auto* probe = new TProbe(parent, name, &Log);
    probe->X = x;
    probe->Y = y;
    probe->Width = w;
    probe->Height = h;
    return probe;
  }

  // Members die in reverse order, so Root frees every probe while Log still exists for their
  // destructor lines.
  TLog Log;
  TDirectDrawSurface Surface;
  TSpriteEngine Root;
};

// --- Depth order -------------------------------------------------------------------------

TEST_F(SpriteTreeTest, EqualDepthsPaintNewestFirstAndSetZKeepsTheTieRule) {
  TProbe* a = Add(&Root, "A");
  TProbe* b = Add(&Root, "B");
  Add(&Root, "C");

  // A sprite joins ahead of its siblings of equal depth, so three sprites at depth 0 list newest
  // first.
  EXPECT_EQ(Names(Root.PaintOrder.get()), (std::vector<std::string>{"C", "B", "A"}));
  Root.Draw();
  EXPECT_EQ(Only(Log, "paint "), (TLog{"C", "B", "A"}));

  // Raising A to 5 puts it after C and B, which are still at 0; A was already last.
  a->SetZ(5);
  EXPECT_EQ(Names(Root.PaintOrder.get()), (std::vector<std::string>{"C", "B", "A"}));
  b->SetZ(5);  // lands before A, which already had depth 5
  EXPECT_EQ(Names(Root.PaintOrder.get()), (std::vector<std::string>{"C", "B", "A"}));
  a->SetZ(5);  // the same depth again: A keeps its place behind B
  EXPECT_EQ(Names(Root.PaintOrder.get()), (std::vector<std::string>{"C", "B", "A"}));
  a->SetZ(0);  // back among C, before it
  EXPECT_EQ(Names(Root.PaintOrder.get()), (std::vector<std::string>{"A", "C", "B"}));
  // Children keep the order of attachment whatever the depths.
  EXPECT_EQ(Names(Root.Children.get()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(SpriteTreeTest, HigherDepthPaintsLaterWhateverTheCreationOrder) {
  // Starting from the sorted order, next_permutation walks all six orders before returning false.
  std::array<int32_t, 3> depths{1, 100, 400};
  do {
    SCOPED_TRACE(std::to_string(depths[0]) + "," + std::to_string(depths[1]) + "," + std::to_string(depths[2]));
    TLog log;  // outlives the sprites, which write to it as they go
    // Each permutation gets its own root, bound to the shared surface and declared after the log
    // so it is destroyed first.
    TSpriteEngine root;
    root.BindSurface(&Surface);
    for (int32_t depth : depths) {
      auto* probe = new TProbe(&root, std::to_string(depth), &log);
      probe->Width = probe->Height = 10;
      probe->SetZ(depth);
    }
    root.Draw();
    // Depth alone decides: whatever order they were made in, 1 paints before 100, which paints
    // before 400.
    EXPECT_EQ(Only(log, "paint "), (TLog{"1", "100", "400"}));
  } while (std::next_permutation(depths.begin(), depths.end()));
}

TEST_F(SpriteTreeTest, InsertionByDepthAmongManyKeepsTheListSortedNewestFirst) {
  // Depths with repeats, inserted one by one: every sprite must land before the siblings
  // that already had its depth.
  const int32_t depths[] = {3, 1, 3, 2, 1, 3, 0, 2, 3};
  std::vector<TProbe*> made;
  for (size_t i = 0; i < std::size(depths); ++i) {
    made.push_back(Add(&Root, std::to_string(i)));
    made.back()->SetZ(depths[i]);
  }
  // The expected list is rebuilt from the rule: ascending depth, and within one depth the highest
  // index (the newest) first. Depth 3 was set on indices 0, 2, 5 and 8, so that group reads 8, 5,
  // 2, 0.
  std::vector<std::string> expected;
  for (int32_t depth = 0; depth <= 3; ++depth) {
    for (size_t i = std::size(depths); i-- > 0;) {
      if (depths[i] == depth) expected.push_back(std::to_string(i));
    }
  }
  EXPECT_EQ(Names(Root.PaintOrder.get()), expected);
}

// --- Tree --------------------------------------------------------------------------------

TEST_F(SpriteTreeTest, ChildAtOnASpriteWithoutChildrenRaisesTheEnginesError) {
  TProbe* parent = Add(&Root, "P");
  // Creating and then freeing the only child leaves the parent with no lists at all rather than
  // empty ones.
  delete Add(parent, "only");
  EXPECT_EQ(parent->ChildCount(), 0);
  EXPECT_EQ(parent->Children, nullptr);
  EXPECT_EQ(parent->PaintOrder, nullptr);

  for (int32_t index : {0, 7, -1}) {
    try {
      // Without a list, the engine's own ESpriteError is thrown for any index, with the index in
      // the message.
      parent->ChildAt(index);
      ADD_FAILURE() << "no error for index " << index;
    } catch (const ESpriteError& error) {
      EXPECT_EQ(std::string(error.what()), "Index of the list exceeds the range. (" + std::to_string(index) + ")");
    }
  }
}

TEST_F(SpriteTreeTest, ChildAtOutsideAnExistingListRaisesTheListsOwnError) {
  TProbe* parent = Add(&Root, "P");
  TProbe* child = Add(parent, "c");
  EXPECT_EQ(parent->ChildAt(0), child);
  // With a list present, a bad index is left to the list's bounds check, which throws
  // std::out_of_range.
  for (int32_t index : {1, -1}) EXPECT_THROW(parent->ChildAt(index), std::out_of_range) << index;
}

TEST_F(SpriteTreeTest, SpriteTotalCountsSpritesAtEveryDepth) {
  TProbe* a = Add(&Root, "a");
  TProbe* a1 = Add(a, "a1");
  TProbe* a11 = Add(a1, "a11");
  Add(a11, "a111");
  Add(&Root, "b");
  // SpriteTotal counts every sprite at every depth under the root but not the root itself: a, a1,
  // a11, a111 and b.
  EXPECT_EQ(Root.SpriteTotal, 5);
  for (TSprite* s : {static_cast<TSprite*>(a1), static_cast<TSprite*>(a11)}) EXPECT_EQ(s->Engine, &Root);
  // Each sprite's Engine is the root, while the root itself has neither engine nor parent.
  EXPECT_EQ(Root.Engine, nullptr);
  EXPECT_EQ(Root.Parent, nullptr);

  delete a1;  // takes a11 and a111 with it
  // Three sprites go with a1, leaving a and b.
  EXPECT_EQ(Root.SpriteTotal, 2);
  EXPECT_EQ(a->ChildCount(), 0);
}

TEST_F(SpriteTreeTest, AbsolutePositionAddsEveryAncestorUpToTheRoot) {
  TProbe* child = Add(&Root, "child", 10, 20);
  TProbe* grandchild = Add(child, "grandchild", 5, -30);
  // 10 + 5 = 15 and 20 − 30 = −10; the root at (0, 0) adds nothing yet.
  EXPECT_EQ(grandchild->AbsoluteX(), 15);
  EXPECT_EQ(grandchild->AbsoluteY(), -10);

  Root.X = 100;  // the root is an ancestor too
  Root.Y = 0.5;
  // Now 100 + 10 + 5 = 115 and 0.5 + 20 − 30 = −9.5.
  EXPECT_EQ(grandchild->AbsoluteX(), 115);
  EXPECT_EQ(grandchild->AbsoluteY(), -9.5);
  // The rectangle truncates toward zero: -9.5 becomes -9, not -10.
  EXPECT_EQ(grandchild->BoundsRect(), (TRect{115, -9, 125, 1}));
}

TEST_F(SpriteTreeTest, BoundsRectTruncatesTowardZero) {
  struct Case {
    double X, Y;
    TRect Expected;
  };
  // Each corner truncates: −0.9 becomes 0 rather than −1, −1.5 becomes −1, and 799.99 becomes 799,
  // with the fixed 10 × 10 size giving 809.
  const Case cases[] = {
      {0.9, 0.9, {0, 0, 10, 10}},
      {-0.9, -0.9, {0, 0, 10, 10}},
      {-1.5, 2.5, {-1, 2, 9, 12}},
      {799.99, 599.5, {799, 599, 809, 609}},
  };
  TProbe* probe = Add(&Root, "p");
  for (const Case& c : cases) {
    probe->X = c.X;
    probe->Y = c.Y;
    EXPECT_EQ(probe->BoundsRect(), c.Expected) << c.X << "," << c.Y;
  }
}

// --- Move pass ---------------------------------------------------------------------------

TEST_F(SpriteTreeTest, MovePassRunsInAttachmentOrderWithTheLagCount) {
  TProbe* a = Add(&Root, "a");
  TProbe* b = Add(&Root, "b");
  Add(a, "a1");
  b->SetZ(-5);  // depth does not change the move order
  Add(&Root, "c");
  // Move walks the tree depth first in attachment order, each sprite before its children, and
  // hands every one the same lag.
  Root.Move(3);
  EXPECT_EQ(Only(Log, "advance "), (TLog{"a 3", "a1 3", "b 3", "c 3"}));
}

TEST_F(SpriteTreeTest, AnImmovableSpriteStopsItsWholeSubtree) {
  TProbe* a = Add(&Root, "a");
  Add(a, "a1");
  Add(&Root, "b");
  // A sprite that cannot move neither advances nor lets its children advance.
  a->Movable = false;
  Root.Move(1);
  EXPECT_EQ(Only(Log, "advance "), (TLog{"b 1"}));

  Log.clear();
  // The root's own flag stops the whole pass.
  Root.Movable = false;
  Root.Move(1);
  EXPECT_TRUE(Only(Log, "advance ").empty());
}

TEST_F(SpriteTreeTest, ChildrenAttachedByTheHookMoveInTheSamePassSiblingsDoNot) {
  TProbe* parent = Add(&Root, "parent");
  // The guard keeps the new child to one; the root's new child comes from the parent's only
  // advance in this pass.
  parent->OnAdvance = [this](TProbe& self) {
    if (self.ChildCount() == 0) Add(&self, "born-below");
    Add(&Root, "born-beside");
  };
  Root.Move(1);
  // The parent's count is taken after its hook, so its new child moves at once; the
  // root's count was taken before, so the new sibling waits for the next pass.
  EXPECT_EQ(Only(Log, "advance "), (TLog{"parent 1", "born-below 1"}));
  // The root now holds parent and born-beside, with born-below hanging under parent.
  EXPECT_EQ(Root.ChildCount(), 2);
}

// --- Draw pass ---------------------------------------------------------------------------

TEST_F(SpriteTreeTest, SpritesOnlyTouchingTheSurfaceEdgeAreNotPainted) {
  struct Case {
    const char* Name;
    double X, Y;
    bool Painted;
  };
  // A 10 × 10 sprite counts only if its rectangle reaches strictly inside 800 × 600. X −10 ends at
  // 0 and is out, while −9 ends at 1 and is in; X 800 starts on the edge, while 799 covers the
  // last column.
  const Case cases[] = {
      {"right edge at 0", -10, 100, false},   {"left edge at 800", 800, 100, false},
      {"bottom edge at 0", 100, -10, false},  {"top edge at 600", 100, 600, false},
      {"one column in, left", -9, 100, true}, {"one column in, right", 799, 100, true},
      {"one row in, top", 100, -9, true},     {"one row in, bottom", 100, 599, true},
      {"far away", -5000, 9000, false},       {"inside", 400, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TLog log;  // outlives the sprites, which write to it as they go
    TSpriteEngine root;
    root.BindSurface(&Surface);
    auto* probe = new TProbe(&root, c.Name, &log);
    probe->X = c.X;
    probe->Y = c.Y;
    probe->Width = probe->Height = 10;
    // Culling happens before Paint is called, so a culled sprite neither paints nor counts.
    root.Draw();
    EXPECT_EQ(root.PaintCount, c.Painted ? 1 : 0);
    EXPECT_EQ(Only(log, "paint ").size(), c.Painted ? 1u : 0u);
  }
}

TEST_F(SpriteTreeTest, ChildrenOfAnOffScreenParentAreStillConsidered) {
  // The parent at −100 to −90 is culled, but the pass still descends to its child at absolute 50.
  TProbe* parent = Add(&Root, "parent", -100, 0);
  Add(parent, "child", 150, 50);  // at (50, 50): on the surface
  Root.Draw();
  EXPECT_EQ(Only(Log, "paint "), (TLog{"child"}));
  EXPECT_EQ(Root.PaintCount, 1);
}

TEST_F(SpriteTreeTest, ParentsPaintBeforeChildrenAndSubtreesPaintWhole) {
  TProbe* low = Add(&Root, "low");
  TProbe* high = Add(&Root, "high");
  // Set after both exist, these depths put low (1) before high (10).
  high->SetZ(10);
  low->SetZ(1);
  TProbe* lowChild = Add(low, "low-child");
  lowChild->SetZ(1000);  // deep, but only among its own siblings
  Add(low, "low-child2");
  Add(high, "high-child");
  Root.Draw();
  // low-child2 at depth 0 paints before low-child at 1000, and the whole low subtree finishes
  // before high starts.
  EXPECT_EQ(Only(Log, "paint "), (TLog{"low", "low-child2", "low-child", "high", "high-child"}));
  EXPECT_EQ(Root.PaintCount, 5);
}

TEST_F(SpriteTreeTest, AnInvisibleSpriteHidesItsWholeSubtree) {
  TProbe* a = Add(&Root, "a");
  Add(a, "a1");
  Add(&Root, "b");
  // A hidden sprite skips Paint for itself and its children, and none of them is counted.
  a->Visible = false;
  Root.Draw();
  EXPECT_EQ(Only(Log, "paint "), (TLog{"b"}));
  EXPECT_EQ(Root.PaintCount, 1);
}

TEST_F(SpriteTreeTest, DrawWithoutASurfacePaintsNothingAndCountsZero) {
  Add(&Root, "a");
  Root.Draw();
  // ASSERT is used because the rest compares against this one paint.
  ASSERT_EQ(Root.PaintCount, 1);
  Root.BindSurface(nullptr);
  Root.Draw();
  // With no target nothing is painted, and the count is reset rather than kept from the last pass.
  EXPECT_EQ(Root.PaintCount, 0);
  EXPECT_EQ(Only(Log, "paint ").size(), 1u);
}

TEST_F(SpriteTreeTest, BindingASurfaceSetsTheTargetAndTheRootsSize) {
  TDirectDrawSurface small(320, 200);
  Root.BindSurface(&small);
  // Binding takes the surface's full client rectangle as the target and copies its size onto the
  // root.
  EXPECT_EQ(Root.TargetSurface, &small);
  EXPECT_EQ(Root.TargetRect, (TRect{0, 0, 320, 200}));
  EXPECT_EQ(Root.Width, 320);
  EXPECT_EQ(Root.Height, 200);
  Root.BindSurface(nullptr);  // unbinding keeps the last rectangle and size
  EXPECT_EQ(Root.TargetSurface, nullptr);
  EXPECT_EQ(Root.TargetRect, (TRect{0, 0, 320, 200}));
  EXPECT_EQ(Root.Width, 320);
}

// --- Collision scan ----------------------------------------------------------------------

TEST(RectsOverlap, EdgesThatOnlyTouchDoNotOverlap) {
  struct Case {
    TRect B;
    bool Overlap;
  };
  // Touching means an equal edge: a.Right 20 against b.Left 20 fails the strict test.
  const TRect a{10, 10, 20, 20};
  const Case cases[] = {
      {{20, 10, 30, 20}, false},
      {{0, 10, 10, 20}, false},
      {{10, 20, 20, 30}, false},
      {{10, 0, 20, 10}, false},
      {{20, 20, 30, 30}, false},
      {{0, 0, 10, 10}, false},
      {{19, 19, 30, 30}, true},
      {{0, 0, 11, 11}, true},
      {{12, 12, 14, 14}, true},
      {{0, 0, 40, 40}, true},
      {{15, 0, 16, 40}, true},
      // Four strict comparisons, not an area: a line strictly inside still counts.
      {{15, 15, 15, 16}, true},
      {{20, 15, 20, 16}, false},
  };
  // Each pair is checked both ways. b = {15, 15, 15, 16} passes all four tests, 10 < 15, 15 < 20,
  // 10 < 16 and 15 < 20, though its area is zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.B.Left << "," << c.B.Top << "," << c.B.Right << "," << c.B.Bottom);
    EXPECT_EQ(RectsOverlap(a, c.B), c.Overlap);
    EXPECT_EQ(RectsOverlap(c.B, a), c.Overlap);
  }
}

TEST_F(SpriteTreeTest, SpritesTouchingAlongAnEdgeNeverCollide) {
  // me covers 100 to 110 each way. right starts at 110, below starts at 110 and corner ends at
  // 100, so all three only touch.
  TProbe* collider = Add(&Root, "me", 100, 100);
  Add(&Root, "right", 110, 100);
  Add(&Root, "below", 100, 110);
  Add(&Root, "corner", 90, 90);
  EXPECT_EQ(collider->CheckCollisions(), 0);
  EXPECT_TRUE(Only(Log, "collide ").empty());

  // 109 to 119 overlaps me's last row and column.
  Add(&Root, "one-in", 109, 109);
  EXPECT_EQ(collider->CheckCollisions(), 1);
  EXPECT_EQ(Only(Log, "collide "), (TLog{"me one-in"}));
}

TEST_F(SpriteTreeTest, TheFineTestsAskColliderFirstAndStopAtTheFirstNo) {
  struct Case {
    bool ColliderSays, OtherSays;
    TLog Asked;
    int32_t Hits;
  };
  // The collider's Overlaps is asked first. A no ends the pair there; a yes passes the question to
  // the other sprite, whose answer decides.
  const Case cases[] = {
      {true, true, {"me other", "other me"}, 1},
      {true, false, {"me other", "other me"}, 0},
      {false, true, {"me other"}, 0},
      {false, false, {"me other"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ColliderSays << c.OtherSays);
    TLog log;
    TSpriteEngine root;
    auto* me = new TProbe(&root, "me", &log);
    auto* other = new TProbe(&root, "other", &log);
    // apart at 50 to 60 never reaches the 0 to 10 rectangles, so the rectangle test drops it
    // before any Overlaps call.
    auto* apart = new TProbe(&root, "apart", &log);  // rectangles apart: never asked
    for (TProbe* p : {me, other, apart}) p->Width = p->Height = 10;
    apart->X = 50;
    me->OverlapsAnswer = c.ColliderSays;
    other->OverlapsAnswer = c.OtherSays;
    EXPECT_EQ(me->CheckCollisions(), c.Hits);
    // HitCount on the root matches the returned count.
    EXPECT_EQ(root.HitCount, c.Hits);
    EXPECT_EQ(Only(log, "overlaps "), c.Asked);
    EXPECT_EQ(Only(log, "collide ").size(), size_t(c.Hits));
  }
}

TEST_F(SpriteTreeTest, ScanCountsEachHitOnceAndSetsTheEngineState) {
  // me spans 100 to 150. a (95 to 105), a1 (absolute 125), mine (absolute 110) and c (140 to 150)
  // overlap it; b at 300 does not.
  TProbe* me = Add(&Root, "me", 100, 100, 50, 50);
  TProbe* a = Add(&Root, "a", 95, 95);
  Add(a, "a1", 30, 30);  // at (125, 125): inside
  Add(&Root, "b", 300, 300);
  Add(me, "mine", 10, 10);  // the collider's own child is a sprite like any other
  Add(&Root, "c", 140, 140);
  bool doneSeen = true;
  // doneSeen stays true only if Done is false at every call.
  me->OnCollide = [&](TProbe&, bool& done) { doneSeen = doneSeen && !done; };

  EXPECT_EQ(me->CheckCollisions(), 4);
  // The collider is skipped but its children are not; children follow their parent.
  EXPECT_EQ(Only(Log, "collide "), (TLog{"me mine", "me a", "me a1", "me c"}));
  EXPECT_TRUE(doneSeen);  // the hook is handed Done cleared
  // The scan leaves the collider and its rectangle on the root, with Done cleared once it
  // finishes.
  EXPECT_EQ(Root.Collider, me);
  EXPECT_EQ(Root.ColliderRect, (TRect{100, 100, 150, 150}));
  EXPECT_FALSE(Root.Done);
  EXPECT_EQ(me->CheckCollisions(), 4);  // counts start again each scan
}

TEST_F(SpriteTreeTest, AnUncollidableSpriteIsSkippedWithItsSubtree) {
  TProbe* me = Add(&Root, "me", 0, 0, 100, 100);
  TProbe* a = Add(&Root, "a", 10, 10);
  Add(a, "a1");
  Add(&Root, "b", 20, 20);
  // a and its child are left out, and no rectangle test or Overlaps call is made on them.
  a->Collidable = false;
  EXPECT_EQ(me->CheckCollisions(), 1);
  EXPECT_EQ(Only(Log, "collide "), (TLog{"me b"}));
  // Only b is asked, once from each side.
  EXPECT_EQ(Only(Log, "overlaps "), (TLog{"me b", "b me"}));
}

TEST_F(SpriteTreeTest, AColliderThatStopsBeingCollidableEndsTheDescentButNotTheRootLoop) {
  TProbe* me = Add(&Root, "me", 0, 0, 100, 100);
  TProbe* a = Add(&Root, "a", 10, 10);
  Add(a, "a1");
  TProbe* b = Add(&Root, "b", 20, 20);
  Add(b, "b1");
  Add(&Root, "c", 30, 30);
  bool doneAtSecondHit = false;
  int32_t calls = 0;
  // The first hit makes the collider uncollidable. The scan then skips every further descent but
  // still visits the root's own children, and Done is already set when the next hit arrives.
  me->OnCollide = [&](TProbe& self, bool& done) {
    if (++calls == 1) {
      self.Collidable = false;
    } else {
      doneAtSecondHit = done;
    }
  };

  // a, b and c give three hits, while a1 and b1 are never touched.
  EXPECT_EQ(me->CheckCollisions(), 3);
  // a1 and b1 are never reached; b and c, children of the root, still are.
  EXPECT_EQ(Only(Log, "collide "), (TLog{"me a", "me b", "me c"}));
  EXPECT_TRUE(doneAtSecondHit);
  EXPECT_TRUE(Root.Done);
}

TEST_F(SpriteTreeTest, DoneSetByTheHookCutsOnlyTheDescent) {
  TProbe* me = Add(&Root, "me", 0, 0, 100, 100);
  TProbe* a = Add(&Root, "a", 10, 10);
  Add(a, "a1");
  Add(&Root, "b", 20, 20);
  // Setting Done in the hook stops the descent into a, so a1 is skipped, but the root loop still
  // reaches b.
  me->OnCollide = [](TProbe&, bool& done) { done = true; };
  EXPECT_EQ(me->CheckCollisions(), 2);
  EXPECT_EQ(Only(Log, "collide "), (TLog{"me a", "me b"}));
}

TEST_F(SpriteTreeTest, AColliderThatDiesInItsHookEndsTheDescent) {
  TProbe* me = Add(&Root, "me", 0, 0, 100, 100);
  TProbe* a = Add(&Root, "a", 10, 10);
  Add(a, "a1");
  // Retiring itself in the hook ends the descent after this one hit and leaves Done set.
  me->OnCollide = [](TProbe& self, bool&) { self.Dead(); };
  EXPECT_EQ(me->CheckCollisions(), 1);
  EXPECT_TRUE(Root.Done);
  EXPECT_EQ(me->CheckCollisions(), 0);  // a dead collider scans nothing
}

TEST_F(SpriteTreeTest, AScanThatCannotRunCallsNothingAndTouchesNothing) {
  TProbe* me = Add(&Root, "me", 0, 0, 100, 100);
  Add(&Root, "a", 10, 10);
  ASSERT_EQ(me->CheckCollisions(), 1);
  Root.Done = true;  // left over from elsewhere: a scan that cannot run keeps it
  Log.clear();

  // An uncollidable collider, a dead one, a sprite with no engine and the root itself each return
  // 0 at once.
  me->Collidable = false;
  EXPECT_EQ(me->CheckCollisions(), 0);
  me->Collidable = true;
  me->Dead();
  EXPECT_EQ(me->CheckCollisions(), 0);
  // A sprite with a null parent has no engine, so its scan cannot run however large it is.
  TProbe loose(nullptr, "loose", &Log);  // no engine
  loose.Width = loose.Height = 1000;
  EXPECT_EQ(loose.CheckCollisions(), 0);
  EXPECT_EQ(Root.CheckCollisions(), 0);  // the root has no engine either

  EXPECT_TRUE(Only(Log, "collide ").empty());
  EXPECT_TRUE(Only(Log, "overlaps ").empty());
  // HitCount, Done and Collider still hold the values from the first scan.
  EXPECT_EQ(Root.HitCount, 1);
  EXPECT_TRUE(Root.Done);
  EXPECT_EQ(Root.Collider, me);
}

TEST_F(SpriteTreeTest, ADeadButCollidableSpriteCanStillBeHit) {
  TProbe* me = Add(&Root, "me", 0, 0, 100, 100);
  TProbe* a = Add(&Root, "a", 10, 10);
  // Dead retires a without making it uncollidable, so a still takes part as the other side of a
  // pair.
  a->Dead();
  EXPECT_EQ(me->CheckCollisions(), 1);
}

TEST_F(SpriteTreeTest, TheColliderRectangleIsTakenOnceAtTheStartOfTheScan) {
  TProbe* me = Add(&Root, "me", 0, 0, 20, 20);
  Add(&Root, "a", 10, 10);
  Add(&Root, "b", 15, 15);
  Add(&Root, "far", 500, 500);
  // The hook moves the collider away after the first hit. b is still hit because the rectangle was
  // taken before the loop, and far, which the moved rectangle would reach, is still missed.
  me->OnCollide = [](TProbe& self, bool&) {
    self.X = 500;
    self.Y = 500;
  };
  EXPECT_EQ(me->CheckCollisions(), 2);
  EXPECT_EQ(Only(Log, "collide "), (TLog{"me a", "me b"}));
}

// --- Retiring and freeing ----------------------------------------------------------------

TEST_F(SpriteTreeTest, ChildrenAreFreedLastFirstAndDepthFirst) {
  TProbe* a = Add(&Root, "a");
  Add(a, "a1");
  Add(a, "a2");
  Add(&Root, "b");
  // a's own destructor line comes first, then its children, last attached first.
  delete a;
  EXPECT_EQ(Only(Log, "free "), (TLog{"a", "a2", "a1"}));
  // a also leaves both of Root's lists.
  EXPECT_EQ(Names(Root.Children.get()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(Names(Root.PaintOrder.get()), (std::vector<std::string>{"b"}));
}

TEST_F(SpriteTreeTest, PurgeDeadFreesRetiredSpritesLastRetiredFirst) {
  TProbe* a = Add(&Root, "a");
  TProbe* a1 = Add(a, "a1");
  TProbe* b = Add(&Root, "b");
  TProbe* c = Add(&Root, "c");
  // Retiring puts each sprite on the root's dead list in call order: a1, b, a.
  a1->Dead();
  b->Dead();
  b->Dead();  // retired once only
  a->Dead();  // takes a1 along, which leaves the list as it goes
  // The list holds three entries: a1, b and a.
  ASSERT_EQ(Root.DeadSprites->size(), 3u);
  EXPECT_TRUE(b->IsDead);

  // Purging from the end frees a first, which frees a1 with it and takes a1 off the list; then b
  // is freed, leaving c alone.
  Root.PurgeDead();
  EXPECT_EQ(Only(Log, "free "), (TLog{"a", "a1", "b"}));
  EXPECT_TRUE(Root.DeadSprites->empty());
  EXPECT_EQ(Root.SpriteTotal, 1);
  EXPECT_EQ(Root.ChildAt(0), c);
}

TEST_F(SpriteTreeTest, FreeingARetiredSpriteDirectlyTakesItOffTheList) {
  TProbe* a = Add(&Root, "a");
  a->Dead();
  // Deleting a retired sprite removes its entry, so the purge finds nothing more to free.
  delete a;
  EXPECT_TRUE(Root.DeadSprites->empty());
  Root.PurgeDead();
  EXPECT_EQ(Only(Log, "free "), (TLog{"a"}));
}

TEST(SpriteEngineLifetime, FreeingTheRootFreesEverySpriteEvenRetiredOnes) {
  TLog log;
  {
    TSpriteEngine root;
    auto* a = new TProbe(&root, "a", &log);
    auto* a1 = new TProbe(a, "a1", &log);
    new TProbe(&root, "b", &log);
    a1->Dead();
    a->Dead();
  }
  // The root's destructor frees its children last first, b then a, and a frees a1; a retired
  // sprite is freed like any other.
  EXPECT_EQ(log, (TLog{"free b", "free a", "free a1"}));
}

// --- The component and the display -------------------------------------------------------

// Writes down what the display tells it, and whether the engine was bound by then.
class TDisplayWitness : public TDXDrawNotifyListener {
 public:
  TDisplayWitness(std::string name, TLog* log, TSpriteEngine* root) : Name(std::move(name)), Log(log), Root(root) {}
  void DisplayChanged(TDXDraw*, TDXDrawNotifyType kind) override {
    // Only initialize and finalize are logged. Each line records whether the root had a target at
    // that moment, which shows whether the component was told before or after this listener.
    if (kind != dxntInitialize && kind != dxntFinalize) return;
    Log->push_back(Name + (kind == dxntInitialize ? " initialize" : " finalize") +
                   (Root->TargetSurface ? " bound" : " unbound"));
  }
  std::string Name;
  TLog* Log;
  TSpriteEngine* Root;
};

class SpriteComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application takes the host; Host keeps a plain pointer to it while the application owns
    // it.
    auto host = std::make_unique<THeadlessHost>();
    Host = host.get();
    Application = new TApplication(std::move(host));
  }
  void TearDown() override {
    // Deleting the application also ends the host it owns.
    delete Application;
    Application = nullptr;
  }
  THeadlessHost* Host = nullptr;
  TLog Log;
};

TEST_F(SpriteComponentTest, TheRootFollowsTheDisplayUpAndDown) {
  TDXDraw display;
  TDXSpriteEngine engine;
  auto* probe = new TProbe(engine.Root.get(), "p", &Log);
  probe->Width = probe->Height = 10;

  engine.Draw();  // no display named: nothing
  engine.SetDXDraw(&display);
  EXPECT_EQ(engine.DXDraw(), &display);
  EXPECT_EQ(engine.Root->TargetSurface, nullptr);
  engine.Draw();  // named but not up: nothing
  EXPECT_TRUE(Only(Log, "paint ").empty());

  // Initialize tells the component, which binds the root to the display's surface and takes its
  // 800 × 600 size.
  ASSERT_TRUE(display.Initialize());
  EXPECT_EQ(engine.Root->TargetSurface, display.Surface());
  EXPECT_EQ(engine.Root->TargetRect, (TRect{0, 0, 800, 600}));
  EXPECT_EQ(engine.Root->Width, 800);
  engine.Draw();
  EXPECT_EQ(Only(Log, "paint "), (TLog{"p"}));
  EXPECT_EQ(engine.Root->PaintCount, 1);

  // Finalize unbinds, so later draws paint nothing and the paint log still holds one line.
  display.Finalize();
  EXPECT_EQ(engine.Root->TargetSurface, nullptr);
  engine.Draw();
  EXPECT_EQ(Only(Log, "paint ").size(), 1u);

  ASSERT_TRUE(display.Initialize());  // and up again
  EXPECT_EQ(engine.Root->TargetSurface, display.Surface());
}

TEST_F(SpriteComponentTest, NamingADisplayThatIsAlreadyUpBindsAtOnceAndLeavingUnbinds) {
  TDXDraw display;
  ASSERT_TRUE(display.Initialize());
  TDXSpriteEngine engine;
  // Naming a display that is already up binds at once, without waiting for a notification.
  engine.SetDXDraw(&display);
  EXPECT_EQ(engine.Root->TargetSurface, display.Surface());

  // Naming no display unbinds the root.
  engine.SetDXDraw(nullptr);
  EXPECT_EQ(engine.Root->TargetSurface, nullptr);
  EXPECT_EQ(engine.DXDraw(), nullptr);

  // Moving from one display that is up to another rebinds to the new one's surface.
  TDXDraw other;
  other.Display.Width = 320;
  other.Display.Height = 200;
  ASSERT_TRUE(other.Initialize());
  // Moving straight from one display that is up to another leaves the root on the second's 320 ×
  // 200 surface.
  engine.SetDXDraw(&display);
  engine.SetDXDraw(&other);
  EXPECT_EQ(engine.Root->TargetSurface, other.Surface());
  EXPECT_EQ(engine.Root->TargetRect, (TRect{0, 0, 320, 200}));
}

TEST_F(SpriteComponentTest, TheDisplayTellsItsListenersLastRegisteredFirst) {
  TDXDraw display;
  TDXSpriteEngine engine;
  TDisplayWitness before("before", &Log, engine.Root.get());
  TDisplayWitness after("after", &Log, engine.Root.get());
  // Listeners are registered in the order before, the component, after, and notifications run in
  // reverse.
  display.RegisterNotifyEvent(&before);
  engine.SetDXDraw(&display);
  display.RegisterNotifyEvent(&after);

  ASSERT_TRUE(display.Initialize());
  display.Finalize();
  // At initialize, after sees the root still unbound, then the component binds, then before sees
  // it bound. Finalize runs in the same order, so before sees it unbound.
  EXPECT_EQ(Log, (TLog{"after initialize unbound", "before initialize bound", "after finalize bound",
                       "before finalize unbound"}));
  display.UnRegisterNotifyEvent(&before);
  display.UnRegisterNotifyEvent(&after);
}

TEST_F(SpriteComponentTest, ADisplayThatGoesAwayLeavesTheComponentWithoutOne) {
  TDXSpriteEngine engine;
  {
    TDXDraw display;
    // The display goes out of scope while named; its destruction must leave the component without
    // a display and its root without a target.
    engine.SetDXDraw(&display);
    ASSERT_TRUE(display.Initialize());
    ASSERT_NE(engine.Root->TargetSurface, nullptr);
  }
  EXPECT_EQ(engine.DXDraw(), nullptr);
  EXPECT_EQ(engine.Root->TargetSurface, nullptr);
  engine.Draw();  // nothing to paint on, and nothing happens
  EXPECT_EQ(engine.Root->PaintCount, 0);
}

TEST_F(SpriteComponentTest, AComponentThatGoesAwayStopsListeningAndFreesItsSprites) {
  TDXDraw display;
  ASSERT_TRUE(display.Initialize());
  {
    // Destroying the component frees its sprites, last first, and stops it listening to the
    // display.
    TDXSpriteEngine engine;
    engine.SetDXDraw(&display);
    new TProbe(engine.Root.get(), "a", &Log);
    new TProbe(engine.Root.get(), "b", &Log);
  }
  EXPECT_EQ(Only(Log, "free "), (TLog{"b", "a"}));
  // The display goes on without it: a listener left behind would be called here on a
  // freed component (the sanitizer build catches that).
  display.Finalize();
  // Initializing again after the component is gone must still bring up a surface.
  ASSERT_TRUE(display.Initialize());
  EXPECT_NE(display.Surface(), nullptr);
}

TEST_F(SpriteComponentTest, TheComponentForwardsEachPassToItsRoot) {
  TDXDraw display;
  TDXSpriteEngine engine;
  engine.SetDXDraw(&display);
  ASSERT_TRUE(display.Initialize());
  auto* a = new TProbe(engine.Root.get(), "a", &Log);
  a->Width = a->Height = 10;
  new TProbe(engine.Root.get(), "b", &Log);
  // a is retired but stays in the tree for this move.
  a->Dead();

  // Move advances both probes with lag 2, PurgeDead then frees a, and Draw sees only b, whose zero
  // size keeps it out.
  engine.Move(2);
  engine.PurgeDead();
  engine.Draw();
  EXPECT_EQ(Log, (TLog{"advance a 2", "advance b 2", "free a"}));  // b has no size: not painted
  EXPECT_EQ(engine.Root->SpriteTotal, 1);
  EXPECT_EQ(engine.Root->PaintCount, 0);
}

}  // namespace
