// artgen_check OUTDIR: checks what artgen wrote against the image catalogue.
//
//   - every BMP: the exact 24-bit layout (headers, bottom-up rows, zero padding) and the
//     catalogue's size;
//   - keyed pictures: every pixel that is the key at 16 bits (RGB565) is exactly the key,
//     there is no bright pure green anywhere, and the creature reaches near its edges;
//   - frame patterns (A B B A, the shark's palindrome, the angelfish's A B C B A D, the
//     crab's A B C C), left facings as exact mirrors, and the fragment pictures that the
//     catalogue shares between lists;
//   - the backdrop corners touch their screen edges;
//   - the contact sheet and the five icons are PNG files of the right size.
//
// Prints one line per failure and a summary; exits 1 if anything failed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assets/image_catalogue.h"

namespace {

struct Rgb8 {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const Rgb8&) const = default;
};

struct Picture {
  int Width = 0, Height = 0;
  std::vector<Rgb8> Pixels;  // top row first
  const Rgb8& At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

int Failures = 0;

void Fail(const std::string& what) {
  ++Failures;
  std::printf("FAIL %s\n", what.c_str());
}

std::string Name(int list, int index) { return "DXImageList" + std::to_string(list) + "-" + std::to_string(index); }

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ReadBmp(const std::string& path, const TPictureEntry& e, Picture& out) {
  const std::string name = Name(e.List, e.Index);
  const std::vector<uint8_t> b = ReadFile(path);
  if (b.size() < 54) return Fail(name + ": missing or shorter than the headers"), false;
  const uint32_t rowSize = (static_cast<uint32_t>(e.Width) * 3 + 3) & ~3u;
  const uint32_t imageSize = rowSize * static_cast<uint32_t>(e.Height);
  bool ok = true;
  auto expect = [&](bool condition, const char* what) {
    if (!condition) {
      Fail(name + ": " + what);
      ok = false;
    }
  };
  expect(b[0] == 'B' && b[1] == 'M', "no BM signature");
  expect(Le32(b, 2) == b.size(), "bfSize is not the file size");
  expect(Le32(b, 10) == 54, "pixel data does not follow the two headers");
  expect(Le32(b, 14) == 40, "not a BITMAPINFOHEADER");
  expect(static_cast<int32_t>(Le32(b, 18)) == e.Width, "width differs from the catalogue");
  expect(static_cast<int32_t>(Le32(b, 22)) == e.Height, "height differs (or is not positive)");
  expect(Le16(b, 26) == 1, "planes is not 1");
  expect(Le16(b, 28) == 24, "not 24 bits per pixel");
  expect(Le32(b, 30) == 0, "compressed");
  expect(Le32(b, 34) == imageSize, "biSizeImage is not row size x height");
  expect(Le32(b, 46) == 0, "has a colour table");
  expect(b.size() == 54 + imageSize, "file size is not headers + rows");
  if (!ok) return false;
  out.Width = e.Width;
  out.Height = e.Height;
  out.Pixels.resize(static_cast<size_t>(e.Width) * e.Height);
  for (int y = 0; y < e.Height; ++y) {
    const size_t row = 54 + static_cast<size_t>(e.Height - 1 - y) * rowSize;
    for (int x = 0; x < e.Width; ++x)
      out.Pixels[static_cast<size_t>(y) * e.Width + x] = {b[row + 3 * x + 2], b[row + 3 * x + 1], b[row + 3 * x]};
    for (uint32_t p = static_cast<uint32_t>(e.Width) * 3; p < rowSize; ++p)
      if (b[row + p] != 0) return Fail(name + ": row padding is not zero"), false;
  }
  return true;
}

Rgb8 Key(const TPictureEntry& e) {
  const uint32_t c = e.TransparentColor;
  return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
          static_cast<uint8_t>((c >> 16) & 0xFF)};
}

uint16_t To565(Rgb8 c) { return static_cast<uint16_t>(((c.R >> 3) << 11) | ((c.G >> 2) << 5) | (c.B >> 3)); }

// What the creature needs to reach: how close the opaque pixels must come to each edge.
struct Reach {
  int Left, Top, Right, Bottom;
};

void CheckKeyed(const TPictureEntry& e, const Picture& p, int& opaqueOut) {
  const std::string name = Name(e.List, e.Index);
  const Rgb8 key = Key(e);
  const uint16_t key565 = To565(key);
  const uint16_t lime565 = To565({0, 255, 0});
  int opaque = 0, clashes = 0, greens = 0;
  int minX = p.Width, minY = p.Height, maxX = -1, maxY = -1;
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x) {
      const Rgb8 c = p.At(x, y);
      if (To565(c) == key565) {
        if (!(c == key)) ++clashes;
        continue;
      }
      ++opaque;
      if (To565(c) == lime565) ++greens;
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxX = std::max(maxX, x);
      maxY = std::max(maxY, y);
    }
  opaqueOut = opaque;
  if (clashes) Fail(name + ": " + std::to_string(clashes) + " pixels are the key at 16 bits but not exactly the key");
  if (greens) Fail(name + ": " + std::to_string(greens) + " pixels are lime at 16 bits");
  if (opaque == 0) return Fail(name + ": nothing is drawn");
  // Every creature reaches within 3 pixels of its left and right edges and of the top
  // or bottom; fragments and the bubble only need to be drawn.
  const bool fragments = e.Width == e.Height && e.Width <= 40;
  if (e.List == 2 || e.List == 3 || e.List == 7 || fragments) return;
  const int left = minX, right = p.Width - 1 - maxX, top = minY, bottom = p.Height - 1 - maxY;
  if (left > 3 || right > 3 || (top > 3 && bottom > 3))
    Fail(name + ": opaque pixels stop short of the edges (left " + std::to_string(left) + ", right " +
         std::to_string(right) + ", top " + std::to_string(top) + ", bottom " + std::to_string(bottom) + ")");
}

bool Same(const Picture& a, const Picture& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Pixels == b.Pixels;
}

bool Mirrored(const Picture& a, const Picture& b) {
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (!(a.At(x, y) == b.At(a.Width - 1 - x, y))) return false;
  return true;
}

bool PngSize(const std::string& path, uint32_t& width, uint32_t& height, int& colourType) {
  const std::vector<uint8_t> b = ReadFile(path);
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() < 33) return false;
  for (int i = 0; i < 8; ++i)
    if (b[i] != Signature[i]) return false;
  auto be32 = [&](size_t at) {
    return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
  };
  width = be32(16);
  height = be32(20);
  colourType = b[25];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artgen_check OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::map<std::pair<int, int>, Picture> pictures;
  int listCount[13] = {};
  long opaqueTotal = 0;

  for (const TPictureEntry& e : PictureCatalogue) {
    if (e.Index != listCount[e.List]) Fail(Name(e.List, e.Index) + ": catalogue out of order");
    ++listCount[e.List];
    Picture p;
    if (!ReadBmp(dir + "/" + Name(e.List, e.Index) + ".bmp", e, p)) continue;
    if (e.Transparent) {
      int opaque = 0;
      CheckKeyed(e, p, opaque);
      opaqueTotal += opaque;
    }
    pictures[{e.List, e.Index}] = std::move(p);
  }
  for (int l = 1; l <= 12; ++l)
    if (listCount[l] != PictureListSizes[l]) Fail("DXImageList" + std::to_string(l) + ": wrong item count");

  auto get = [&](int list, int index) -> const Picture* {
    auto it = pictures.find({list, index});
    return it == pictures.end() ? nullptr : &it->second;
  };
  auto same = [&](int l1, int i1, int l2, int i2, const char* why) {
    const Picture *a = get(l1, i1), *b = get(l2, i2);
    if (a && b && !Same(*a, *b)) Fail(Name(l1, i1) + " and " + Name(l2, i2) + " differ: " + why);
  };
  auto differ = [&](int l1, int i1, int l2, int i2, const char* why) {
    const Picture *a = get(l1, i1), *b = get(l2, i2);
    if (a && b && Same(*a, *b)) Fail(Name(l1, i1) + " and " + Name(l2, i2) + " are identical: " + why);
  };
  auto mirror = [&](int list, int right, int left) {
    const Picture *a = get(list, right), *b = get(list, left);
    if (a && b && !Mirrored(*a, *b)) Fail(Name(list, left) + " is not the mirror of " + Name(list, right));
  };

  // A B B A groups of four, with the left facing the mirror of the right.
  auto fourFrames = [&](int list, int rightStart, int leftStart) {
    for (int start : {rightStart, leftStart}) {
      same(list, start, list, start + 3, "frames 0 and 3 show picture A");
      same(list, start + 1, list, start + 2, "frames 1 and 2 show picture B");
      differ(list, start, list, start + 1, "pictures A and B must differ");
    }
    for (int f = 0; f < 4; ++f) mirror(list, rightStart + f, leftStart + f);
  };
  for (int v = 0; v < 3; ++v) fourFrames(5, v * 8, v * 8 + 4);
  for (int v = 0; v < 3; ++v) fourFrames(6, v * 8, v * 8 + 4);
  fourFrames(8, 0, 4);
  fourFrames(8, 10, 14);
  fourFrames(8, 20, 24);
  fourFrames(8, 28, 32);
  fourFrames(9, 0, 4);
  fourFrames(9, 10, 14);
  fourFrames(11, 4, 0);

  // Shark: A B C D D C B A in each group of eight; left groups mirror right ones.
  for (int start : {0, 8, 16, 24}) {
    for (int f = 0; f < 4; ++f) same(1, start + f, 1, start + 7 - f, "the swim run is a palindrome");
    for (int f = 0; f < 3; ++f) differ(1, start + f, 1, start + f + 1, "pictures A B C D must differ");
  }
  for (int f = 0; f < 8; ++f) {
    mirror(1, 8 + f, f);
    mirror(1, 24 + f, 16 + f);
  }
  mirror(1, 34, 32);
  mirror(1, 35, 33);
  differ(1, 32, 1, 33, "the beaten shark has two frames");
  differ(1, 8, 1, 24, "the bitten shark is red");
  differ(1, 24, 1, 34, "the beaten shark has its eye shut");

  // Angelfish: A B C B A D; left is items 0-5, right 6-11.
  for (int start : {0, 6}) {
    same(10, start, 10, start + 4, "frames 0 and 4 show picture A");
    same(10, start + 1, 10, start + 3, "frames 1 and 3 show picture B");
    differ(10, start, 10, start + 1, "A and B");
    differ(10, start + 1, 10, start + 2, "B and C");
    differ(10, start, 10, start + 5, "A and D");
  }
  for (int f = 0; f < 6; ++f) mirror(10, 6 + f, f);

  // Seahorse: two frames each way.
  differ(4, 0, 4, 1, "two swim frames");
  mirror(4, 0, 2);
  mirror(4, 1, 3);

  // Crab: A B C C; the eaten crab is one picture twice.
  for (int start : {0, 6}) {
    same(12, start + 2, 12, start + 3, "frames 2 and 3 show picture C");
    differ(12, start, 12, start + 1, "A and B");
    differ(12, start + 1, 12, start + 2, "B and C");
  }
  same(12, 4, 12, 5, "the eaten crab is the same picture twice");

  // Fragments shared between lists, and their two frames.
  same(4, 4, 10, 12, "shared fragments");
  same(4, 5, 10, 13, "shared fragments");
  same(5, 24, 8, 18, "shared fragments");
  same(5, 25, 8, 19, "shared fragments");
  same(6, 24, 8, 8, "shared fragments");
  same(6, 25, 8, 9, "shared fragments");
  same(9, 8, 8, 36, "shared fragments");
  same(9, 9, 8, 37, "shared fragments");
  for (auto [l, i] : {std::pair{4, 4}, {5, 24}, {6, 24}, {8, 8}, {8, 18}, {8, 36}, {11, 8}})
    differ(l, i, l, i + 1, "fragments have two frames");

  // Backdrop corners touch the screen edges they sit against; the frames sway.
  auto touches = [&](int list, int index, bool leftEdge) {
    const Picture* p = get(list, index);
    if (!p) return;
    const TPictureEntry* e = nullptr;
    for (const TPictureEntry& c : PictureCatalogue)
      if (c.List == list && c.Index == index) e = &c;
    const Rgb8 key = Key(*e);
    int bottom = 0, side = 0;
    for (int x = 0; x < p->Width; ++x) bottom += !(p->At(x, p->Height - 1) == key);
    const int column = leftEdge ? 0 : p->Width - 1;
    for (int y = 0; y < p->Height; ++y) side += !(p->At(column, y) == key);
    if (bottom != p->Width) Fail(Name(list, index) + ": the bottom row is not filled");
    if (side < p->Height / 2) Fail(Name(list, index) + ": the corner's side edge is mostly empty");
  };
  touches(2, 0, true);
  touches(2, 1, true);
  touches(3, 0, false);
  touches(3, 1, false);
  differ(2, 0, 2, 1, "the backdrop sways");
  differ(3, 0, 3, 1, "the backdrop sways");

  // The contact sheet and the icons.
  uint32_t w = 0, h = 0;
  int colourType = 0;
  if (!PngSize(dir + "/contact-sheet.png", w, h, colourType)) Fail("contact-sheet.png is missing or not a PNG");
  for (int size : {32, 48, 64, 128, 256}) {
    const std::string icon = dir + "/icons/marovane-" + std::to_string(size) + ".png";
    if (!PngSize(icon, w, h, colourType)) {
      Fail(icon + " is missing or not a PNG");
    } else if (w != static_cast<uint32_t>(size) || h != static_cast<uint32_t>(size) || colourType != 6) {
      Fail(icon + " is not a " + std::to_string(size) + "-pixel RGBA PNG");
    }
  }

  std::printf("%zu of %d pictures read, %ld opaque pixels in keyed pictures, %d failures\n", pictures.size(),
              PictureCount, opaqueTotal, Failures);
  return Failures == 0 ? 0 : 1;
}
