// Start-up and shut-down of the widget toolkit.
#include "DefaultFont.h"
#include "zq/fnd/Assertion.h"
#include "zq/fnd/Region.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/ManagerContainer.h"

#include <memory>

namespace ZQ::WDG {

namespace {
// Where a second start-up is reported.
const char* const kStartUpFile = "wdg/Core/src/Init_WDG";
constexpr int kSecondInitLine = 27;

bool s_bInitialized = false;
bool s_bSearchSkinDirectory = false;
// Owns the managers from init to deInit; getManagerContainer returns null outside that time.
std::unique_ptr<ManagerContainer> s_theManagerContainer;
} // namespace

// Canvas buffers copy this flag when they are built, so it has to be set before the first canvas
// is created.
bool Lib::s_bUseLegacyAlphaCompositing = false;
bool Lib::s_bUseFontHinting = false;

bool Lib::init()
{
    if (s_bInitialized)
        FND::Assertion::DoFail(kStartUpFile, kSecondInitLine, nullptr);
    // Regions and the default font are set up first, so both are ready when the managers are
    // constructed.
    FND::Region::init();
    DETAIL::registerDefaultFont();
    s_theManagerContainer = std::make_unique<ManagerContainer>();
    s_bInitialized = true;
    return true;
}

void Lib::deInit()
{
    // The reverse of init: the managers are destroyed while regions still work.
    s_theManagerContainer.reset();
    FND::Region::deInit();
    s_bInitialized = false;
}

void Lib::setSearchSkinDirectory(bool search)
{
    s_bSearchSkinDirectory = search;
}

bool Lib::getSearchSkinDirectory()
{
    return s_bSearchSkinDirectory;
}

bool Lib::isInitialized()
{
    return s_bInitialized;
}

ManagerContainer* Lib::getManagerContainer()
{
    return s_theManagerContainer.get();
}

} // namespace ZQ::WDG
