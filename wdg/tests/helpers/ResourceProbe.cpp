// Test helper, run from inside temporary bundles: looks resources up through the toolkit's resource
// manager and reports what it found and where it decided the skin lives.
//
// Arguments, in order: "on" or "off" sets the skin-search flag; "picture:NAME", "stylesheet:NAME" or
// "font:NAME" looks NAME up (with logging) and prints "NAME -> contents" or "NAME -> none". At the end
// it prints "location N POSIX-SKIN-FOLDER". The resource manager's messages and anything on standard
// error go to the same output.
#include "zq/fnd/CompiledResources.h"
#include "zq/fnd/Stream.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/ManagerContainer.h"
#include "zq/wdg/StyleSheetErrorsLogSource.h"

#include <cstdio>
#include <string>
#include <unistd.h>

using ZQ::WDG::Lib;
using ZQ::WDG::ManagerContainer;

namespace {

const unsigned char kLinked[] = {'l', 'i', 'n', 'k', 'e', 'd'};

std::string readAll(ZQ::FND::Stream& stream)
{
    std::string text;
    char buffer[256];
    for (size_t n; (n = stream.readRaw(buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    return text;
}

bool lookUp(ManagerContainer& container, const std::string& request)
{
    const size_t colon = request.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string kind = request.substr(0, colon);
    const std::string name = request.substr(colon + 1);
    const ManagerContainer::eResourceType type = kind == "picture" ? ManagerContainer::eResourcePicture
                                                 : kind == "stylesheet"
                                                     ? ManagerContainer::eResourceStyleSheet
                                                     : ManagerContainer::eResourceFont;
    const auto stream = container.getResourceStream(name, type, true);
    std::printf("%s -> %s\n", name.c_str(), stream ? readAll(*stream).c_str() : "none");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // One output, in the order things happen.
    dup2(STDOUT_FILENO, STDERR_FILENO);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ZQ::WDG::StyleSheetErrorsLogSource::m_logSinks.push_back(
        [](std::string message) { std::printf("%s\n", message.c_str()); });
    zq::compiled_resources::register_resource_data(zq::symbol(std::string("linked.png")),
                                                   {kLinked, sizeof kLinked});

    Lib::init();
    ManagerContainer& container = *Lib::getManagerContainer();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "on" || arg == "off")
            Lib::setSearchSkinDirectory(arg == "on");
        else if (!lookUp(container, arg))
            return 2;
    }
    const std::string skin = container.getSkinFolder().getSystemPath(false, true);
    std::printf("location %d %s\n", int(container.getResourceLocation()), skin.empty() ? "-" : skin.c_str());
    Lib::deInit();
    return 0;
}
