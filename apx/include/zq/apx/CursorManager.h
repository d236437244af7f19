#pragma once
// The standard platform cursors the widget toolkit picks by number, the system cursor and the
// mouse pointer's position. The table is built by the framework's start-up.

#include "zq/fnd/Rect.h"

#include <cstdint>
#include <vector>

namespace ZQ::APX {

class CursorManager {
public:
    static constexpr int kStdCursorCount = 17;

    // Builds the standard table once (a second call changes nothing); without a display the
    // entries stay null, which shows the arrow.
    static void init();
    static void deInit();
    static void registerDefaultCursors();
    static void destroyDefaultCursors();

    // Shows the cursor while the pointer is over the window under it; null shows the arrow.
    static void setSystemCursor(void* cursor);
    static void resetSystemCursor();
    // Moves the pointer to a point in screen coordinates; the move sends no move event of its own.
    static void setCursorPos(const ZQ::FND::Point& position);

    static void* s_hStdCursors[kStdCursorCount];
    static bool s_bInit;
    // Sets of cursors added and freed together; the standard set is one (empty) registration.
    static std::vector<void*> s_collCursors;
    static int32_t s_nRegistrationCount;
    static int64_t s_nCurrentRegistrationPos;
    static int64_t s_hStdRegistration;

private:
    static void releaseCursor(void* cursor);
};

} // namespace ZQ::APX
