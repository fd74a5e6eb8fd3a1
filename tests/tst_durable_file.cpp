#include "base/logging.h"
#include "core/durable_file.h"
#include "test_files.h"
#include "test_main.h"

#include <QDir>
#include <QTemporaryDir>

using namespace TestFiles;

// A file that could not be read is moved aside under a name no earlier copy has, so the next save
// replaces nothing the user may still want, and the move is told in one line.
class TestDurableFile : public QObject {
    Q_OBJECT
private slots:
    void keepAsideTakesTheFirstFreeName_data()
    {
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QString>("kept");
        QTest::newRow("first copy") << QStringList{} << "store.json.unreadable";
        QTest::newRow("second copy") << QStringList{"store.json.unreadable"} << "store.json.unreadable-2";
        QTest::newRow("third copy") << QStringList{"store.json.unreadable", "store.json.unreadable-2"}
                                    << "store.json.unreadable-3";
        QTest::newRow("the first gap")
            << QStringList{"store.json.unreadable", "store.json.unreadable-3"} << "store.json.unreadable-2";
    }
    void keepAsideTakesTheFirstFreeName()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QString, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath("store.json");
        writeFile(path, "{broken");
        for (const QString& name : earlier)
            writeFile(dir.filePath(name), name.toUtf8());

        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("Kept the unreadable store file as " + dir.filePath(kept)));
        DurableFile::keepAside(path, lcWorkspace, QStringLiteral("store file"));

        QVERIFY(!QFile::exists(path));
        QCOMPARE(readFile(dir.filePath(kept)), QByteArray("{broken"));
        for (const QString& name : earlier)
            QCOMPARE(readFile(dir.filePath(name)), name.toUtf8());
    }

    // Nothing to move (the file went away meanwhile): the line says so, and no copy appears.
    void keepAsideOfAMissingFileSaysSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("store.json");
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("Could not keep a copy of the unreadable store file " + path));
        DurableFile::keepAside(path, lcWorkspace, QStringLiteral("store file"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
};

GLYPHORA_TEST_MAIN(TestDurableFile)
#include "tst_durable_file.moc"
