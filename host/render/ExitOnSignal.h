#pragma once

#include <vector>

namespace velmora::host {

// The signals that ask a program to end, as opposed to those of a fault: SIGHUP (its terminal
// closed), SIGINT, SIGQUIT, SIGTERM, the timers', the user signals and the real-time ones.
const std::vector<int>& stopSignals();

// Those of stopSignals() that end this program now, by their default action or through
// exitCleanlyOnSignals(): not one it was started ignoring, nor one another part of the process
// (a profiler, a sanitizer) handles.
std::vector<int> handledStopSignals();

// Makes every signal that would end the program remove the temporary files of unfinished
// outputs first. A stop signal ends it with 128 + the signal's number, as a shell reports it; a
// fault (SIGSEGV, SIGABRT, ...) still ends it as that signal. SIGPIPE and SIGXFSZ are ignored,
// so that a closed pipe or a file-size limit comes back as a failed write. Earlier outputs stay
// as they were. Only signals whose action is still the default are taken over: one the program
// was started ignoring (nohup, a background job) stays so, and a sanitizer keeps its own.
// For the command-line program only: a plug-in never takes over its host's signals.
void exitCleanlyOnSignals();

}  // namespace velmora::host
