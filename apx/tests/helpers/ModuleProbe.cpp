// Test helper run from inside temporary bundles: "version" prints what the module reports as the
// bundle's version.
#include "zq/apx/AppModule.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "version") == 0) {
        std::string text = "before:";
        const bool found = ZQ::APX::AppModule::getVersionInfo(text);
        std::printf("%s %s\n", found ? "true" : "false", text.c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: %s version\n", argv[0]);
    return 2;
}
