// SPDX-License-Identifier: MIT
#pragma once
// Trace: a short record of what the game met from its surroundings, for whoever has to find
// out why one run in hundreds went wrong. Only when the environment variable KPB_TRACE names a
// file: each event is then appended to it as one line, the time of day in UTC to the
// millisecond, the thread's id (the game's own thread has the process's id), and the event,
// for instance
//   03:14:15.926 4242 grab keyboard: already grabbed
// The events: signals as their handlers see them, stops and continues, each grab tried and its
// result, the focus, the display's modes, the sound device, and the steps of shutdown.
// Without the variable every call does nothing.
//
// The file is opened once, before anything else starts, and each line goes out in one write()
// of a line built on the stack: no allocation, nothing read, safe in a signal handler and from
// any thread (an append of one write is whole in the file), and the line is in the file even
// if the process dies the next moment. No globals outside this module (its descriptor is its
// own).

#include <cstdint>

// The variable that names the trace file.
constexpr const char *TRACE_VARIABLE = "KPB_TRACE";

// The program's first step after its descriptors are safe: the trace file opened for
// appending, when `environment` (the process's, as the preinit entry gets it) names one.
// Called once by the preinit entry (first_steps.cpp); the tests never open one.
void open_trace(char **environment);
// One event, with a detail or a number after a colon. Called by the platform's modules where
// the event happens, and by shutdown between its steps.
void trace(const char *event);
void trace(const char *event, const char *detail);
void trace(const char *event, int64_t number);
