/*
 * Recases the subtags after the first by their length: two letters become a region ("pt-br" to
 * "pt-BR"), four a script, others stay.
 */
#include "face_languages.h"

QString FaceLanguages::bcp47(const QString& fontconfigLanguage)
{
    QStringList parts = fontconfigLanguage.split(QLatin1Char('-'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString& part = parts[i];
        if (part.size() == 2)
            part = part.toUpper();
        else if (part.size() == 4)
            part = part.left(1).toUpper() + part.mid(1).toLower();
    }
    return parts.join(QLatin1Char('-'));
}
