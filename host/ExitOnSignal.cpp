#include "host/ExitOnSignal.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/PendingFiles.h"

namespace host {

namespace {

void removeTempFilesAndExit(int signal) {
    zam::platform::removePendingFiles();
    _exit(128 + signal);
}

}  // namespace

void exitCleanlyOnSignals() {
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        // A shell starts background jobs with SIGINT ignored; they stay deaf to it.
        if (previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeTempFilesAndExit;
        sigfillset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace host
