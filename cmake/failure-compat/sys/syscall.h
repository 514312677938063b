#pragma once
// For the Windows build only, while shell/src/failure.cpp still asks Linux for the thread id
// (its thread name moves to shell/src/posix/): Win32's thread id stands in for gettid.
#include <windows.h>

#define SYS_gettid 0
inline long syscall(long) { return static_cast<long>(GetCurrentThreadId()); }
