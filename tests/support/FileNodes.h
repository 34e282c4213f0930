#pragma once

// Files that are not regular files, made in a test's own folder, and the umask a test sets:
// for checking that writers refuse such targets and give new files the umask's mode.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace test_support {

struct SpecialNode {
    const char* name;                                        // for test names
    const char* kind;                                        // as an error message names it
    std::function<bool(const std::filesystem::path&)> make;  // false: cannot be made here
};

inline const std::vector<SpecialNode>& specialNodes() {
    static const std::vector<SpecialNode> nodes = {
        {"Fifo", "a FIFO", [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"Directory", "a directory",
         [](const std::filesystem::path& p) { return std::filesystem::create_directory(p); }},
        {"Socket", "a socket",
         [](const std::filesystem::path& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             p.string().copy(address.sun_path, sizeof address.sun_path - 1);
             const bool bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             return bound;
         }},
        // /dev/null's own device numbers on a node in the test's folder: no real device is at risk.
        {"CharacterDevice", "a character device",
         [](const std::filesystem::path& p) {
             struct stat null {};
             return ::geteuid() == 0 && ::stat("/dev/null", &null) == 0 &&
                    ::mknod(p.c_str(), S_IFCHR | 0666, null.st_rdev) == 0;
         }},
    };
    return nodes;
}

// Sets the umask for one test (and the programs it starts); the test runs no other threads meanwhile.
class UmaskScope {
  public:
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous_); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

  private:
    mode_t previous_;
};

}  // namespace test_support
