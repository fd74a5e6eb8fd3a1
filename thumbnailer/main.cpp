#include "font_thumbnail.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QStringList>

#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

// glyphora-thumbnailer -s SIZE INPUT OUTPUT: a file manager's thumbnail of a font file. File managers run
// it on whatever was downloaded, so it limits itself: an address space of 512 MB and 2 seconds, after which
// it ends without leaving a file. The picture is written under a temporary name and renamed, so the output
// is either a whole PNG or absent.

namespace {

constexpr rlim_t maxAddressSpace = 512ULL * 1024 * 1024;
constexpr unsigned maxSeconds = 2;

// The temporary file's name, for the alarm's handler, which may only make async-signal-safe calls.
char g_partial[4096] = {};

void stopAtAlarm(int)
{
    if (g_partial[0] != '\0')
        ::unlink(g_partial);
    ::_exit(3);
}

// AddressSanitizer reserves terabytes of address space for its shadow memory: a build made with it keeps the
// time limit only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool limitsAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool limitsAddressSpace = false;
#else
constexpr bool limitsAddressSpace = true;
#endif
#else
constexpr bool limitsAddressSpace = true;
#endif

void limitItself()
{
#ifdef Q_OS_UNIX
    struct rlimit limit {};
    if (limitsAddressSpace && ::getrlimit(RLIMIT_AS, &limit) == 0 &&
        (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > maxAddressSpace)) {
        limit.rlim_cur = maxAddressSpace;
        ::setrlimit(RLIMIT_AS, &limit);
    }
    std::signal(SIGALRM, stopAtAlarm);
    ::alarm(maxSeconds);
#endif
}

int usage()
{
    std::fputs("Usage: glyphora-thumbnailer -s SIZE INPUT OUTPUT\n"
               "Writes a PNG of at most SIZE x SIZE pixels showing the font file INPUT (a path or a file:// "
               "URI).\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    limitItself();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.size() != 4 || arguments.at(0) != QLatin1String("-s"))
        return usage();
    bool isNumber = false;
    const int size = arguments.at(1).toInt(&isNumber);
    const QString input = FontThumbnail::localPath(arguments.at(2));
    const QString output = arguments.at(3);
    if (!isNumber || input.isEmpty() || output.isEmpty())
        return usage();

    QString error;
    const QImage thumbnail = FontThumbnail::draw(input, size, &error);
    if (thumbnail.isNull()) {
        std::fprintf(stderr, "glyphora-thumbnailer: %s\n", qPrintable(error));
        return 1;
    }
    const QByteArray partial = QFile::encodeName(output) + ".part-" + QByteArray::number(qint64(::getpid()));
    if (size_t(partial.size()) >= sizeof(g_partial))
        return usage();
    std::memcpy(g_partial, partial.constData(), size_t(partial.size()) + 1);
    if (!thumbnail.save(QFile::decodeName(partial), "PNG") ||
        ::rename(partial.constData(), QFile::encodeName(output).constData()) != 0) {
        ::unlink(g_partial);
        std::fprintf(stderr, "glyphora-thumbnailer: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
