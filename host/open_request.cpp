#include "open_request.h"

#include "ui/drop/drag_drop_target.h"
#include "ui/pages/font_preview_page.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

OpenRequest OpenRequest::fromArguments(const QStringList& arguments)
{
    OpenRequest request;
    for (const QString& argument : arguments) {
        const QString path = localPath(argument);
        if (path.isEmpty())
            continue;
        if (DragDropTarget::isAcceptedImagePath(path))
            request.image = path;
        else
            request.fonts.append(path);
    }
    return request;
}

QString OpenRequest::localPath(const QString& argument)
{
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
        return {};
    // A scheme of two letters or more: a drive letter ("C:") is a path, not a URI.
    const qsizetype colon = argument.indexOf(QLatin1Char(':'));
    if (colon > 1 &&
        argument.left(colon).contains(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$")))) {
        QUrl url(argument, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        // "file://localhost/..." is this machine's; another host is a share Qt would turn into a UNC path,
        // which names nothing on this system outside Windows.
        if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            url.setHost({});
#ifndef Q_OS_WIN
        if (!url.host().isEmpty())
            return {};
#endif
        return QDir::cleanPath(url.toLocalFile());
    }
    return QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
}

QStringList OpenRequest::paths() const
{
    QStringList all = fonts;
    if (!image.isEmpty())
        all.append(image);
    return all;
}

void OpenRequest::openIn(FontPreviewPage& page) const
{
    if (!fonts.isEmpty())
        page.state().openFonts(fonts);
    if (!image.isEmpty())
        page.state().imageDropped(image);
}
