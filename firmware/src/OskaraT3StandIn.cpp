#include "zq/fw/OskaraT3BuiltIn.h"

namespace ZQ {
namespace FW {

bool isOskaraT3StandIn()
{
#ifdef ZQ_FW_OSKARA_T3_STAND_IN
    return true;
#else
    return false;
#endif
}

} // namespace FW
} // namespace ZQ
