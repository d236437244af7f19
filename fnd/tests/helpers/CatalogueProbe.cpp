// Test helper: chooses the catalogue language inside whatever bundle it runs from and prints
// the choice and two translations of the "lib" domain.
#include "zq/fnd/GetTextDomain.h"
#include "zq/fnd/GetTextLoader.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    ZQ::FND::GetTextLoader::initLocale(argc > 1 && std::strcmp(argv[1], "-") != 0 ? argv[1] : nullptr);
    const char* locale = ZQ::FND::GetTextLoader::s_Locale;
    std::printf("locale: %s\n", locale[0] == 1 ? "(none)" : locale);
    auto& lib = ZQ::FND::GetLibraryTextDomain();
    std::printf("Cancel: %s\nRetry: %s\n", lib.get("Cancel").c_str(), lib.get("Retry").c_str());
    return 0;
}
