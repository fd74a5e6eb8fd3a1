#include "text/font_configuration.h"
#include "text/font_face_loader.h"
#include "text/outlined_text.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Font files come from anywhere: any bytes must open, shape and outline without a crash, a leak or an
// unbounded image, through the same path a card draws with.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // The installed fonts' configuration is loaded once for the process, by the first text that needs a
    // fallback: loaded here, the first input is measured and checked like every other.
    FontConfiguration::installed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("glyphora-fuzz-%1.ttf").arg(QCoreApplication::applicationPid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const FontFaceLoader::Result loaded = FontFaceLoader::load(path, 0);
    if (!loaded.style && loaded.error.isEmpty())
        abort();
    TextStyle style = loaded.style.value_or(TextStyle{});
    style.filePath = path;

    static OutlinedText texts;
    // Plain, and vertical with features: the vertical metrics and alternates are read from the file too.
    const Typesetting vertical{0.2, 1.5, {"smcp", "palt", "ss01", "liga=0"}, true};
    for (const Typesetting& typesetting : {Typesetting{}, vertical}) {
        for (const QString& text : {QStringLiteral("Hg Wy"), QStringLiteral("e\u0301 ٤ש ぁ\u200d"),
                                    QStringLiteral("ABCDEFGHIJKLMNO 🔥1️⃣🇯🇵")}) {
            OutlinedText::Params params{style, text, 24, 700, 0xFFFFFFFF, 3, 0x80FF0000, QSizeF(300, 100)};
            params.typesetting = typesetting;
            const auto layer = texts.layer(params);
            if (!std::isfinite(layer->blockSize.width()) || layer->blockSize.width() > 300 ||
                layer->blockSize.height() > 100 || layer->image.width() > 3 * 300 ||
                layer->image.height() > 3 * 100)
                abort();
        }
    }
    // The next input is another file under the same name: nothing of this one may be kept.
    texts.clear();
    return 0;
}
