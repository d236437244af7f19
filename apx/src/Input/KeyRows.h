#pragma once
// The platform's hardware key codes behind the layout-independent keys; the platform half
// supplies them.

#include <cstdint>
#include <utility>
#include <vector>

namespace ZQ::APX::DETAIL {

using KeyRow = std::pair<unsigned, uint32_t>; // hardware key code, key or scan code

// Keys whose code does not follow the layout: special keys, digit row, keypad, F1-F12.
const std::vector<KeyRow>& fixedKeyRows();
// The character each key carries on a US keyboard (letters upper case).
const std::vector<KeyRow>& usLayoutScanRows();

} // namespace ZQ::APX::DETAIL
