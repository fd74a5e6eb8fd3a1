#include "image_memory_pool.h"

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstdlib>

// Under AddressSanitizer the pixels come from the heap, where it watches them.
#if defined(__SANITIZE_ADDRESS__)
#define GLYPHORA_POOL_ON_HEAP
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPHORA_POOL_ON_HEAP
#endif
#endif

#if defined(Q_OS_UNIX) && !defined(GLYPHORA_POOL_ON_HEAP)
#include <sys/mman.h>
#define GLYPHORA_POOL_MAPS_PAGES
#endif

// At the start of each block, before the pixels.
struct ImageMemoryPool::Block {
    ImageMemoryPool* pool;
    // The whole block, this header included.
    size_t bytes;
    // Pages of its own, else from the heap.
    bool mapped;
};

namespace {

constexpr size_t pageBytes = 4096;
// Keeps the pixels after it aligned for any vector instructions.
constexpr size_t headerBytes = 64;
// Enough sizes to choose from that the next layer nearly always finds one that fits; more would hold memory
// for few more hits.
constexpr size_t maxKeptBlocks = 128;
// No layer is larger: a card's text is cut at its picture, a few screens at most.
constexpr size_t largestImageBytes = size_t(1) << 30;

// Blocks come in sizes an eighth of an octave apart (whole pages below 64 KB), so that the memory an image
// leaves fits the next ones of about its size, at most an eighth of it unused.
size_t blockBytes(size_t bytes)
{
    size_t pages = (bytes + pageBytes - 1) / pageBytes;
    if (pages > 16) {
        const size_t step = size_t(1) << (std::bit_width(pages) - 4);
        pages = (pages + step - 1) / step * step;
    }
    return pages * pageBytes;
}

void* mapPages(size_t bytes)
{
#ifdef GLYPHORA_POOL_MAPS_PAGES
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
#else
    Q_UNUSED(bytes);
    return nullptr;
#endif
}

void unmapPages(void* memory, size_t bytes)
{
#ifdef GLYPHORA_POOL_MAPS_PAGES
    munmap(memory, bytes);
#else
    Q_UNUSED(memory);
    Q_UNUSED(bytes);
#endif
}

} // namespace

ImageMemoryPool::ImageMemoryPool(qsizetype maxKeptBytes)
    : m_maxKeptBytes(std::max<qsizetype>(0, maxKeptBytes))
{}

ImageMemoryPool::~ImageMemoryPool()
{
    unmap(m_kept);
}

ImageMemoryPool& ImageMemoryPool::shared()
{
    static ImageMemoryPool* const pool = new ImageMemoryPool(4 << 20);
    return *pool;
}

QImage ImageMemoryPool::image(QSize size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0)
        return {};
    // Scan lines are 32-bit aligned, as QImage makes its own.
    const size_t bytesPerLine = (size_t(size.width()) * size_t(depth) + 31) / 32 * 4;
    if (bytesPerLine > largestImageBytes / size_t(size.height()))
        return {};
    const size_t pixelBytes = bytesPerLine * size_t(size.height());
    Block* block = take(headerBytes + pixelBytes);
    if (!block)
        return {};
    uchar* pixels = reinterpret_cast<uchar*>(block) + headerBytes;
    QImage image(pixels, size.width(), size.height(), qsizetype(bytesPerLine), format,
                 &ImageMemoryPool::release, block);
    if (image.isNull())
        release(block);
    return image;
}

ImageMemoryPool::Block* ImageMemoryPool::take(size_t bytes)
{
    const size_t wanted = blockBytes(bytes);
    {
        const std::lock_guard lock(m_mutex);
        // The smallest kept block that fits, unless it is more than twice the size: the layers of one font
        // and the next differ by half their size and more, and a fresh block costs a page fault each 4 KB.
        // Of equal ones, the one dropped last, whose pages are the likeliest still to be in the caches.
        Block* best = nullptr;
        size_t bestAt = 0;
        for (size_t at = m_kept.size(); at-- > 0;) {
            const size_t has = m_kept[at]->bytes;
            if (has >= wanted && has <= 2 * wanted && (!best || has < best->bytes)) {
                best = m_kept[at];
                bestAt = at;
            }
        }
        if (best) {
            Block* block = best;
            m_kept.erase(m_kept.begin() + qsizetype(bestAt));
            m_keptBytes -= qsizetype(block->bytes);
            m_usedBytes += qsizetype(block->bytes);
            return block;
        }
    }
    // The heap serves too when the system gives no more mappings (there is a limit on their number).
    void* memory = mapPages(wanted);
    const bool mapped = memory != nullptr;
    if (!mapped)
        memory = std::malloc(wanted);
    if (!memory)
        return nullptr;
    auto* block = static_cast<Block*>(memory);
    block->pool = this;
    block->bytes = wanted;
    block->mapped = mapped;
    const std::lock_guard lock(m_mutex);
    m_usedBytes += qsizetype(wanted);
    return block;
}

void ImageMemoryPool::release(void* memory)
{
    auto* block = static_cast<Block*>(memory);
    block->pool->keep(block);
}

void ImageMemoryPool::keep(Block* block)
{
    std::vector<Block*> dropped;
    {
        const std::lock_guard lock(m_mutex);
        m_usedBytes -= qsizetype(block->bytes);
        // One image larger than all that is kept (an export's) does not push the rest out.
        if (qsizetype(block->bytes) > m_maxKeptBytes) {
            dropped.push_back(block);
        } else {
            m_kept.push_back(block);
            m_keptBytes += qsizetype(block->bytes);
            dropped = trimLocked();
        }
    }
    // Handing pages back takes a system call each; the lock is not held meanwhile.
    unmap(dropped);
}

void ImageMemoryPool::setMaxKeptBytes(qsizetype bytes)
{
    std::vector<Block*> dropped;
    {
        const std::lock_guard lock(m_mutex);
        m_maxKeptBytes = std::max<qsizetype>(0, bytes);
        dropped = trimLocked();
    }
    unmap(dropped);
}

void ImageMemoryPool::releaseKept()
{
    std::vector<Block*> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_kept);
        m_keptBytes = 0;
    }
    unmap(dropped);
}

std::vector<ImageMemoryPool::Block*> ImageMemoryPool::trimLocked()
{
    std::vector<Block*> dropped;
    auto kept = m_kept.begin();
    for (; kept != m_kept.end() &&
           (m_keptBytes > m_maxKeptBytes || size_t(m_kept.end() - kept) > maxKeptBlocks);
         ++kept) {
        m_keptBytes -= qsizetype((*kept)->bytes);
        dropped.push_back(*kept);
    }
    m_kept.erase(m_kept.begin(), kept);
    return dropped;
}

void ImageMemoryPool::unmap(const std::vector<Block*>& blocks)
{
    for (Block* block : blocks) {
        if (block->mapped)
            unmapPages(block, block->bytes);
        else
            std::free(block);
    }
}

qsizetype ImageMemoryPool::maxKeptBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_maxKeptBytes;
}

qsizetype ImageMemoryPool::keptBlocks() const
{
    std::lock_guard lock(m_mutex);
    return qsizetype(m_kept.size());
}

qsizetype ImageMemoryPool::keptBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_keptBytes;
}

qsizetype ImageMemoryPool::usedBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_usedBytes;
}
