// A second floor for the block copy, the least a line-at-a-time copy over
// 4096-byte reads can do: one loop, no library of ours, reading 4096-byte
// blocks, finding each LF with memchr, trimming inline and writing CR LF
// lines through a 64 KiB buffer. It copies every line of the file and knows
// nothing of CR, Ctrl+Z, NUL or 254-character pieces, so it does less than
// DELVEX (on CR LF input it keeps the CRs); bench/run.sh times it beside
// plaincopy and DELVEX.
//
//   fusedloop <in> <out>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

unsigned char in_buf[4096];
unsigned char out_buf[64 * 1024];
std::size_t held;
int out_fd;

bool flush()
{
    const unsigned char* p = out_buf;
    while (held > 0) {
        ssize_t done = ::write(out_fd, p, held);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return false;
        p += done;
        held -= static_cast<std::size_t>(done);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fusedloop <in> <out>\n");
        return 2;
    }
    int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    out_fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (in < 0 || out_fd < 0) {
        std::perror("fusedloop: open");
        return 1;
    }
    // A line across two blocks is gathered here (the generated ones are short).
    unsigned char part[8192];
    std::size_t part_len = 0;
    for (;;) {
        ssize_t got = ::read(in, in_buf, sizeof in_buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            std::perror("fusedloop: read");
            return 1;
        }
        if (got == 0)
            break;
        std::size_t pos = 0, len = static_cast<std::size_t>(got);
        while (pos < len) {
            const unsigned char* p = in_buf + pos;
            const void* lf = std::memchr(p, '\n', len - pos);
            std::size_t n = lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - p) + 1 : len - pos;
            pos += n;
            if (!lf || part_len) {
                if (part_len + n > sizeof part) {
                    std::fprintf(stderr, "fusedloop: line too long\n");
                    return 1;
                }
                std::memcpy(part + part_len, p, n);
                part_len += n;
                if (!lf)
                    continue;
                p = part;
                n = part_len;
                part_len = 0;
            }
            // Trim, then write the line with CR LF.
            std::size_t i = 0;
            while (i < n && (p[i] == ' ' || (p[i] >= '\t' && p[i] <= '\r')))
                ++i;
            p += i;
            n -= i;
            if (n == 0)
                continue;
            if (held + n + 1 > sizeof out_buf && !flush())
                return 1;
            std::memcpy(out_buf + held, p, n - 1);
            out_buf[held + n - 1] = '\r';
            out_buf[held + n] = '\n';
            held += n + 1;
        }
    }
    if (part_len) {
        if (held + part_len > sizeof out_buf && !flush())
            return 1;
        std::memcpy(out_buf + held, part, part_len); // a last line without LF, untrimmed: rare
        held += part_len;
    }
    if (!flush() || ::close(out_fd) != 0) {
        std::perror("fusedloop");
        return 1;
    }
    return 0;
}
