// A stand-in for a file manager: a small window that starts a real drag of one file when pressed, so the
// end-to-end suite can drop an image on Glyphora through the X server's drag-and-drop protocol.
//
// Usage: drag_source FILE X Y   (the window is placed at X,Y, 200 x 120, titled "drag_source")

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource final : public QWidget {
public:
    explicit DragSource(QString path) : m_path(std::move(path)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xFF37474F));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, QFileInfo(m_path).fileName());
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(m_path)});
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // A thumbnail beside the pointer, as file managers show one.
        const QImage image(m_path);
        if (!image.isNull()) {
            drag->setPixmap(QPixmap::fromImage(image.scaledToWidth(160, Qt::SmoothTransformation)));
            drag->setHotSpot(QPoint(-12, -12));
        }
        const Qt::DropAction result = drag->exec(Qt::CopyAction);
        // The suite reads this line to tell a drop that was taken from one that was refused.
        std::printf("drag finished: %s\n", result == Qt::CopyAction ? "copied" : "ignored");
        std::fflush(stdout);
    }

private:
    QString m_path;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: drag_source FILE X Y\n");
        return 2;
    }
    DragSource window(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    window.setWindowTitle(QStringLiteral("drag_source"));
    window.setGeometry(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt(), 200, 120);
    window.show();
    return application.exec();
}
