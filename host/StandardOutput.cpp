#include "host/StandardOutput.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace host {

namespace {

constexpr size_t kBufferBytes = 1 << 16;

std::atomic<int> firstError{0};

}  // namespace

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
    if (const int error = firstError.load(); error != 0)
        std::fprintf(stderr, "velmora: cannot write to standard output (%s); what it shows is incomplete\n",
                     std::strerror(error));
    else
        std::fprintf(stderr, "velmora: cannot write to standard output; what it shows is incomplete\n");
    return status != 0 ? status : 1;
}

}  // namespace host
