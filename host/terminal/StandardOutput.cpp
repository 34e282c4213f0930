#include "host/terminal/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>

namespace velmora::host {

namespace {

constexpr size_t kBufferBytes = 1 << 16;

std::atomic<int> firstError{0};
bool outputMissing = false;  // started without a standard output; its stand-in is /dev/full

}  // namespace

void reserveStandardDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // A missing standard output fails every write, as it would have; a program that prints
        // nothing still succeeds. The lowest free descriptor is the missing one.
        const char* stand = fd == STDIN_FILENO ? "/dev/null" : fd == STDOUT_FILENO ? "/dev/full" : "/dev/null";
        const int opened = ::open(stand, fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
        if (fd == STDOUT_FILENO) outputMissing = true;
    }
}

void bufferStandardOutput() {
    // glibc sizes a buffer it allocates itself by the file, whatever size is asked for.
    static char buffer[kBufferBytes];
    if (!::isatty(STDOUT_FILENO)) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

void flushStandardOutput() {
    // std::cout shares stdout's buffer: flushed through stdio first, so that errno is ours to read.
    errno = 0;
    if (std::fflush(stdout) != 0) {
        int none = 0;
        firstError.compare_exchange_strong(none, errno != 0 ? errno : EIO);
    }
    std::cout.flush();
}

int checkStandardOutput(int status) {
    flushStandardOutput();
    if (!std::ferror(stdout) && !std::cout.bad() && firstError.load() == 0) return status;
    if (const int error = outputMissing ? EBADF : firstError.load(); error != 0)
        std::fprintf(stderr, "velmora: cannot write to standard output (%s); what it shows is incomplete\n",
                     std::strerror(error));
    else
        std::fprintf(stderr, "velmora: cannot write to standard output; what it shows is incomplete\n");
    return status != 0 ? status : 1;
}

}  // namespace velmora::host
