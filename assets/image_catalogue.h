// The image catalogue: every picture of the twelve image lists, by list and
// item, with its size and its transparent colour. The art itself is drawn by tools/artgen.
#pragma once

#include <cstdint>

// The twelve image lists, DXImageList1 to DXImageList12, by what they show.
enum TImageListName : int32_t {
  SharkPictures = 1,
  BackdropLeftPictures = 2,  // item 2 is the hidden title picture
  BackdropRightPictures = 3,
  HorsePictures = 4,
  FishPictures = 5,
  Fish1Pictures = 6,
  BubblePictures = 7,
  MyFishPictures = 8,
  Fish2Pictures = 9,
  AngelFishPictures = 10,
  MantaPictures = 11,
  CrabPictures = 12,
};
inline constexpr int32_t ImageListCount = 12;

struct TPictureEntry {
  int List;                   // image list, 1 to 12 (DXImageList1 .. DXImageList12)
  int Index;                  // item within the list, from 0
  int Width;                  // pixels
  int Height;                 // pixels
  uint32_t TransparentColor;  // Windows TColor, 0x00BBGGRR
  bool Transparent;           // false only for DXImageList2 item 2
};

// TColor values used as keys: clLime, 65024, clRed and the hidden picture's 16772055.
//   0x00FF00 = (0, 255, 0)   0x00FE00 = (0, 254, 0)   0x0000FF = (255, 0, 0)
//   0xFFEBD7 = (215, 235, 255)
inline constexpr TPictureEntry PictureCatalogue[] = {
    // DXImageList1
    {1, 0, 229, 73, 0x00FF00u, true},  // grey shark facing left, swim frames 0-7
    {1, 1, 229, 73, 0x00FF00u, true},
    {1, 2, 229, 73, 0x00FF00u, true},
    {1, 3, 230, 73, 0x00FF00u, true},
    {1, 4, 230, 73, 0x00FF00u, true},
    {1, 5, 229, 73, 0x00FF00u, true},
    {1, 6, 229, 73, 0x00FF00u, true},
    {1, 7, 229, 73, 0x00FF00u, true},
    {1, 8, 229, 73, 0x00FF00u, true},  // grey shark facing right
    {1, 9, 229, 73, 0x00FF00u, true},
    {1, 10, 229, 73, 0x00FF00u, true},
    {1, 11, 230, 73, 0x00FF00u, true},
    {1, 12, 230, 73, 0x00FF00u, true},
    {1, 13, 229, 73, 0x00FF00u, true},
    {1, 14, 229, 73, 0x00FF00u, true},
    {1, 15, 229, 73, 0x00FF00u, true},
    {1, 16, 229, 73, 0x00FE00u, true},  // red (bitten) shark facing left
    {1, 17, 229, 73, 0x00FE00u, true},
    {1, 18, 229, 73, 0x00FE00u, true},
    {1, 19, 230, 73, 0x00FE00u, true},
    {1, 20, 230, 73, 0x00FE00u, true},
    {1, 21, 229, 73, 0x00FE00u, true},
    {1, 22, 229, 73, 0x00FE00u, true},
    {1, 23, 229, 73, 0x00FE00u, true},
    {1, 24, 229, 73, 0x00FE00u, true},  // red (bitten) shark facing right
    {1, 25, 229, 73, 0x00FE00u, true},
    {1, 26, 229, 73, 0x00FE00u, true},
    {1, 27, 230, 73, 0x00FE00u, true},
    {1, 28, 230, 73, 0x00FE00u, true},
    {1, 29, 229, 73, 0x00FE00u, true},
    {1, 30, 229, 73, 0x00FE00u, true},
    {1, 31, 229, 73, 0x00FE00u, true},
    {1, 32, 229, 73, 0x00FE00u, true},  // beaten shark (red, eye closed) facing left
    {1, 33, 229, 73, 0x00FE00u, true},
    {1, 34, 229, 73, 0x00FE00u, true},  // beaten shark facing right
    {1, 35, 229, 73, 0x00FE00u, true},
    // DXImageList2
    {2, 0, 323, 242, 0x00FF00u, true},   // backdrop left part, frame 0
    {2, 1, 323, 242, 0x00FE00u, true},   // backdrop left part, frame 1
    {2, 2, 114, 154, 0xFFEBD7u, false},  // hidden title picture, drawn without transparency
    // DXImageList3
    {3, 0, 208, 179, 0x00FF00u, true},  // backdrop right part, frame 0
    {3, 1, 208, 179, 0x00FE00u, true},  // backdrop right part, frame 1
    // DXImageList4
    {4, 0, 37, 59, 0x00FF00u, true},  // seahorse facing right
    {4, 1, 37, 59, 0x00FF00u, true},
    {4, 2, 37, 59, 0x00FF00u, true},  // seahorse facing left
    {4, 3, 37, 59, 0x00FF00u, true},
    {4, 4, 31, 31, 0x00FF00u, true},  // eaten fragments (= list 10 items 12-13)
    {4, 5, 31, 31, 0x00FF00u, true},
    // DXImageList5
    {5, 0, 40, 27, 0x00FF00u, true},  // orange-and-white small prey facing right
    {5, 1, 40, 27, 0x00FF00u, true},
    {5, 2, 40, 27, 0x00FF00u, true},
    {5, 3, 40, 27, 0x00FF00u, true},
    {5, 4, 40, 27, 0x00FF00u, true},  // orange-and-white small prey facing left
    {5, 5, 40, 27, 0x00FF00u, true},
    {5, 6, 40, 27, 0x00FF00u, true},
    {5, 7, 40, 27, 0x00FF00u, true},
    {5, 8, 40, 27, 0x00FF00u, true},  // magenta-and-white small prey facing right
    {5, 9, 40, 27, 0x00FF00u, true},
    {5, 10, 40, 27, 0x00FF00u, true},
    {5, 11, 40, 27, 0x00FF00u, true},
    {5, 12, 40, 27, 0x00FF00u, true},  // magenta-and-white small prey facing left
    {5, 13, 40, 27, 0x00FF00u, true},
    {5, 14, 40, 27, 0x00FF00u, true},
    {5, 15, 40, 27, 0x00FF00u, true},
    {5, 16, 40, 27, 0x00FF00u, true},  // blue-and-white small prey facing right
    {5, 17, 40, 27, 0x00FF00u, true},
    {5, 18, 40, 27, 0x00FF00u, true},
    {5, 19, 40, 27, 0x00FF00u, true},
    {5, 20, 40, 27, 0x00FF00u, true},  // blue-and-white small prey facing left
    {5, 21, 40, 27, 0x00FF00u, true},
    {5, 22, 40, 27, 0x00FF00u, true},
    {5, 23, 40, 27, 0x00FF00u, true},
    {5, 24, 29, 29, 0x00FF00u, true},  // eaten fragments (= list 8 items 18-19)
    {5, 25, 29, 29, 0x00FF00u, true},
    // DXImageList6
    {6, 0, 27, 18, 0x00FF00u, true},  // orange smallest prey facing right
    {6, 1, 27, 18, 0x00FF00u, true},
    {6, 2, 27, 18, 0x00FF00u, true},
    {6, 3, 27, 18, 0x00FF00u, true},
    {6, 4, 27, 18, 0x00FF00u, true},  // orange smallest prey facing left
    {6, 5, 27, 18, 0x00FF00u, true},
    {6, 6, 27, 18, 0x00FF00u, true},
    {6, 7, 27, 18, 0x00FF00u, true},
    {6, 8, 27, 18, 0x00FF00u, true},  // purple smallest prey facing right
    {6, 9, 27, 18, 0x00FF00u, true},
    {6, 10, 27, 18, 0x00FF00u, true},
    {6, 11, 27, 18, 0x00FF00u, true},
    {6, 12, 27, 18, 0x00FF00u, true},  // purple smallest prey facing left
    {6, 13, 27, 18, 0x00FF00u, true},
    {6, 14, 27, 18, 0x00FF00u, true},
    {6, 15, 27, 18, 0x00FF00u, true},
    {6, 16, 27, 18, 0x0000FFu, true},  // green smallest prey facing right
    {6, 17, 27, 18, 0x0000FFu, true},
    {6, 18, 27, 18, 0x0000FFu, true},
    {6, 19, 27, 18, 0x0000FFu, true},
    {6, 20, 27, 18, 0x0000FFu, true},  // green smallest prey facing left
    {6, 21, 27, 18, 0x0000FFu, true},
    {6, 22, 27, 18, 0x0000FFu, true},
    {6, 23, 27, 18, 0x0000FFu, true},
    {6, 24, 20, 20, 0x00FF00u, true},  // eaten fragments (= list 8 items 8-9)
    {6, 25, 20, 20, 0x00FF00u, true},
    // DXImageList7
    {7, 0, 28, 40, 0x00FF00u, true},  // grey bubble cluster
    // DXImageList8
    {8, 0, 37, 27, 0x00FF00u, true},  // player's fish stage 1 facing right
    {8, 1, 37, 27, 0x00FF00u, true},
    {8, 2, 37, 27, 0x00FF00u, true},
    {8, 3, 37, 27, 0x00FF00u, true},
    {8, 4, 37, 27, 0x00FF00u, true},  // player's fish stage 1 facing left
    {8, 5, 37, 27, 0x00FF00u, true},
    {8, 6, 37, 27, 0x00FF00u, true},
    {8, 7, 37, 27, 0x00FF00u, true},
    {8, 8, 20, 20, 0x00FF00u, true},  // eaten fragments after stage 1
    {8, 9, 20, 20, 0x00FF00u, true},
    {8, 10, 54, 40, 0x00FF00u, true},  // player's fish stage 2 facing right
    {8, 11, 54, 40, 0x00FF00u, true},
    {8, 12, 54, 40, 0x00FF00u, true},
    {8, 13, 54, 40, 0x00FF00u, true},
    {8, 14, 54, 40, 0x00FF00u, true},  // player's fish stage 2 facing left
    {8, 15, 54, 40, 0x00FF00u, true},
    {8, 16, 54, 40, 0x00FF00u, true},
    {8, 17, 54, 40, 0x00FF00u, true},
    {8, 18, 29, 29, 0x00FF00u, true},  // eaten fragments after stages 2 and 3
    {8, 19, 29, 29, 0x00FF00u, true},
    {8, 20, 67, 49, 0x00FF00u, true},  // player's fish stage 3 facing right
    {8, 21, 67, 49, 0x00FF00u, true},
    {8, 22, 67, 49, 0x00FF00u, true},
    {8, 23, 67, 49, 0x00FF00u, true},
    {8, 24, 67, 49, 0x00FF00u, true},  // player's fish stage 3 facing left
    {8, 25, 67, 49, 0x00FF00u, true},
    {8, 26, 67, 49, 0x00FF00u, true},
    {8, 27, 67, 49, 0x00FF00u, true},
    {8, 28, 86, 63, 0x00FF00u, true},  // player's fish stage 4 facing right
    {8, 29, 86, 63, 0x00FF00u, true},
    {8, 30, 86, 63, 0x00FF00u, true},
    {8, 31, 86, 63, 0x00FF00u, true},
    {8, 32, 86, 63, 0x00FF00u, true},  // player's fish stage 4 facing left
    {8, 33, 86, 63, 0x00FF00u, true},
    {8, 34, 86, 63, 0x00FF00u, true},
    {8, 35, 86, 63, 0x00FF00u, true},
    {8, 36, 34, 34, 0x00FF00u, true},  // eaten fragments after stage 4
    {8, 37, 34, 34, 0x00FF00u, true},
    // DXImageList9
    {9, 0, 76, 56, 0x00FE00u, true},  // purple big prey facing right
    {9, 1, 76, 56, 0x00FE00u, true},
    {9, 2, 76, 56, 0x00FE00u, true},
    {9, 3, 76, 56, 0x00FE00u, true},
    {9, 4, 76, 56, 0x00FE00u, true},  // purple big prey facing left
    {9, 5, 76, 56, 0x00FE00u, true},
    {9, 6, 76, 56, 0x00FE00u, true},
    {9, 7, 76, 56, 0x00FE00u, true},
    {9, 8, 34, 34, 0x00FF00u, true},  // eaten fragments (= list 8 items 36-37)
    {9, 9, 34, 34, 0x00FF00u, true},
    {9, 10, 76, 56, 0x00FE00u, true},  // golden big prey facing right
    {9, 11, 76, 56, 0x00FE00u, true},
    {9, 12, 76, 56, 0x00FE00u, true},
    {9, 13, 76, 56, 0x00FE00u, true},
    {9, 14, 76, 56, 0x00FE00u, true},  // golden big prey facing left
    {9, 15, 76, 56, 0x00FE00u, true},
    {9, 16, 76, 56, 0x00FE00u, true},
    {9, 17, 76, 56, 0x00FE00u, true},
    // DXImageList10
    {10, 0, 64, 64, 0x00FF00u, true},  // angelfish facing left, frames A B C B A D
    {10, 1, 64, 64, 0x00FF00u, true},
    {10, 2, 64, 64, 0x00FF00u, true},
    {10, 3, 64, 64, 0x00FF00u, true},
    {10, 4, 64, 64, 0x00FF00u, true},
    {10, 5, 64, 64, 0x00FF00u, true},
    {10, 6, 64, 64, 0x00FF00u, true},  // angelfish facing right
    {10, 7, 64, 64, 0x00FF00u, true},
    {10, 8, 64, 64, 0x00FF00u, true},
    {10, 9, 64, 64, 0x00FF00u, true},
    {10, 10, 64, 64, 0x00FF00u, true},
    {10, 11, 64, 64, 0x00FF00u, true},
    {10, 12, 31, 31, 0x00FF00u, true},  // eaten fragments
    {10, 13, 31, 31, 0x00FF00u, true},
    // DXImageList11
    {11, 0, 175, 81, 0x00FF00u, true},  // manta facing left
    {11, 1, 175, 81, 0x00FF00u, true},
    {11, 2, 175, 81, 0x00FF00u, true},
    {11, 3, 175, 81, 0x00FF00u, true},
    {11, 4, 175, 81, 0x00FF00u, true},  // manta facing right
    {11, 5, 175, 81, 0x00FF00u, true},
    {11, 6, 175, 81, 0x00FF00u, true},
    {11, 7, 175, 81, 0x00FF00u, true},
    {11, 8, 40, 40, 0x00FF00u, true},  // eaten fragments
    {11, 9, 40, 40, 0x00FF00u, true},
    // DXImageList12
    {12, 0, 74, 44, 0x00FE00u, true},  // red crab (slow look), walking frames A B C C
    {12, 1, 74, 44, 0x00FE00u, true},
    {12, 2, 74, 44, 0x00FE00u, true},
    {12, 3, 74, 44, 0x00FE00u, true},
    {12, 4, 74, 44, 0x00FF00u, true},  // eaten: yellowed crab (same picture twice)
    {12, 5, 74, 44, 0x00FF00u, true},
    {12, 6, 74, 44, 0x00FE00u, true},  // purple crab (fast look)
    {12, 7, 74, 44, 0x00FE00u, true},
    {12, 8, 74, 44, 0x00FE00u, true},
    {12, 9, 74, 44, 0x00FE00u, true},
};

inline constexpr int PictureCount = 190;
inline constexpr int PictureListSizes[13] = {0, 36, 3, 2, 6, 26, 26, 1, 38, 18, 14, 10, 10};

static_assert(sizeof(PictureCatalogue) / sizeof(PictureCatalogue[0]) == PictureCount);
