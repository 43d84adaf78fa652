#pragma once

// Work that has to be done however the process ends: a terminal to give back its settings, a
// temporary file to remove.
using SignalCleanup = void (*)();

// Runs `cleanup` when a catchable signal ends the process (SIGINT, SIGTERM, SIGHUP, SIGPIPE,
// SIGUSR1, SIGALRM, SIGSEGV, the real-time signals, ...), and then lets the signal end it as it
// would have. While at least one cleanup is registered, every such signal whose action is the
// default one has a handler: a signal that is ignored stays ignored, and one that has another
// handler keeps it. Cleanups run in the reverse order of their registration, each once.
// Returns a handle for removeFatalSignalCleanup, or -1 when all places are taken.
// REQUIRES: cleanup is async-signal-safe.
int addFatalSignalCleanup(SignalCleanup cleanup);

// Takes a cleanup back; with the last one gone, the signals get their default action again.
void removeFatalSignalCleanup(int handle);
