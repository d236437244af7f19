#pragma once
// The updater's skin compiled into the program: its stylesheet, pictures and fonts, each under its
// file name. The resource manager falls back to them when the bundle's skin folder lacks a file.

namespace ZQ {

// Call once at start-up, before the first resource lookup; calling again changes nothing.
void registerFirmwareUpdaterSkin();

} // namespace ZQ
