#pragma once

#include <QStringList>

struct FT_FaceRec_;

// The languages whose alphabets an open face's character map covers, as BCP 47 tags, sorted. Read against
// fontconfig's orthographies where fontconfig is there; empty elsewhere.
namespace FaceLanguages {
QStringList read(FT_FaceRec_* face);
// fontconfig's language names ("zh-tw", "und-zsye") as BCP 47 writes them ("zh-TW", "und-Zsye").
QString bcp47(const QString& fontconfigLanguage);
} // namespace FaceLanguages
