#include "core/font_file_names.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>

// Every file name in a font folder passes through these rules, so any bytes must give a sound result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The name as the scan sees it on Unix.
    const QString fileName =
        QFile::decodeName(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString family = FontFileNames::familyName(fileName);
    const QString lower = fileName.toLower();
    const bool fontFile = lower.endsWith(QLatin1String(".ttf")) || lower.endsWith(QLatin1String(".otf"));
    if (family.isEmpty()) {
        if (fontFile && fileName.size() != 4)
            abort();
    } else {
        // Exactly the four-character extension goes, nothing else changes.
        if (!fontFile || family.size() != fileName.size() - 4 || !fileName.startsWith(family))
            abort();
    }

    static const QStringList guesses{QStringLiteral("sans-serif"), QStringLiteral("serif"),
                                     QStringLiteral("monospace"), QStringLiteral("other")};
    if (!guesses.contains(FontFileNames::guessCategory(family.isEmpty() ? fileName : family)))
        abort();
    return 0;
}
