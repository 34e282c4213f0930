#pragma once

namespace host {

// Standard output is part of a command's result: a write to it that fails (a full disk, a reader
// gone from the pipe) makes the command fail, with the reason on stderr.

// Gives a file or pipe a buffer that holds a whole report, so that a failure shows up in a flush
// of ours, where its reason can be kept; a terminal keeps its line buffering.
void bufferStandardOutput();

// Flushes standard output, keeping the reason of its first failure.
void flushStandardOutput();

// Flushes and checks standard output once the command is over: returns `status`, or 1 (when it
// was 0) after saying on stderr why the output is incomplete.
int checkStandardOutput(int status);

}  // namespace host
