// Linked into every test program made with zq_add_emulated_gtest: the shared emulated bus exists
// before main, so no libusb context of the program can start on the machine's real sysfs.
#include "zq/testing/EmulatedBus.h"

namespace {
bool const busCreated = (ZQ::Testing::EmulatedBus::shared(), true);
}
