#pragma once

#include <QtGlobal>

// Hands the heaps' free memory back to the system. Drawing the texts of thousands of fonts frees as much as
// it allocates, in blocks of every size, and the heaps keep what was freed between the blocks still in use:
// tens of megabytes after a pass over a large list, or after a view with caches of its own closes, which no
// later pass needs all of. Costs a few milliseconds and, later, a page fault for each 4 KB taken again: for
// moments the window is at rest. Does nothing where the C library cannot (not glibc) or a sanitizer keeps
// the heap. Any thread.
namespace HeapTrim {
// Whether the heaps hold at least this much more free memory than just after it was last handed back.
bool holdsMoreFreeMemory(qsizetype bytes);
void returnFreeMemory();
} // namespace HeapTrim
