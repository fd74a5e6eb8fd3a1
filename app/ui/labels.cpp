/*
 * Maps model values to their texts in the given catalogue. The view size label builds on the card
 * size label and fills its numbers into a catalogue pattern.
 */
#include "labels.h"

#include "l10n/app_localizations.h"

QString CardSizes::label(CardSize size, const AppLocalizations& l10n)
{
    // Goes by the enumerator's number: 0 is small, 1 medium and anything above large, so
    // reordering the enum would change the labels.
    const int index = static_cast<int>(size);
    if (index > 1)
        return l10n.cardSizeLarge();
    if (index > 0)
        return l10n.cardSizeMedium();
    return l10n.cardSizeSmall();
}

QString FontCategories::label(FontCategory category, const AppLocalizations& l10n)
{
    switch (category) {
    case FontCategory::all:
        return l10n.allCategories();
    case FontCategory::serif:
        return l10n.categorySerif();
    case FontCategory::sansSerif:
        return l10n.categorySansSerif();
    case FontCategory::monospace:
        return l10n.categoryMonospace();
    case FontCategory::display:
        return l10n.categoryDisplay();
    case FontCategory::handwriting:
        return l10n.categoryHandwriting();
    case FontCategory::other:
        return l10n.categoryOther();
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new enumerator has no label.
    return {};
}

QString FontSortTypes::label(FontSortType type, const AppLocalizations& l10n)
{
    switch (type) {
    case FontSortType::popularity:
        return l10n.sortOrderPopularity();
    case FontSortType::trending:
        return l10n.sortOrderTrending();
    case FontSortType::name:
        return l10n.sortOrderName();
    case FontSortType::favorites:
        return l10n.sortOrderFavorites();
    }
    return {};
}

QString ViewSizes::label(ViewSize size, const AppLocalizations& l10n)
{
    // A view size is tried as a card width first, then as a pixel size; an empty pixel size means
    // the card's own size. Each arg call fills the lowest numbered place marker left, so the order
    // of the calls matters.
    if (const std::optional<CardSize> card = cardSize(size))
        return l10n.viewAtCardWidth().arg(CardSizes::label(*card, l10n)).arg(int(CardSizes::width(*card)));
    const QSize picture = pictureSize(size);
    return picture.isEmpty() ? l10n.viewAtCardSize()
                             : l10n.viewAtPixels().arg(picture.width()).arg(picture.height());
}
