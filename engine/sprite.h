// The sprite tree: every moving thing of the game is a sprite under the engine's root.
// Each frame runs a move pass (per-sprite Advance), a purge pass and a draw pass in depth
// order; a sprite can scan the tree for sprites that touch it (CheckCollisions).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/dxdraw.h"
#include "components/types.h"

class TSpriteEngine;
class TDirectDrawSurface;

// The engine's only error: an index into a sprite that has no children.
class ESpriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strict comparisons on all four sides, so rectangles that only touch along an edge
// never overlap.
bool RectsOverlap(const TRect& a, const TRect& b);

class TSprite {
 public:
  explicit TSprite(TSprite* AParent);
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  // The hooks, in the order subclasses override them.
  virtual void Collide(TSprite* Other, bool& Done);
  virtual void Paint();
  virtual void Advance(int32_t LagCount);
  virtual TRect BoundsRect();
  virtual bool Overlaps(TSprite* Other);

  int32_t ChildCount() const;
  TSprite* ChildAt(int32_t Index) const;
  double AbsoluteX() const;
  double AbsoluteY() const;
  void SetZ(int32_t Value);
  int32_t CheckCollisions();

  // The passes, run from the root.
  void Move(int32_t LagCount);
  void Draw();

  // Retires this sprite: it is freed by the next PurgeDead, outside any pass.
  void Dead();

  TSpriteEngine* Engine = nullptr;  // none for the root itself
  TSprite* Parent = nullptr;
  // Children in order of attachment, and the same children by ascending depth, the
  // newest first among equals; both absent (null) while there are none, so a leaf
  // carries no lists at all.
  std::unique_ptr<std::vector<TSprite*>> Children;
  bool IsDead = false;
  std::unique_ptr<std::vector<TSprite*>> PaintOrder;
  bool Collidable = true;
  bool Movable = true;
  bool Visible = true;
  double X = 0;
  double Y = 0;
  // Read it freely, but change it only through SetZ: the parent's PaintOrder is sorted
  // by it and is never sorted again.
  int32_t Z = 0;
  int32_t Width = 0;
  int32_t Height = 0;

 protected:
  void AttachChild(TSprite* Child);
  void DetachChild(TSprite* Child);
  void InsertByZ(TSprite* Child);
  void FreeChildren();

 private:
  void DrawPass();
  void CollisionVisit(TSprite* S);
};

class TSpriteEngine : public TSprite {
 public:
  TSpriteEngine();
  ~TSpriteEngine() override;

  void Draw();  // sets PaintCount to 0, then the draw pass
  void PurgeDead();
  void BindSurface(TDirectDrawSurface* Surface);

  int32_t SpriteTotal = 0;
  int32_t HitCount = 0;
  bool Done = false;
  TRect ColliderRect;
  TSprite* Collider = nullptr;
  std::unique_ptr<std::vector<TSprite*>> DeadSprites;
  int32_t PaintCount = 0;
  TDirectDrawSurface* TargetSurface = nullptr;
  TRect TargetRect;
};

// The component on the form: owns a root and binds it to the display's back surface
// while the display is up.
class TCustomDXSpriteEngine : public TDXDrawNotifyListener {
 public:
  TCustomDXSpriteEngine();
  ~TCustomDXSpriteEngine() override;

  TDXDraw* DXDraw() const { return FDXDraw; }
  void SetDXDraw(TDXDraw* Value);

  void Move(int32_t LagCount);
  void PurgeDead();
  void Draw();

  void DisplayChanged(TDXDraw* Sender, TDXDrawNotifyType Kind) override;

  std::unique_ptr<TSpriteEngine> Root;

 private:
  TDXDraw* FDXDraw = nullptr;
};

class TDXSpriteEngine : public TCustomDXSpriteEngine {};
