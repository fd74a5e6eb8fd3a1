// A stand-in for a file manager or an image editor: a small window that takes any drop through the X
// server's drag-and-drop protocol and prints what arrived, so the end-to-end suite can drag a card out of
// Glyphora onto it.
//
// Usage: drop_target X Y   (the window is placed at X,Y, 240 x 160, titled "drop_target")
// Prints one line per drop: "dropped: <first URL's local file> image=<yes|no> png=<bytes of image/png>".

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DropTarget final : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xFF5D4037)); }
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* data = event->mimeData();
        const QString file = data->urls().isEmpty() ? QString() : data->urls().first().toLocalFile();
        std::printf("dropped: %s image=%s png=%lld\n", qPrintable(file), data->hasImage() ? "yes" : "no",
                    qlonglong(data->data(QStringLiteral("image/png")).size()));
        std::fflush(stdout);
        event->acceptProposedAction();
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: drop_target X Y\n");
        return 2;
    }
    DropTarget window;
    window.setWindowTitle(QStringLiteral("drop_target"));
    window.setGeometry(QString::fromLatin1(argv[1]).toInt(), QString::fromLatin1(argv[2]).toInt(), 240, 160);
    window.show();
    return application.exec();
}
