#pragma once

#include "tests/support/recording_seams.h"

// What the benchmarks measure and check in their child processes.

// A field of /proc/self/status in KiB ("VmRSS:" now, "VmHWM:" the peak so far); 0 if unknown.
long StatusKiB(const char *field);

// Ends the benchmark when the program showed a message or ended: a measured run must not.
void FailOnMessages(const seam::RecordingBackend &recorder, const char *when);
