#pragma once
// Whether another copy of this program is running already.

#include <string>

namespace ZQ::APX {

class ApplicationInstanceSingleton {
public:
    enum Mode {
        eDefault = 0,
    };

    // False for an empty name. Otherwise true when another running process is this program, told
    // by the bundle's identifier; the first copy keeps its claim until it ends, however it ends.
    static bool hasConflictingInstance(const std::string& name, Mode mode);
};

} // namespace ZQ::APX
