#pragma once
// The general clipboard.

namespace ZQ::APX {

class ClipBoardFormat;

class ClipBoard {
public:
    // Replaces the clipboard's contents with the format's.
    static void setFormat(const ClipBoardFormat& format);
    // False when the clipboard cannot be opened or holds nothing of the format.
    static bool getFormat(ClipBoardFormat& format);
};

} // namespace ZQ::APX
