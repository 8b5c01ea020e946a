// The floor for the block copy: read the input in 4096-byte blocks, as the
// tool's input stream does, and write each block out as it comes. No line
// handling at all.
//
//   plaincopy <in> <out>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int write_all(int fd, const char* data, ssize_t n)
{
    while (n > 0) {
        ssize_t done = ::write(fd, data, static_cast<std::size_t>(n));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        data += done;
        n -= done;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: plaincopy <in> <out>\n");
        return 2;
    }
    int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (in < 0 || out < 0) {
        std::perror("plaincopy: open");
        return 1;
    }
    char buf[4096];
    for (;;) {
        ssize_t got = ::read(in, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || write_all(out, buf, got) != 0) {
            std::perror("plaincopy");
            return 1;
        }
        if (got == 0)
            break;
    }
    return ::close(out) == 0 && ::close(in) == 0 ? 0 : 1;
}
