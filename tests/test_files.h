#pragma once

#include <QByteArray>
#include <QFile>
#include <QTest>

// Whole files read and written by the tests that check what the product leaves on disk.
namespace TestFiles {

// The file's bytes, or "<missing>" when it cannot be read, so a failed comparison says which.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes the bytes as the whole file; the test function fails when they do not all land.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace TestFiles
