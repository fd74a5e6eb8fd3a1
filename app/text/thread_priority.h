#pragma once

// Background threads that must leave the processor to the window's thread whenever it has a frame to draw.
// Qt's thread priorities do nothing for ordinary threads on Linux, where a thread's nice value is its own.
namespace ThreadPriority {
// The calling thread gives way to threads of normal priority; higher niceness gives way more. Elsewhere the
// thread's start priority (QThread::LowPriority) does that job and this does nothing.
void lowerCurrent(int niceness);
} // namespace ThreadPriority
