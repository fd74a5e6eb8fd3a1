#include "core/font_manager.h"
#include "test_main.h"

#include <fcntl.h>
#include <unistd.h>

// The folder scan over a crowded folder: 100,000 entries that are not fonts around 1,000 that are.
// Every reload, category change and sort change scans again, so this is the cost of each.
class BenchFontScan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QByteArray base = QFile::encodeName(m_dir.path()) + '/';
        for (int i = 0; i < 101000; ++i) {
            const QByteArray name =
                QString::asprintf(i < 100000 ? "note-%06d.txt" : "Face %06d.ttf", i).toUtf8();
            const int fd = ::open((base + name).constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
    }
    void scan100000Entries()
    {
        FontList fonts;
        QBENCHMARK
        {
            fonts = FontManager::scanFolders({m_dir.path()});
        }
        QCOMPARE(fonts.families.size(), 1000);
    }

private:
    QTemporaryDir m_dir;
};

GLYPHORA_TEST_MAIN(BenchFontScan)
#include "bench_font_scan.moc"
