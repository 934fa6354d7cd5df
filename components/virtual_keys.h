// Windows virtual-key codes: the numbering the game's key handling and bindings use.
#pragma once

#include <cstdint>

constexpr uint16_t VK_BACK = 8;
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_SPACE = 32;
constexpr uint16_t VK_PRIOR = 33;
constexpr uint16_t VK_NEXT = 34;
constexpr uint16_t VK_END = 35;
constexpr uint16_t VK_HOME = 36;
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_UP = 38;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_DOWN = 40;
constexpr uint16_t VK_INSERT = 45;
constexpr uint16_t VK_DELETE = 46;
constexpr uint16_t VK_NUMPAD0 = 96;
constexpr uint16_t VK_NUMPAD2 = 98;
constexpr uint16_t VK_NUMPAD4 = 100;
constexpr uint16_t VK_NUMPAD6 = 102;
constexpr uint16_t VK_NUMPAD8 = 104;
constexpr uint16_t VK_F1 = 112;
constexpr uint16_t VK_F2 = 113;

// Letters and digits use their ASCII capital codes: 'A' is 65, '0' is 48.
constexpr uint16_t VK_KEY(char c) { return uint16_t(c); }
