/*
 * Works out where a text can be cut to a number of UTF-16 units, and makes that cut.
 */
#include "text_limit.h"

#include <algorithm>

qsizetype TextLimit::fitting(QStringView text, qsizetype room)
{
    room = std::max<qsizetype>(room, 0);
    if (text.size() <= room)
        return text.size();
    // The text is longer than room here, so at(room) exists. With room 1 and a pair at 0 and 1,
    // the result is 0.
    return room > 0 && text.at(room).isLowSurrogate() && text.at(room - 1).isHighSurrogate() ? room - 1
                                                                                             : room;
}

QString TextLimit::capped(QString text)
{
    text.truncate(fitting(text, maxLength));
    return text;
}
