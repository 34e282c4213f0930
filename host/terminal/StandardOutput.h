#pragma once

namespace velmora::host {

// Standard output is part of a command's result: a write to it that fails (a full disk, a reader
// gone from the pipe) makes the command fail, with the reason on stderr.

// Opens a stand-in on any of descriptors 0, 1 and 2 the program was started without, so that
// no file it opens takes their place (a report printed into an output being written). Writing
// to a missing standard output fails, as it would have.
void reserveStandardDescriptors();

// Gives a file or pipe a buffer that holds a whole report, so that a failure shows up in a flush
// of ours, where its reason can be kept; a terminal keeps its line buffering.
void bufferStandardOutput();

// Flushes standard output, keeping the reason of its first failure.
void flushStandardOutput();

// Flushes and checks standard output once the command is over: returns `status`, or 1 (when it
// was 0) after saying on stderr why the output is incomplete.
int checkStandardOutput(int status);

}  // namespace velmora::host
