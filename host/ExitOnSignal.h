#pragma once

namespace host {

// Makes SIGINT and SIGTERM remove the temporary files of unfinished outputs and end the program
// with 128 + the signal's number, as a shell reports it. Earlier outputs stay as they were.
// For the command-line program only: a plug-in never takes over its host's signals.
void exitCleanlyOnSignals();

}  // namespace host
