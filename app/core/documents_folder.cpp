/*
 * Looks up the documents location through QStandardPaths; a caller that wants no message may pass
 * a null error.
 */
#include "documents_folder.h"

#include <QStandardPaths>

QString StandardDocumentsFolder::path(QString* error) const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() && error)
        *error = QStringLiteral("Unable to determine the documents folder");
    return folder;
}
