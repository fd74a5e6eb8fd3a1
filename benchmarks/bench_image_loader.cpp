// Prints what setting a background image costs the UI thread (the header read), how long the worker takes
// to decode it, and how long one scaled copy for a card takes, for the default picture and a large photo.

#include "core/background_image_loader.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString writePhoto(const QTemporaryDir& dir, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(250, 200, 140));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i)
        painter.drawEllipse(QPoint(i * 97 % size.width(), i * 61 % size.height()), 40 + i % 90, 30 + i % 70);
    painter.end();
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    image.save(path, "JPEG", 90);
    return path;
}

void measure(const char* name, const BackgroundImage& image)
{
    BackgroundImageLoader loader;
    QEventLoop loop;
    QObject::connect(&loader, &BackgroundImageLoader::imageReady, &loop, &QEventLoop::quit);

    QElapsedTimer timer;
    timer.start();
    loader.setImage(image);
    const double headerMs = double(timer.nsecsElapsed()) / 1e6;
    if (loader.isDecoding())
        loop.exec();
    const double decodeMs = double(timer.nsecsElapsed()) / 1e6;

    // What the card grid does once per card width: one smooth copy of the decoded image.
    timer.restart();
    [[maybe_unused]] const QImage card = loader.decodedImage().scaledToWidth(400, Qt::SmoothTransformation);
    const double scaleMs = double(timer.nsecsElapsed()) / 1e6;

    std::printf("%s (%d x %d): setImage on the UI thread %.2f ms, decoded after %.1f ms, "
                "card copy 400 px %.2f ms\n",
                name, loader.pixelSize().width(), loader.pixelSize().height(), headerMs, decodeMs, scaleMs);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The first image of a format also loads Qt's plugin for it.
    measure("default picture, first in the process", BackgroundImageLoader::defaultImage());
    measure("default picture", BackgroundImageLoader::defaultImage());
    const BackgroundImage photo = BackgroundImage::fromFile(writePhoto(dir, QSize(6000, 4000)));
    measure("24-megapixel photo, first JPEG in the process", photo);
    measure("24-megapixel photo", photo);
    return 0;
}
