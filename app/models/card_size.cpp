/*
 * Maps each card size to its width and its two text forms.
 */
#include "card_size.h"

const QList<CardSize>& CardSizes::all()
{
    static const QList<CardSize> sizes{CardSize::tiny, CardSize::small, CardSize::medium};
    return sizes;
}

double CardSizes::width(CardSize size)
{
    switch (size) {
    case CardSize::tiny:
        return 300.0;
    case CardSize::small:
        return 400.0;
    case CardSize::medium:
        return 600.0;
    }
    // Reached only by a value outside the enumeration, which then counts as small, as in key().
    return 400.0;
}

QString CardSizes::name(CardSize size)
{
    // Indexed by the enumerator's value, so the entries must keep CardSize's order and number.
    static const char* const names[] = {"tiny", "small", "medium"};
    return QStringLiteral("CardSize.") + QLatin1String(names[static_cast<int>(size)]);
}

QString CardSizes::key(CardSize size)
{
    switch (size) {
    case CardSize::tiny:
        return QStringLiteral("tiny");
    case CardSize::small:
        return QStringLiteral("small");
    case CardSize::medium:
        return QStringLiteral("medium");
    }
    return QStringLiteral("small");
}
