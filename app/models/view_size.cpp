#include "view_size.h"

const QList<ViewSize>& ViewSizes::all()
{
    static const QList<ViewSize> sizes{ViewSize::fit, ViewSize::thumbnail168, ViewSize::thumbnail246,
                                       ViewSize::thumbnail360};
    return sizes;
}

QSize ViewSizes::pictureSize(ViewSize size)
{
    switch (size) {
    case ViewSize::fit:
        return {};
    case ViewSize::thumbnail168:
        return {168, 94};
    case ViewSize::thumbnail246:
        return {246, 138};
    case ViewSize::thumbnail360:
        return {360, 202};
    }
    return {};
}

QString ViewSizes::key(ViewSize size)
{
    const QSize picture = pictureSize(size);
    return picture.isEmpty() ? QStringLiteral("fit")
                             : QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
}
