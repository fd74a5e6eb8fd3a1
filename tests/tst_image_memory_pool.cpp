/*
 * Checks that images drawn from a pool behave like ordinary QImages while their memory is counted,
 * reused and bounded. Tests build pools of their own with a budget in bytes, take images from
 * them, drop the images and then read the pool's counters. Bytes count as used while an image
 * lives and may count as kept once its last copy is gone, so the inner scopes and clear() calls
 * decide what a counter shows. Reuse is recognised by comparing pixel addresses.
 */
#include "test_main.h"
#include "text/image_memory_pool.h"

#include <QRandomGenerator>

#include <climits>
#include <thread>
#include <vector>

namespace {
// Builds the expected image in QImage's own memory, so a comparison with it does not depend on the
// pool.
QImage filled(QSize size, QImage::Format format, Qt::GlobalColor color, qreal devicePixelRatio)
{
    QImage image(size, format);
    image.fill(color);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
} // namespace

class TestImageMemoryPool : public QObject {
    Q_OBJECT

private slots:
    void imagesHoldWhatIsDrawnInThem_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("one ARGB pixel") << QImage::Format_ARGB32_Premultiplied << QSize(1, 1);
        QTest::newRow("a layer") << QImage::Format_ARGB32_Premultiplied << QSize(333, 77);
        QTest::newRow("a wide line") << QImage::Format_RGB32 << QSize(4000, 3);
        // Lines of 3 bytes padded to 4, as QImage pads its own.
        QTest::newRow("odd alpha lines") << QImage::Format_Alpha8 << QSize(3, 50);
    }

    void imagesHoldWhatIsDrawnInThem()
    {
        QFETCH(QImage::Format, format);
        QFETCH(QSize, size);
        ImageMemoryPool pool(1 << 20);
        {
            QImage image = pool.image(size, format);
            QCOMPARE(image.size(), size);
            QCOMPARE(image.format(), format);
            QCOMPARE(image.bytesPerLine(), QImage(size, format).bytesPerLine());
            // At least, not equal: a block may be larger than its pixels, as the 10 by 10 images
            // further down show, with 4096 bytes for 400 of pixels.
            QVERIFY(pool.usedBytes() >= image.sizeInBytes());
            image.fill(Qt::red);
            // Set before the copy is made, so both images must carry the ratio; QCOMPARE on images
            // checks it as well as the pixels.
            image.setDevicePixelRatio(2);
            const QImage copy = image;
            // Writing to one of two copies parts them, and leaves the other as it was.
            image.fill(Qt::blue);
            QCOMPARE(copy, filled(size, format, Qt::red, 2));
            QCOMPARE(image, filled(size, format, Qt::blue, 2));
        }
        QCOMPARE(pool.usedBytes(), 0);
    }

    void droppedMemoryServesTheNextImageOfAboutItsSize()
    {
        ImageMemoryPool pool(1 << 20);
        const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        // Kept for its address alone and never read through, since the image it came from is gone
        // by then.
        const uchar* first = nullptr;
        {
            const QImage image = pool.image(QSize(200, 100), format);
            first = image.constBits();
        }
        QVERIFY(pool.keptBytes() >= 200 * 100 * 4);
        // As large or somewhat smaller fits the block as well.
        for (const QSize size : {QSize(200, 100), QSize(195, 100), QSize(160, 100)}) {
            // The image dies at the end of each pass, which returns the block for the next size.
            // 160 by 100 needs 64000 of the block's 80000 or more bytes.
            const QImage image = pool.image(size, format);
            QCOMPARE(image.constBits(), first);
            QCOMPARE(pool.keptBytes(), 0);
        }
        // Far smaller takes fresh memory, and the block stays for its own size.
        {
            const QImage small = pool.image(QSize(40, 20), format);
            QVERIFY(small.constBits() != first);
            // 3200 and 320000 bytes against a block for 80000. Both images are still alive when
            // the middle size is asked for, so neither can supply its memory.
            const QImage large = pool.image(QSize(400, 200), format);
            QVERIFY(large.constBits() != first);
            QCOMPARE(pool.image(QSize(200, 100), format).constBits(), first);
        }
        QCOMPARE(pool.usedBytes(), 0);
    }

    void keptMemoryStaysWithinItsBudget()
    {
        const qsizetype budget = 300 * 1024;
        ImageMemoryPool pool(budget);
        const QSize size(100, 100); // 40 KB
        std::vector<QImage> images;
        for (int i = 0; i < 12; ++i)
            images.push_back(pool.image(size, QImage::Format_RGB32));
        const uchar* newest = images.back().constBits();
        images.clear();
        // Pixels take 40000 bytes an image, so seven fit in 307200 and an eighth does not. Six
        // would fall below the lower bound of 256000.
        QVERIFY(pool.keptBytes() > budget - 50 * 1024);
        QVERIFY(pool.keptBytes() <= budget);
        // The memory dropped last is the one kept.
        QCOMPARE(pool.image(size, QImage::Format_RGB32).constBits(), newest);

        // An image larger than the budget is handed back at once, and the rest stays.
        const qsizetype kept = pool.keptBytes();
        pool.image(QSize(1000, 1000), QImage::Format_RGB32);
        QCOMPARE(pool.keptBytes(), kept);

        // Past a hundred and some blocks, a choice of more sizes is not worth their memory.
        images.clear();
        // 200 blocks of 4096 bytes come to 819200, far below 16 MiB, so the limit that shows here
        // is the number of blocks, not the bytes.
        pool.setMaxKeptBytes(16 << 20);
        for (int i = 0; i < 200; ++i)
            images.push_back(pool.image(QSize(10, 10), QImage::Format_RGB32));
        images.clear();
        QCOMPARE(pool.keptBytes(), 128 * 4096);
        QCOMPARE(pool.keptBlocks(), 128);

        // At rest everything kept goes back; the budget stays for the next images.
        pool.releaseKept();
        QCOMPARE(pool.keptBytes(), 0);
        QCOMPARE(pool.keptBlocks(), 0);
        images.push_back(pool.image(size, QImage::Format_RGB32));
        images.clear();
        QVERIFY(pool.keptBytes() > 0);

        // Lowering the budget must free what is already kept, not just affect later drops.
        pool.setMaxKeptBytes(0);
        QCOMPARE(pool.keptBytes(), 0);
        pool.image(size, QImage::Format_RGB32);
        QCOMPARE(pool.keptBytes(), 0);
        QCOMPARE(pool.usedBytes(), 0);
    }

    // Layers are drawn on the workers and dropped by the view, or the other way round.
    void imagesMadeAndDroppedOnAnyThread()
    {
        ImageMemoryPool pool(2 << 20);
        // Sized up front, so the maker assigns to existing elements and the vector never
        // reallocates while it runs.
        std::vector<QImage> handedOver(400);
        std::thread maker([&] {
            for (QImage& image : handedOver) {
                image =
                    pool.image(QSize(QRandomGenerator::global()->bounded(1, 300), 40), QImage::Format_RGB32);
                image.fill(Qt::green);
            }
        });
        std::vector<std::thread> others;
        for (int t = 0; t < 3; ++t) {
            others.emplace_back([&pool] {
                for (int i = 0; i < 400; ++i) {
                    QImage image = pool.image(QSize(QRandomGenerator::global()->bounded(1, 300), 40),
                                              QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::transparent);
                }
            });
        }
        // The maker must finish before the dropper touches the same vector. The other threads may
        // still be drawing, so drops can overlap with new requests.
        maker.join();
        std::thread dropper([&] { handedOver.clear(); });
        dropper.join();
        for (std::thread& other : others)
            other.join();
        QCOMPARE(pool.usedBytes(), 0);
        QVERIFY(pool.keptBytes() <= 2 << 20);
    }

    void emptyOrAbsurdSizesGiveNullImages_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("empty") << QSize(0, 10);
        QTest::newRow("negative") << QSize(-1, 5);
        QTest::newRow("tens of gigabytes") << QSize(100000, 100000);
        // Four bytes a pixel makes a line of about 8.6 billion bytes, more than an int holds.
        QTest::newRow("overflowing a line") << QSize(INT_MAX, 2);
    }

    void emptyOrAbsurdSizesGiveNullImages()
    {
        QFETCH(QSize, size);
        ImageMemoryPool pool(1 << 20);
        QVERIFY(pool.image(size, QImage::Format_ARGB32_Premultiplied).isNull());
        // A refused request must leave nothing counted as used.
        QCOMPARE(pool.usedBytes(), 0);
    }
};

GLYPHORA_TEST_MAIN(TestImageMemoryPool)
#include "tst_image_memory_pool.moc"
