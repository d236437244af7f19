// A child that commits the fault its argument names, for the tests of the child-outcome check:
// heap-overflow, signed-overflow or leak (for the sanitizers to report).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "heap-overflow") == 0) {
        volatile char* bytes = new char[4];
        const int value = bytes[std::strlen(argv[1])];
        delete[] bytes;
        return value;
    }
    if (argc == 2 && std::strcmp(argv[1], "signed-overflow") == 0) {
        volatile int large = INT_MAX;
        return large + argc > 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "leak") == 0) {
        void* volatile kept = std::malloc(77);
        kept = nullptr;
        return kept != nullptr;
    }
    std::fprintf(stderr, "usage: %s heap-overflow | signed-overflow | leak\n", argv[0]);
    return 2;
}
