#pragma once
// The command line at start-up: the framework's copy, then GTK's own options.

namespace ZQ::DETAIL {

// Stores the arguments as the program received them for the framework (ZQ::APX::CLI, in
// storage that lives until exit), then opens the display, which takes GTK's options (--display,
// --name, ...) out of argc and argv. False when the display cannot be opened.
bool keepCommandLineAndOpenDisplay(int& argc, char**& argv);

} // namespace ZQ::DETAIL
