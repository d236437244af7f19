#pragma once
// The command ids the menus treat specially: four characters, the first in the highest byte.

#include <cstdint>

namespace ZQ::APX::DETAIL {

constexpr int fourCharCommand(const char (&code)[5])
{
    return int(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
               uint32_t(uint8_t(code[2])) << 8 | uint8_t(code[3]));
}

constexpr int kCommandQuit = fourCharCommand("quit");
constexpr int kCommandAbout = fourCharCommand("abou");
constexpr int kCommandPreferences = fourCharCommand("pref");

} // namespace ZQ::APX::DETAIL
