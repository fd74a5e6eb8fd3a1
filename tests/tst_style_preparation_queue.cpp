/*
 * Tests a queue that prepares font styles on pool threads and hands them back in batches through
 * its prepared signal. Preparer takes the place of the real work and holds it at a gate, so a test
 * can look at the waiting list while a batch is in flight and then let it run. The results arrive
 * through the event loop of the test's thread, which is why the tests wait with the QTRY macros
 * before they compare.
 */
#include "core/style_preparation_queue.h"
#include "test_main.h"

#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace {

using Results = QList<StylePreparationQueue::Result>;

// Prepares every file it is given, in the order asked, once the test lets it.
struct Preparer {
    // Guards paths, which the pool thread fills and a test may read.
    QMutex mutex;
    QStringList paths;
    // Starts empty, so nothing is prepared until a test releases it.
    QSemaphore go;

    // The returned function keeps a pointer to this Preparer, which therefore has to outlive any
    // work still running.
    StylePreparationQueue::Preparer function()
    {
        return [this](const QString& path, QString*) {
            // Taking the permit and giving it back makes this a gate: a single release by the test
            // lets every file through. Without the second call, the next file would block for
            // ever.
            go.acquire();
            go.release();
            QMutexLocker lock(&mutex);
            paths.append(path);
            TextStyle style;
            // Carries the path into the result, so a test can match each style to its family.
            style.filePath = path;
            return std::optional<TextStyle>(style);
        };
    }
};

// Numbers are padded to three digits, F000 to F299 for 300, so alphabetical and numerical order
// agree.
QStringList families(int count, const QString& stem = QStringLiteral("F"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << stem + QString::number(i).rightJustified(3, QLatin1Char('0'));
    return list;
}

// The paths, such as "/fonts/F000", are mere labels; Preparer never opens them.
QHash<QString, QString> filesOf(const QStringList& families)
{
    QHash<QString, QString> files;
    for (const QString& family : families)
        files.insert(family, QStringLiteral("/fonts/") + family);
    return files;
}

} // namespace

class TestStylePreparationQueue : public QObject {
    Q_OBJECT
private slots:
    void batchesArriveInOrderOnTheOwnersThread()
    {
        Preparer preparer;
        // The gate is opened beforehand, as this test does not look at the queue halfway.
        preparer.go.release();
        StylePreparationQueue queue(preparer.function());
        const QStringList all = families(300);
        queue.addFiles(filesOf(all));
        QList<int> sizes;
        QStringList delivered;
        connect(&queue, &StylePreparationQueue::prepared, this, [&](const Results& results) {
            // A failed check in here leaves only the lambda, not the test.
            QCOMPARE(QThread::currentThread(), thread());
            sizes.append(int(results.size()));
            for (const auto& result : results) {
                QVERIFY(result.style);
                QCOMPARE(result.style->filePath, QStringLiteral("/fonts/") + result.family);
                delivered.append(result.family);
            }
        });
        queue.setWaiting(all, true);
        // Already busy when setWaiting returns, before any event is processed.
        QVERIFY(queue.isBusy());
        QTRY_VERIFY(!queue.isBusy());
        // A small batch first, for the first screenful; then large ones.
        QCOMPARE(sizes, (QList<int>{StylePreparationQueue::firstBatchSize, StylePreparationQueue::batchSize,
                                    300 - StylePreparationQueue::firstBatchSize -
                                        StylePreparationQueue::batchSize}));
        QCOMPARE(delivered, all);
    }

    // The families on screen come back in a batch of their own: their cards do not wait for the families
    // around them.
    void familiesOnScreenMakeTheirOwnBatch_data()
    {
        QTest::addColumn<bool>("quickStart");
        QTest::addColumn<int>("onScreen");
        QTest::addColumn<QList<int>>("sizes");
        const int first = StylePreparationQueue::firstBatchSize;
        const int large = StylePreparationQueue::batchSize;
        // Without a quick start, the five on screen form the first batch and a full-sized one
        // follows.
        QTest::newRow("a few on screen") << false << 5 << QList<int>{5, large, 300 - 5 - large};
        // A quick start limits the first batch even when more are on screen. The remaining eight
        // on screen still get a batch of their own before the large ones begin.
        QTest::newRow("more on screen than a first batch")
            << true << first + 8 << QList<int>{first, 8, large, 300 - first - 8 - large};
        QTest::newRow("none known") << false << 0 << QList<int>{large, 300 - large};
    }

    void familiesOnScreenMakeTheirOwnBatch()
    {
        QFETCH(bool, quickStart);
        QFETCH(int, onScreen);
        QFETCH(QList<int>, sizes);
        Preparer preparer;
        preparer.go.release();
        StylePreparationQueue queue(preparer.function());
        const QStringList all = families(300);
        queue.addFiles(filesOf(all));
        QList<int> delivered;
        connect(&queue, &StylePreparationQueue::prepared, this,
                [&](const Results& results) { delivered.append(int(results.size())); });
        queue.setWaiting(all, quickStart, onScreen);
        QTRY_VERIFY(!queue.isBusy());
        QCOMPARE(delivered, sizes);
    }

    // The cards on screen go first; a family whose batch is being prepared is neither moved nor queued
    // again when the list is given anew.
    void visibleFirstAndInFlightNotAgain()
    {
        Preparer preparer;
        // A failing check returns early; without this the gate would stay shut and the pool thread
        // would wait for ever.
        const auto letGo = qScopeGuard([&] { preparer.go.release(); });
        StylePreparationQueue queue(preparer.function());
        const int first = StylePreparationQueue::firstBatchSize;
        // One first batch goes into flight and exactly eight families are left waiting.
        const QStringList all = families(first + 8);
        queue.addFiles(filesOf(all + QStringList{"New"}));
        QStringList delivered;
        connect(&queue, &StylePreparationQueue::prepared, this, [&](const Results& results) {
            for (const auto& result : results)
                delivered.append(result.family);
        });
        queue.setWaiting(all, true);
        // The first batch leaves the waiting list at once, although the gate still holds it.
        QCOMPARE(queue.waiting(), all.mid(first));

        // The last and the fourth waiting come first; one in flight and one unknown are left alone.
        queue.prioritize({all[first + 7], all[first - 1], all[first + 3], "Unknown"});
        // With the waiting families numbered 0 to 7, the order becomes 7, 3, 0, 1, 2, 4, 5, 6: the
        // named ones in the order asked, the others as before.
        QCOMPARE(queue.waiting(),
                 QStringList({all[first + 7], all[first + 3]}) + all.mid(first, 3) + all.mid(first + 4, 3));
        // The new list replaces the old one, so the six waiting families it leaves out are
        // dropped. all[1] is in flight and is not queued a second time.
        queue.setWaiting(QStringList{all[first + 7], all[1], "New", all[first]}, false);
        QCOMPARE(queue.waiting(), (QStringList{all[first + 7], "New", all[first]}));

        preparer.go.release();
        QTRY_VERIFY(!queue.isBusy());
        // The batch in flight is delivered in full, even the families that the second list no
        // longer names.
        const QStringList expected = all.mid(0, first) + QStringList{all[first + 7], "New", all[first]};
        QCOMPARE(delivered, expected);
        QMutexLocker lock(&preparer.mutex);
        // Each family was prepared once: the first batch and the three that waited.
        QCOMPARE(preparer.paths.size(), StylePreparationQueue::firstBatchSize + 3);
    }

    void familyWithoutAFileFails()
    {
        Preparer preparer;
        preparer.go.release();
        StylePreparationQueue queue(preparer.function());
        Results results;
        connect(&queue, &StylePreparationQueue::prepared, this,
                [&](const Results& given) { results = given; });
        // No files were added, so the family is unknown to the queue. It must still come back, as
        // a result with an error and no style.
        queue.setWaiting({"Nowhere"}, true);
        QTRY_COMPARE(results.size(), 1);
        QVERIFY(!results.at(0).style);
        QCOMPARE(results.at(0).error, QStringLiteral("No font file"));
        QVERIFY(preparer.paths.isEmpty());
    }

    void resultsForAQueueGoneAreDropped()
    {
        Preparer preparer;
        auto queue = std::make_unique<StylePreparationQueue>(preparer.function());
        queue->addFiles(filesOf({"A"}));
        int delivered = 0;
        connect(queue.get(), &StylePreparationQueue::prepared, this, [&] { ++delivered; });
        queue->setWaiting({"A"}, true);
        // The gate is still shut, so destroying the queue must not wait for the work: the release
        // comes only on the next line.
        queue.reset();
        preparer.go.release();
        // The work has to be finished before events are processed; otherwise a late result could
        // arrive after the check and go unnoticed.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 0);
    }
};

GLYPHORA_TEST_MAIN(TestStylePreparationQueue)
#include "tst_style_preparation_queue.moc"
