#pragma once

#include <QString>
#include <QStringView>

// How much of a sample text is kept: no card shows more than a screenful, and the settings field lays out
// on the UI thread what it holds, so a pasted or saved novel is cut here once rather than carried along.
class TextLimit final {
public:
    // UTF-16 units.
    static constexpr qsizetype maxLength = 65536;

    // How many units of text fit in room, without parting the halves of a surrogate pair.
    static qsizetype fitting(QStringView text, qsizetype room);
    // The text cut to maxLength.
    static QString capped(QString text);
};
