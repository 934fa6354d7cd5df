// What collisions cost: one creature's scan over the game's 46 creatures, a whole frame
// of scans, and the worst single pixel-exact test. A frame lasts 20 ms; the scans of a
// frame must be a small part of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/dximagelist.h"
#include "components/surface.h"
#include "engine/image_sprite.h"
#include "engine/sprite.h"
#include "shell/form.h"
#include "testkit/headless_game.h"

namespace {

// The game built once on the headless host, for its pictures, made ready in the display's
// 16-bit format. It is built in a folder of its own: the game makes its high-score file
// in the current folder.
THeadlessGame& Game() {
  static std::unique_ptr<THeadlessGame> game = [] {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::string folder = (std::filesystem::temp_directory_path() / "marovane-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) throw std::runtime_error("cannot make a scratch folder");
    std::filesystem::current_path(folder);
    auto built = std::make_unique<THeadlessGame>(1, true);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    return built;
  }();
  return *game;
}

TPictureCollectionItem& Picture(int32_t list, int32_t item) {
  TPictureCollectionItem* picture = Game().Form().ImageList(TImageListName(list)).Item(item);
  if (!picture || !picture->Ready()) throw std::runtime_error("picture not ready");
  return *picture;
}

// One population of the scene: how many, which picture.
struct TPopulation {
  const char* Kind;
  int32_t Count;
  int32_t List;
  int32_t Item;
  bool Scans;  // bubbles never ask for collisions
};

// The 46 creatures in their creation order, each with a picture of its kind.
const TPopulation Populations[] = {
    {"seahorse", 4, 4, 0, true},       {"manta", 3, 11, 0, true},     {"bubble", 6, 7, 0, false},
    {"player's fish", 1, 8, 10, true}, {"small fish", 9, 5, 0, true}, {"smallest fish", 12, 6, 0, true},
    {"big fish", 5, 9, 0, true},       {"angelfish", 4, 10, 0, true}, {"crab", 1, 12, 0, true},
    {"shark", 1, 1, 3, true},
};

// A flat tree of 46 pixel-exact image sprites scattered over the 800 × 600 screen by a
// fixed sequence, so that every run sees the same overlaps.
class TScene {
 public:
  TScene() {
    uint32_t state = 20240601;
    auto next = [&state](int32_t below) {
      state = state * 1664525u + 1013904223u;
      return int32_t((state >> 8) % uint32_t(below));
    };
    for (const TPopulation& population : Populations) {
      TPictureCollectionItem& picture = Picture(population.List, population.Item);
      for (int32_t i = 0; i < population.Count; ++i) {
        auto* sprite = new TImageSprite(&Root);
        sprite->Image = &picture;
        sprite->Width = picture.Width();
        sprite->Height = picture.Height();
        sprite->PixelExact = true;
        sprite->X = next(800 - picture.Width() / 2);
        sprite->Y = next(600 - picture.Height() / 2);
        if (population.Scans) Scanners.push_back(sprite);
        Shark = sprite;  // the last one made is the shark
      }
    }
  }

  // Pairs whose rectangles overlap (each a pixel test) and pairs that collide.
  void Count(int64_t& rectangles, int64_t& hits) {
    rectangles = hits = 0;
    for (TSprite* a : Scanners) {
      for (int32_t i = 0; i < Root.ChildCount(); ++i) {
        TSprite* b = Root.ChildAt(i);
        if (a == b || !RectsOverlap(a->BoundsRect(), b->BoundsRect())) continue;
        ++rectangles;
        if (a->Overlaps(b) && b->Overlaps(a)) ++hits;
      }
    }
  }

  TSpriteEngine Root;
  std::vector<TSprite*> Scanners;
  TSprite* Shark = nullptr;
};

void BM_CollisionScan(benchmark::State& state) {
  TScene scene;
  int32_t hits = 0;
  for (auto _ : state) {
    hits = scene.Shark->CheckCollisions();
    benchmark::DoNotOptimize(hits);
  }
  int32_t rectangles = 0;
  for (int32_t i = 0; i < scene.Root.ChildCount(); ++i) {
    TSprite* other = scene.Root.ChildAt(i);
    if (other != scene.Shark && RectsOverlap(other->BoundsRect(), scene.Shark->BoundsRect())) ++rectangles;
  }
  state.counters["sprites"] = scene.Root.SpriteTotal;
  state.counters["rectangles"] = rectangles;
  state.counters["hits"] = hits;
}
BENCHMARK(BM_CollisionScan);

// Every creature but the bubbles scans once per frame: 40 scans.
void BM_FrameOfScans(benchmark::State& state) {
  TScene scene;
  for (auto _ : state) {
    int32_t hits = 0;
    for (TSprite* sprite : scene.Scanners) hits += sprite->CheckCollisions();
    benchmark::DoNotOptimize(hits);
  }
  int64_t rectangles = 0, hits = 0;
  scene.Count(rectangles, hits);
  state.counters["scans"] = double(scene.Scanners.size());
  state.counters["rectangles"] = double(rectangles);
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_FrameOfScans);

// A 230 × 73 picture that is opaque exactly where the shark's is clear.
std::unique_ptr<TPictureCollectionItem> Complement(TPictureCollectionItem& shark) {
  TDirectDrawSurface* surface = shark.PatternSurfaces(0);
  std::vector<uint8_t> rgb;
  for (int32_t y = 0; y < shark.Height(); ++y) {
    for (int32_t x = 0; x < shark.Width(); ++x) {
      const bool clear = surface->Pixel(x, y) == surface->TransparentColor();
      rgb.insert(rgb.end(), {uint8_t(clear ? 40 : 0), uint8_t(clear ? 40 : 255), uint8_t(clear ? 40 : 0)});
    }
  }
  auto item = std::make_unique<TPictureCollectionItem>();
  item->TransparentColor = clLime;
  item->SetPicture(shark.Width(), shark.Height(), std::move(rgb));
  item->Restore(16);
  return item;
}

std::unique_ptr<TPictureCollectionItem> Filled(int32_t width, int32_t height, bool opaque) {
  auto item = std::make_unique<TPictureCollectionItem>();
  item->TransparentColor = clLime;
  std::vector<uint8_t> rgb;
  for (int32_t i = 0; i < width * height; ++i) {
    rgb.insert(rgb.end(), {uint8_t(opaque ? 40 : 0), uint8_t(opaque ? 40 : 255), uint8_t(opaque ? 40 : 0)});
  }
  item->SetPicture(width, height, std::move(rgb));
  item->Restore(16);
  return item;
}

// Two 230 × 73 pictures laid exactly on each other with no opaque pixel in common: the
// test must visit all 16 790 positions before it can answer no.
void BM_WorstPixelTest(benchmark::State& state, bool sharkShape) {
  TPictureCollectionItem& shark = Picture(1, 3);
  std::unique_ptr<TPictureCollectionItem> first, second;
  if (sharkShape) {
    second = Complement(shark);
  } else {
    // Every pixel of the first is opaque, so every pixel of the second is read too.
    first = Filled(230, 73, true);
    second = Filled(230, 73, false);
  }
  TSpriteEngine root;
  TImageSprite a(&root), b(&root);
  a.Image = sharkShape ? &shark : first.get();
  b.Image = second.get();
  for (TImageSprite* s : {&a, &b}) {
    s->Width = s->Image->Width();
    s->Height = s->Image->Height();
    s->X = 300;
    s->Y = 200;
    s->PixelExact = true;
  }
  if (a.Width != 230 || a.Height != 73) state.SkipWithError("the shark picture is not 230 x 73");
  for (auto _ : state) {
    bool hit = a.Overlaps(&b);
    benchmark::DoNotOptimize(hit);
    if (hit) {
      state.SkipWithError("the pictures share an opaque pixel");
      break;
    }
  }
  state.counters["pixels"] = 230 * 73;
}
BENCHMARK_CAPTURE(BM_WorstPixelTest, shark_on_its_complement, true);
BENCHMARK_CAPTURE(BM_WorstPixelTest, opaque_on_clear, false);

}  // namespace
