/*
 * Copies the whole OskaraT3 array into a new vector that the caller owns.
 */
#include "zq/fw/OskaraT3BuiltIn.h"

#include "zq/fw/OskaraT3Image.inc"

#include <iterator>

namespace ZQ {
namespace FW {

std::vector<unsigned char> builtInOskaraT3Image()
{
    return std::vector<unsigned char>(std::begin(OskaraT3), std::end(OskaraT3));
}

} // namespace FW
} // namespace ZQ
