/*
 * Keeps a tree of sprites: each sprite registers with its parent when built, takes the parent's
 * engine (or the parent itself, when that is the engine) and leaves both when destroyed. Every
 * parent holds its children twice, in order of attachment for moving and collision scans, and
 * sorted by Z for painting. Move and DrawPass recurse from the root. CheckCollisions walks the
 * engine's whole tree, passing the collider, its rectangle, the hit count and the stop flag
 * through fields of the engine. Dead only queues a sprite; PurgeDead deletes the queue between
 * passes.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>

bool RectsOverlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && a.Right > b.Left && a.Top < b.Bottom && a.Bottom > b.Top;
}

TSprite::TSprite(TSprite* AParent) : Parent(AParent) {
  if (Parent) {
    Parent->AttachChild(this);
    // The root engine is built with no parent, so it has no Engine of its own, is not counted in
    // SpriteTotal and is never painted by DrawPass.
    TSpriteEngine* asEngine = dynamic_cast<TSpriteEngine*>(Parent);
    Engine = asEngine ? asEngine : Parent->Engine;
    if (Engine) ++Engine->SpriteTotal;
  }
}

TSprite::~TSprite() {
  FreeChildren();
  if (Parent) {
    if (Engine) {
      --Engine->SpriteTotal;
    }
    Parent->DetachChild(this);
    // Leaving the dead list here is what lets PurgeDead end: it deletes the list's last entry
    // until the list is empty, and children queued under a dead parent leave it when the parent
    // deletes them.
    if (Engine && Engine->DeadSprites) std::erase(*Engine->DeadSprites, this);
  }
}

void TSprite::Collide(TSprite*, bool&) {}
void TSprite::Paint() {}
void TSprite::Advance(int32_t) {}

TRect TSprite::BoundsRect() {
  // std::trunc rounds toward zero, so an absolute X of -2.7 gives a left edge of -2, not -3.
  const int32_t left = int32_t(std::trunc(AbsoluteX()));
  const int32_t top = int32_t(std::trunc(AbsoluteY()));
  return TRect{left, top, left + Width, top + Height};
}

bool TSprite::Overlaps(TSprite*) { return true; }

int32_t TSprite::ChildCount() const { return Children ? int32_t(Children->size()) : 0; }

TSprite* TSprite::ChildAt(int32_t Index) const {
  if (!Children) throw ESpriteError("Index of the list exceeds the range. (" + std::to_string(Index) + ")");
  return Children->at(size_t(Index));  // the list's own range error otherwise
}

double TSprite::AbsoluteX() const { return Parent ? Parent->AbsoluteX() + X : X; }
double TSprite::AbsoluteY() const { return Parent ? Parent->AbsoluteY() + Y : Y; }

void TSprite::SetZ(int32_t Value) {
  if (Value == Z) return;
  Z = Value;
  if (Parent && Parent->PaintOrder) {
    std::erase(*Parent->PaintOrder, this);
    Parent->InsertByZ(this);
  }
}

void TSprite::AttachChild(TSprite* Child) {
  if (!Children) {
    Children = std::make_unique<std::vector<TSprite*>>();
    PaintOrder = std::make_unique<std::vector<TSprite*>>();
  }
  Children->push_back(Child);
  InsertByZ(Child);
}

void TSprite::DetachChild(TSprite* Child) {
  if (!Children) return;
  std::erase(*Children, Child);
  std::erase(*PaintOrder, Child);
  if (Children->empty()) {
    Children.reset();
    PaintOrder.reset();
  }
}

void TSprite::InsertByZ(TSprite* Child) {
  // Lands before every sibling of the same depth: the newest is painted first among equals.
  int32_t low = 0;
  int32_t high = int32_t(PaintOrder->size()) - 1;
  // This is a lower-bound search: with depths [1, 3, 3, 5] and a new child at Z 3, low ends at 1,
  // before both existing 3s.
  while (high >= low) {
    const int32_t mid = (low + high) / 2;
    if ((*PaintOrder)[size_t(mid)]->Z < Child->Z) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  PaintOrder->insert(PaintOrder->begin() + low, Child);
}

// Each delete runs the child's destructor, which detaches the child and shrinks the count, so the
// loop ends once the lists are freed.
void TSprite::FreeChildren() {
  while (ChildCount() > 0) delete ChildAt(ChildCount() - 1);
}

void TSprite::Dead() {
  if (IsDead) return;
  IsDead = true;
  if (Engine && Engine->DeadSprites) Engine->DeadSprites->push_back(this);
}

void TSprite::Move(int32_t LagCount) {
  if (!Movable) return;
  Advance(LagCount);
  const int32_t count = ChildCount();
  for (int32_t i = 0; i < count; ++i) ChildAt(i)->Move(LagCount);
}

void TSprite::Draw() { DrawPass(); }

void TSprite::DrawPass() {
  if (!Visible) return;
  // A sprite outside the target skips only its own Paint; its children are still visited, since
  // each child's bounds are computed on their own.
  if (Engine && RectsOverlap(Engine->TargetRect, BoundsRect())) {
    Paint();
    ++Engine->PaintCount;
  }
  if (PaintOrder) {
    const size_t count = PaintOrder->size();
    for (size_t i = 0; i < count; ++i) (*PaintOrder)[i]->DrawPass();
  }
}

int32_t TSprite::CheckCollisions() {
  // The engine's fields serve as scratch state for the recursive walk, so a CheckCollisions
  // started from inside Collide would overwrite them.
  if (!Engine || IsDead || !Collidable) return 0;
  Engine->HitCount = 0;
  Engine->Done = false;
  Engine->ColliderRect = BoundsRect();
  Engine->Collider = this;
  const int32_t count = Engine->ChildCount();
  for (int32_t i = 0; i < count; ++i) CollisionVisit(Engine->ChildAt(i));
  return Engine->HitCount;
}

void TSprite::CollisionVisit(TSprite* S) {
  if (!S->Collidable) return;
  TSpriteEngine* engine = Engine;
  TSprite* collider = engine->Collider;
  // A hit needs the bounds to overlap and both sprites' Overlaps to agree, with the cheap test
  // first; a sprite that is not collidable is skipped along with its whole subtree.
  if (S != collider && RectsOverlap(S->BoundsRect(), engine->ColliderRect) && collider->Overlaps(S) &&
      S->Overlaps(collider)) {
    ++engine->HitCount;
    collider->Collide(S, engine->Done);
    // Done, set by Collide or here once the collider stops being collidable or dies, keeps the
    // walk from descending into this sprite's children.
    if (!collider->Collidable || collider->IsDead) engine->Done = true;
  }
  if (engine->Done) return;
  const int32_t count = S->ChildCount();
  for (int32_t i = 0; i < count; ++i) CollisionVisit(S->ChildAt(i));
}

TSpriteEngine::TSpriteEngine() : TSprite(nullptr) { DeadSprites = std::make_unique<std::vector<TSprite*>>(); }

TSpriteEngine::~TSpriteEngine() {
  // Every sprite goes first, each leaving DeadSprites as it goes; the list after them.
  FreeChildren();
}

void TSpriteEngine::Draw() {
  PaintCount = 0;
  if (!TargetSurface) return;
  TSprite::Draw();
}

void TSpriteEngine::PurgeDead() {
  while (!DeadSprites->empty()) delete DeadSprites->back();
}

void TSpriteEngine::BindSurface(TDirectDrawSurface* Surface) {
  // A null surface leaves the old TargetRect and size in place; Draw does nothing while
  // TargetSurface is null.
  TargetSurface = Surface;
  if (Surface) {
    TargetRect = TRect{0, 0, Surface->Width(), Surface->Height()};
    Width = Surface->Width();
    Height = Surface->Height();
  }
}

TCustomDXSpriteEngine::TCustomDXSpriteEngine() : Root(std::make_unique<TSpriteEngine>()) {}

TCustomDXSpriteEngine::~TCustomDXSpriteEngine() {
  SetDXDraw(nullptr);
  Root.reset();
}

void TCustomDXSpriteEngine::SetDXDraw(TDXDraw* Value) {
  if (FDXDraw) FDXDraw->UnRegisterNotifyEvent(this);
  FDXDraw = Value;
  if (FDXDraw) FDXDraw->RegisterNotifyEvent(this);
}

void TCustomDXSpriteEngine::Move(int32_t LagCount) {
  if (Root) Root->Move(LagCount);
}

void TCustomDXSpriteEngine::PurgeDead() {
  if (Root) Root->PurgeDead();
}

void TCustomDXSpriteEngine::Draw() {
  if (Root && FDXDraw && FDXDraw->Initialized()) Root->Draw();
}

void TCustomDXSpriteEngine::DisplayChanged(TDXDraw* Sender, TDXDrawNotifyType Kind) {
  switch (Kind) {
    case dxntDestroying:
      // Leave the list properly, so that a display going away holds no stale listener.
      SetDXDraw(nullptr);
      break;
    case dxntInitialize:
      if (Root) Root->BindSurface(Sender->Surface());
      break;
    case dxntFinalize:
      if (Root) Root->BindSurface(nullptr);
      break;
    default: break;
  }
}
