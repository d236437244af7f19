#pragma once
// The application's identity: its name and four-character signature, set once at start-up.

#include "zq/fnd/FileTypeMacMagic.h"

namespace ZQ::FND {

class Application {
public:
    static constexpr int kNameCapacity = 256;

    // NUL-terminated; holds a default name until setName.
    static char s_pAppName[kNameCapacity];
    static FileTypeMacMagic s_appSignature;

    static void setSignature(FileTypeMacMagic signature);
    // Keeps at most the first 255 bytes of the name.
    static void setName(const char* name);
};

} // namespace ZQ::FND
