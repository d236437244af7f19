#pragma once
// A window's placement as saved and restored.

#include <cstdint>

namespace ZQ::APX {

struct WindowState {
    enum eShowState : int32_t { eHidden = 0, eVisible = 1, eMinimised = 2 };
    enum eKind : int32_t { eOrdinary = 3, eFloating = 4, ePanel = 5 };
    struct tPoint {
        int32_t x = 0;
        int32_t y = 0;
    };

    int32_t m_eShowState = eHidden;
    tPoint m_position; // top-left of the whole frame, screen coordinates
    tPoint m_size;     // content size
    int32_t m_eKind = eOrdinary;
};

} // namespace ZQ::APX
