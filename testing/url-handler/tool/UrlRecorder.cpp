// The recorded handler's command: appends its second argument and a NUL byte to the file named by
// its first, in one write so that handlers started together do not mix their addresses.
#include <fcntl.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const int fd = open(argv[1], O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return 1;
    const std::string entry = std::string(argv[2]) + '\0';
    const bool written = write(fd, entry.data(), entry.size()) == ssize_t(entry.size());
    close(fd);
    return written ? 0 : 1;
}
