#pragma once

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QProcess>
#include <QStringList>

#include <algorithm>

// What several benchmarks measure with: the installed fonts, a background picture, and figures of a
// list of timings.
namespace BenchFixtures {

// The installed outline fonts fontconfig lists as ".ttf" or ".otf" files, sorted, each once.
inline QStringList installedFontFiles()
{
    QProcess list;
    list.start("fc-list", {":outline=true", "file"});
    list.waitForFinished(20000);
    QStringList files;
    for (QString line : QString::fromUtf8(list.readAllStandardOutput()).split('\n')) {
        line = line.trimmed();
        if (line.endsWith(':'))
            line.chop(1);
        if (line.endsWith(".ttf", Qt::CaseInsensitive) || line.endsWith(".otf", Qt::CaseInsensitive))
            files << line;
    }
    files.sort();
    files.removeDuplicates();
    return files;
}

// A blue-to-sand diagonal gradient of the size, as a photograph-sized background without a file.
inline QImage gradientBackground(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x30, 0x80, 0xC0));
    gradient.setColorAt(1, QColor(0xF0, 0xC0, 0x60));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// The sample at the upper median; 0 for none.
inline double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.isEmpty() ? 0 : samples[samples.size() / 2];
}

// The sample at the fraction (0 to 1) of the sorted list, rounded down; the list must not be empty.
inline double percentileMs(QList<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples[qsizetype(fraction * double(samples.size() - 1))];
}

// A figure of this process's memory from the kernel's own count ("VmRSS:", "VmHWM:"), in MB.
inline double statusMegabytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// This process's resident memory.
inline double residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}

// The most this process has had resident so far.
inline double peakResidentMegabytes()
{
    return statusMegabytes("VmHWM:");
}

} // namespace BenchFixtures
