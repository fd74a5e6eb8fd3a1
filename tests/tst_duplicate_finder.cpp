#include "core/duplicate_finder.h"
#include "test_main.h"

#include <QFile>

// Copies of a font: the same family and style in two files, or the same bytes under two names.
class TestDuplicateFinder : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        return path;
    }

private slots:
    void groups()
    {
        using Face = DuplicateFinder::Face;
        const QString a = file("a.ttf", "AAAA");
        const QString aCopy = file("copy of a.ttf", "AAAA"); // the same bytes, read as another family
        const QString sameSize = file("b.ttf", "BBBB");      // as large, other bytes
        const QString c = file("c.otf", "C");
        const QString cOther = file("c-other.ttf", "CC"); // the same family and style, other bytes
        const QString cBold = file("c-bold.ttf", "CCC");  // the family in another style
        const QString d = file("d.ttf", "DDDDD");
        const QString dAgain = file("d again.ttf", "DDDDD"); // identical, and sharing names with c
        const QString collection = file("e.ttc", "E");       // two faces of one file are no copies
        const QList<Face> faces{{a, "Alpha", "Regular"},
                                {aCopy, "Other", "Regular"},
                                {sameSize, "Beta", "Regular"},
                                {c, "Gamma", "Regular"},
                                {cOther, "gamma", "regular"},
                                {cBold, "Gamma", "Bold"},
                                {d, "Delta", "Regular"},
                                {dAgain, "Gamma", "Regular"},
                                {collection, "Epsilon", "Regular"},
                                {collection, "Epsilon", "Regular"},
                                {m_dir.filePath("gone.ttf"), "Zeta", "Regular"}};
        const QList<QStringList> expected{{a, aCopy}, {c, cOther, dAgain, d}};
        QList<QStringList> sorted = expected;
        for (QStringList& group : sorted)
            std::sort(group.begin(), group.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const QStringList& x, const QStringList& y) { return x.first() < y.first(); });
        QCOMPARE(DuplicateFinder::groups(faces), sorted);
        QVERIFY(DuplicateFinder::groups({}).isEmpty());
    }
};

GLYPHORA_TEST_MAIN(TestDuplicateFinder)
#include "tst_duplicate_finder.moc"
