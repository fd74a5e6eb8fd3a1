#pragma once

// Hands memory freed by the caches back to the system. glibc keeps freed memory for later allocations and
// grows its trim thresholds after each large free, so without this a process that once held many card
// images and font faces stays at that size after its caches have dropped them. Does nothing elsewhere.
namespace HeapRelease {
// Once, before the first window: large blocks (a card's image, a font's tables) come from their own pages
// and go back as soon as they are freed, whatever sizes were freed before.
void configure();
// After the caches dropped a lot at once: returns the free pages of every thread's heap.
void releaseFreePages();
} // namespace HeapRelease
