// Prints what one contrast measurement of a sample text over the default picture costs on the legibility
// check's worker: the text drawn by the engine at the card's composition (400 pixels wide), the background
// scaled to it once, and the low end taken over the ink. It runs off the UI thread; this says how soon the
// editor's figure follows a drag.

#include "core/text_contrast.h"
#include "test_main.h"
#include "text/font_face_loader.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    TestEnvironment environment;
    TestApplication app(argc, argv);
    const auto style = FontFaceLoader::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").style;
    const QImage image(QStringLiteral(":/assets/images/default_image.png"));
    if (!style || image.isNull()) {
        std::fprintf(stderr, "DejaVu Sans or the default picture is missing\n");
        return 1;
    }
    for (const int width : {400, 600}) {
        const QSize picture(width, width * image.height() / image.width());
        QElapsedTimer scaling;
        scaling.start();
        QImage ground(picture, QImage::Format_RGB32);
        ground.fill(Qt::white);
        QPainter(&ground).drawImage(QRect(QPoint(0, 0), picture),
                                    image.scaled(picture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const double scaled = scaling.nsecsElapsed() / 1e6;

        OutlinedText engine(8 << 20, 8 << 20);
        std::vector<double> times;
        for (int i = 0; i < 101; ++i) {
            // A new position each time, as a drag gives; the layer is drawn once and kept.
            OutlinedText::Params params{*style,
                                        QStringLiteral("Hello, World!"),
                                        width * 0.11,
                                        600,
                                        0xFFFFFFFF,
                                        i % 2 ? 0.0 : 5.0,
                                        0xFFFF0000,
                                        QSizeF(picture),
                                        Qt::AlignHCenter,
                                        1,
                                        {}};
            QElapsedTimer timer;
            timer.start();
            TextContrast::overImage(engine, params, QPointF(i / 100.0, 0.57), ground);
            if (i > 0)
                times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf(
            "card %d px: background scaled once %.2f ms; one measurement median %.2f ms, worst %.2f ms\n",
            width, scaled, times[times.size() / 2], times.back());
    }
    return 0;
}
