#include "LibStartCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The test's process without $DISPLAY, which comes back when the object goes.
class WithoutDisplay {
public:
    WithoutDisplay()
    {
        if (const char* display = std::getenv("DISPLAY"))
            m_display = display;
        unsetenv("DISPLAY");
    }
    ~WithoutDisplay()
    {
        if (m_display)
            setenv("DISPLAY", m_display->c_str(), 1);
    }
    WithoutDisplay(const WithoutDisplay&) = delete;
    WithoutDisplay& operator=(const WithoutDisplay&) = delete;

private:
    std::optional<std::string> m_display;
};

TEST(LibTest, StartsWithoutADisplayAndStopLeavesEveryFlagClear)
{
    // The road program starts so; the test runner may have given every test a display.
    const WithoutDisplay headless;
    ZQ::APX::TEST::expectStartAndStop(false);
}

} // namespace
