// container-seeds DIR: writes a few valid container files into DIR, the seeds of the container fuzz
// target (its input is one container file, or two parts when split).
#include "zq/testing/ContainerBuilder.h"

#include <fstream>
#include <iostream>
#include <string>

using ZQ::Testing::ContainerBuilder;
using ZQ::Testing::ContainerTable;

namespace {

void save(const std::string& dir, const std::string& name, const std::string& bytes)
{
    std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: container-seeds DIR\n";
        return 2;
    }
    const std::string dir = argv[1];
    const ContainerTable small{false, false, {{"Logo", 7, 1, "logo bytes"}, {"Text", 3, 2, "hello"}}};
    const ContainerTable mapped{false, true, {{"Logo", 7, 1, "logo bytes"}, {"Other", 1, 1, "x"}}};
    const ContainerTable wide{true, true, {{"Wide", 1, 3, "wide item"}}};
    const ContainerTable versions{false, false, {{"Logo", 7, 1, "old"}, {"Logo", 7, 3, "new"}}};
    save(dir, "plain-table", ContainerBuilder().table(small).bytes());
    save(dir, "id-map", ContainerBuilder().table(mapped).bytes());
    save(dir, "meta-and-wide",
         ContainerBuilder().nameHeader("Pack", "meta").partHeader(1, 5).table(wide).bytes());
    save(dir, "two-tables", ContainerBuilder().nameHeader("Two").table(versions).table(mapped).bytes());
    save(dir, "two-parts", ContainerBuilder().partHeader(2).table(small).bytes());
    return 0;
}
