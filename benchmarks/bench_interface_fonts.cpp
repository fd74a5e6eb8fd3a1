// What the interface's own fonts cost at start: the faces read into memory and given to Qt as data (as the
// application does; also for the English texts alone, without a Japanese face), against the same faces and
// those for every other script reached by path, as Qt had them before (each file mapped by FreeType, and
// SIGBUS when one changes in place). Each way runs in a child process of its own, five times, over the
// machine's installed fonts with fontconfig's cache built; prints the medians of the time from the process
// start to the first interface text drawn and of the resident memory then, anonymous (the faces' bytes read)
// and file-backed (mapped files) apart.
#include "bench_fixtures.h"
#include "my_app.h"
#include "text/font_configuration.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <cstdio>

#ifdef GLYPHORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <ctime>

using namespace BenchFixtures;

namespace {

constexpr int runs = 5;

// Milliseconds since the process started (its start time in /proc, in clock ticks since boot).
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9) * 1e3 - startTicks * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// VmRSS, RssAnon and RssFile in MB.
QList<double> residentMegabytes()
{
    QList<double> values(3, 0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first();
        if (line.startsWith("VmRSS:"))
            values[0] = value.toDouble() / 1024;
        else if (line.startsWith("RssAnon:"))
            values[1] = value.toDouble() / 1024;
        else if (line.startsWith("RssFile:"))
            values[2] = value.toDouble() / 1024;
    }
    return values;
}

// The catalogue's texts, English and Japanese, or English only.
QString interfaceText(bool japanese = true)
{
    QString text;
    // clang-format off
#define GLYPHORA_MESSAGE(key, en, ja) text += QStringLiteral(en) + (japanese ? QStringLiteral(ja) : QString());
#include "l10n/app_messages.h"
#undef GLYPHORA_MESSAGE
    // clang-format on
    return text;
}

// The faces by path, in a configuration of their own made current, as Qt's database held them before.
bool useFacesByPath(qint64& bytes)
{
#ifdef GLYPHORA_HAVE_FONTCONFIG
    const QList<FontConfiguration::Face> faces = FontConfiguration::interfaceFaces(interfaceText());
    FcConfig* config = FcConfigCreate();
    QStringList added;
    for (const FontConfiguration::Face& face : faces) {
        if (added.contains(face.file))
            continue;
        added.append(face.file);
        bytes += QFileInfo(face.file).size();
        FcConfigAppFontAddFile(config,
                               reinterpret_cast<const FcChar8*>(QFile::encodeName(face.file).constData()));
    }
    return FcConfigSetCurrent(config);
#else
    Q_UNUSED(bytes)
    return false;
#endif
}

// The child's side: starts the interface's fonts one way, draws the window's title, prints one line.
int measure(int argc, char* argv[], const QString& way)
{
    qint64 byPathBytes = 0;
    if (way == QStringLiteral("data"))
        MyApp::useInterfaceFontsOnly();
    else if (way == QStringLiteral("latin"))
        FontConfiguration::useInterfaceFontsOnly(interfaceText(false));
    else if (!useFacesByPath(byPathBytes))
        return 1;
    QApplication application(argc, argv);
    MyApp app(application, {way == QStringLiteral("latin") ? QStringLiteral("en") : QStringLiteral("ja")});
    QLabel label(app.title());
    QImage image(label.sizeHint(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    label.render(&image);
    const double ms = sinceProcessStart();
    const QList<double> memory = residentMegabytes();
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", ms, memory[0], memory[1], memory[2], byPathBytes / 1048576.0);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const QString way = qEnvironmentVariable("GLYPHORA_BENCH_INTERFACE_FONTS");
    if (!way.isEmpty())
        return measure(argc, argv, way);
    const QCoreApplication parent(argc, argv);
    std::printf("%-50s %9s %9s %9s %9s\n", "interface fonts, median of 5", "first ms", "RSS MB", "anon MB",
                "file MB");
    for (const char* name : {"data", "latin", "paths"}) {
        QList<QList<double>> samples(5);
        // One unmeasured run first: the files in the page cache, fontconfig's caches built.
        for (int run = 0; run <= runs; ++run) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("GLYPHORA_BENCH_INTERFACE_FONTS"), QString::fromLatin1(name));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            if (!child.waitForFinished(120000) || child.exitCode() != 0) {
                std::printf("the %s run failed\n", name);
                return 1;
            }
            const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
            for (qsizetype i = 0; run > 0 && i < samples.size() && i < values.size(); ++i)
                samples[i].append(values[i].toDouble());
        }
        const char* label = qstrcmp(name, "data") == 0 ? "read into memory, given to Qt as data"
                            : qstrcmp(name, "latin") == 0
                                ? "  the same for the English texts alone"
                                : "reached by path (and the faces for every script)";
        std::printf("%-50s %9.1f %9.1f %9.1f %9.1f\n", label, median(samples[0]), median(samples[1]),
                    median(samples[2]), median(samples[3]));
        if (qstrcmp(name, "paths") == 0)
            std::printf("%-50s %9.1f MB of font files\n", "  the files reached by path", median(samples[4]));
    }
    return 0;
}
