/*
 * Runs the PNG reader on each fuzzer input through readOnce.
 */
#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZQ::APX::FUZZ::readOnce(data, size, &ZQ::APX::Picture::readPNG);
    return 0;
}
