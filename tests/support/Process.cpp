#include "tests/support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_support {

namespace fs = std::filesystem;

namespace {

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The test's environment without the names to unset, with `extra` replacing same-named entries.
std::vector<std::string> environment(const RunOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = nameOf(entry);
        const auto named = [&](const std::string& x) { return nameOf(x) == name; };
        if (std::none_of(options.unset.begin(), options.unset.end(), named) &&
            std::none_of(options.env.begin(), options.env.end(), named))
            env.push_back(entry);
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

#ifdef VELMORA_TARGET_EMULATOR
// The ELF machine field of a program file, or 0 for anything else (a script, a missing file).
int elfMachine(const std::string& path) {
    static constexpr unsigned char kMagic[4] = {0x7f, 'E', 'L', 'F'};
    unsigned char header[20] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(header), sizeof header) || std::memcmp(header, kMagic, 4) != 0) return 0;
    return header[18] | header[19] << 8;
}
#endif

}  // namespace

// In a cross build the tests run under an emulator, and so must the programs of the build they
// start (the kernel cannot run them): those of this test's own machine go through it; the
// host's tools run as they are.
std::vector<std::string> commandLine(const std::vector<std::string>& argv) {
#ifdef VELMORA_TARGET_EMULATOR
    if (elfMachine(argv[0]) != 0 && elfMachine(argv[0]) == elfMachine("/proc/self/exe")) {
        std::vector<std::string> emulated{VELMORA_TARGET_EMULATOR};
        emulated.insert(emulated.end(), argv.begin(), argv.end());
        return emulated;
    }
#endif
    return argv;
}

StartedProgram start(const std::vector<std::string>& argvIn, const RunOptions& options) {
    // Output goes to files of a folder of its own, so the test's folders stay as the program left them.
    auto capture = std::make_shared<TempDir>();
    const std::string in = *capture / "stdin", out = *capture / "stdout", err = *capture / "stderr";
    writeBytes(in, options.stdinText);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    const std::string& stdoutFile = options.stdoutFile.empty() ? out : options.stdoutFile;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argv = commandLine(argvIn), env = environment(options);
    auto argp = pointers(argv), envp = pointers(env);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
    return StartedProgram{pid, capture, options.seconds};
}

RunResult finish(const StartedProgram& program) {
    RunResult r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(program.seconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(program.pid, &status, WNOHANG);
        if (done == program.pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            r.timedOut = true;
            kill(program.pid, SIGKILL);
            waitpid(program.pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A crash shows as a negative signal number, never as a plain exit code.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.out = readBytes(*program.capture / "stdout");
    r.err = readBytes(*program.capture / "stderr");
    return r;
}

RunResult run(const std::vector<std::string>& argv, const RunOptions& options) { return finish(start(argv, options)); }

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken the write permission away to provoke a failure.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string lastLine(const std::string& text) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

}  // namespace test_support
