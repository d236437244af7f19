// Test helper: reports the bundle it finds itself in, for the bundle tests to check.
#include "zq/fnd/Bundle.h"

#include <cstdio>

int main()
{
    const ZQ::FND::Bundle* bundle = ZQ::FND::getCurrentDSOHandle();
    if (!bundle) {
        std::printf("no bundle\n");
        return 0;
    }
    std::string name;
    bundle->getInfoString("CFBundleName", name);
    std::printf("bundle: %s\n", bundle->getPath().c_str());
    std::printf("name: %s\n", name.c_str());
    std::printf("identifier: %s\n", bundle->getIdentifier().c_str());
    std::printf("localizations:");
    for (const std::string& language : bundle->getLocalizations())
        std::printf(" %s", language.c_str());
    std::printf("\nresource: %s\n", bundle->findResource("notes", "txt").c_str());
    ZQ::FND::releaseCurrentDSOHandle();
    return 0;
}
