#pragma once
// The pointer motion that a warp of our own makes is not the user's: the view drops it.

namespace ZQ::APX::COCOA {

// Remembers where the pointer was sent (root coordinates).
void notePointerWarp(int rootX, int rootY);
// True, once, for the motion that arrives at the warp's target.
bool takeWarpMotion(int rootX, int rootY);

} // namespace ZQ::APX::COCOA
