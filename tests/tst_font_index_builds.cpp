#include "index/font_index.h"
#include "test_main.h"

#include <QDir>
#include <QSignalSpy>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

// Builds in the background, as the window starts them: a build superseded while it reads, on as few cores as
// a small machine has, still leaves the index of the last files asked for, and the index goes away cleanly.
class TestFontIndexBuilds : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
#ifdef Q_OS_LINUX
        // Two cores, as the smallest machines the program runs on have: the pools are sized from them.
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 2) {
            cpu_set_t two;
            CPU_ZERO(&two);
            for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
                if (CPU_ISSET(cpu, &allowed)) {
                    CPU_SET(cpu, &two);
                    ++taken;
                }
            }
            QCOMPARE(sched_setaffinity(0, sizeof two, &two), 0);
        }
#endif
        const QDir folder(QStringLiteral("/usr/share/fonts/truetype/dejavu"));
        for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
            m_files.append(folder.filePath(name));
        if (m_files.size() < 3)
            QSKIP("needs the DejaVu fonts");
    }

    void supersededBuildsLeaveTheLast_data()
    {
        QTest::addColumn<int>("builds");
        QTest::newRow("one") << 1;
        QTest::newRow("two at once") << 2;
        QTest::newRow("five at once") << 5;
    }

    void supersededBuildsLeaveTheLast()
    {
        QFETCH(int, builds);
        FontIndex index{QString()};
        QSignalSpy finished(&index, &FontIndex::finished);
        // Each build one file more than the one before; the last holds every file.
        for (int build = 0; build < builds; ++build)
            index.build(m_files.mid(0, m_files.size() - builds + build + 1));
        QTRY_VERIFY_WITH_TIMEOUT(index.isComplete(), 60000);
        QCOMPARE(finished.count(), 1);
        QStringList indexed;
        for (const FaceFacts& face : index.faces())
            indexed.append(face.file);
        QCOMPARE(indexed, m_files);
    }

    // A build still reading when its index goes away (the window closing during the first start's build).
    void indexGoesAwayDuringABuild()
    {
        auto index = std::make_unique<FontIndex>(QString());
        index->build(m_files);
        index->build(m_files.mid(1));
        index.reset();
    }

private:
    QStringList m_files;
};

GLYPHORA_TEST_MAIN(TestFontIndexBuilds)
#include "tst_font_index_builds.moc"
