#pragma once

#include <QImage>
#include <QSize>

#include <mutex>
#include <vector>

// Pixel memory for images that come and go by the thousand in sizes that all differ (the cards' text
// layers, one for each text of each font scrolled past, and the cards' pictures while their size changes).
// Made by the heap, they leave holes of their sizes in the heap of the thread that drew them, which no later
// layer quite fits, and the process grows with every pass over the list. Here each image has pages of its own
// (where the system has pages to map), handed back whole when it is dropped, except that the pages of the
// images dropped last are kept for the next ones of about their size: fresh pages cost a page fault each 4
// KB. Any thread.
class ImageMemoryPool final {
public:
    explicit ImageMemoryPool(qsizetype maxKeptBytes = 0);
    ~ImageMemoryPool();
    ImageMemoryPool(const ImageMemoryPool&) = delete;
    ImageMemoryPool& operator=(const ImageMemoryPool&) = delete;

    // The pool the text layers and the cards' passing pictures are drawn in. Never destroyed: an image
    // dropped late in the exit still hands its memory back to it.
    static ImageMemoryPool& shared();

    // An image of this size and format whose pixels are not set; null when the size is empty or too large.
    // The pool must outlive it.
    QImage image(QSize size, QImage::Format format);

    // How much memory of dropped images is kept for the next ones (in at most 128 blocks); the oldest goes
    // first when it is more.
    void setMaxKeptBytes(qsizetype bytes);
    qsizetype maxKeptBytes() const;
    // Hands back the memory kept for the next images at once: the window is at rest, and they may be long in
    // coming. The budget stays.
    void releaseKept();
    qsizetype keptBytes() const;
    qsizetype keptBlocks() const;
    // The memory of the images alive now, as the pool gave it (rounded up to its blocks).
    qsizetype usedBytes() const;

private:
    struct Block;
    static void release(void* block);
    Block* take(size_t bytes);
    void keep(Block* block);
    // The oldest kept blocks past the budget, taken out of the pool; m_mutex held.
    std::vector<Block*> trimLocked();
    static void unmap(const std::vector<Block*>& blocks);

    mutable std::mutex m_mutex;
    // Oldest first.
    std::vector<Block*> m_kept;
    qsizetype m_keptBytes = 0;
    qsizetype m_maxKeptBytes = 0;
    qsizetype m_usedBytes = 0;
};
