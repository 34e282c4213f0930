/*
 * Sets up signal handling so that a program ended by a signal first removes its pending temporary
 * files. Only signals still at their default action are changed, so an inherited ignore or another
 * handler stays in force. handledStopSignals() also recognises the handler installed here, so it
 * gives the same answer before and after exitCleanlyOnSignals().
 */
#include "host/render/ExitOnSignal.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/PendingFiles.h"

namespace velmora::host {

namespace {

void removeTempFilesAndExit(int signal) {
    zam::platform::removePendingFiles();
    // _exit runs no exit handlers or static destructors, which could deadlock inside a signal
    // handler. The status follows the shell convention: SIGINT, 2, gives 130.
    _exit(128 + signal);
}

// Runs with the signal's own action restored (SA_RESETHAND), so raising it again ends the
// program as the fault would have.
void removeTempFilesAndCrash(int signal) {
    zam::platform::removePendingFiles();
    raise(signal);
}

bool hasItsDefaultAction(int signal) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    // The flag is tested first because sa_handler holds a meaningful value only without
    // SA_SIGINFO.
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
}

}  // namespace

const std::vector<int>& stopSignals() {
    static const std::vector<int> signals = [] {
        std::vector<int> list{SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGALRM, SIGUSR1,  SIGUSR2,
                              SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
        // The real-time range is read at run time, since the C library reserves some of these
        // signals and SIGRTMIN need not be a constant.
        for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) list.push_back(s);
        return list;
    }();
    return signals;
}

std::vector<int> handledStopSignals() {
    std::vector<int> handled;
    for (const int signal : stopSignals()) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if ((current.sa_flags & SA_SIGINFO) == 0 &&
            (current.sa_handler == SIG_DFL || current.sa_handler == removeTempFilesAndExit))
            handled.push_back(signal);
    }
    return handled;
}

void exitCleanlyOnSignals() {
    for (const int signal : stopSignals()) {
        if (!hasItsDefaultAction(signal)) continue;
        struct sigaction action {};
        action.sa_handler = removeTempFilesAndExit;
        // Blocks other signals while the handler runs, so a SIGTERM arriving during a SIGINT
        // cannot interrupt the removal.
        sigfillset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS}) {
        if (!hasItsDefaultAction(signal)) continue;
        struct sigaction action {};
        action.sa_handler = removeTempFilesAndCrash;
        // Without SA_NODEFER the signal raised again in the handler would stay blocked until the
        // handler returned.
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &action, nullptr);
    }
    // With these ignored, a write to a closed pipe or beyond the file size limit fails with EPIPE
    // or EFBIG, which the writing code can report, and the process lives on.
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        if (!hasItsDefaultAction(signal)) continue;
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace velmora::host
