// The front's ways of narrowing and ordering the list by what the families are: the categories read from
// the fonts, the named family sets (fonts switched off, a collection) and "More Like This".
#include "font_finder.h"
#include "font_preview_page_state.h"
#include "index/font_index.h"

void FontPreviewPageState::setFamilyFilter(const QString& name, const std::optional<QSet<QString>>& families)
{
    if (!m_displayed.setFamilySet(name, families))
        return;
    refreshDisplayedFonts();
    update(Filters | Fonts);
}

void FontPreviewPageState::setCategoriesFromFont(bool on)
{
    if (on == m_finder->categoriesFromFont())
        return;
    m_finder->setCategoriesFromFont(on);
    update(Filters);
    // The list was read for a guessed category: it is read again for all, or for that one.
    if (m_arrangement.category() != FontCategory::all && !m_arrangement.isCompareMode())
        initializeFonts();
}

std::optional<FontCategory> FontPreviewPageState::listedCategory() const
{
    // With the categories read from the fonts, the finder narrows the list, not the name guess.
    if (m_finder->categoriesFromFont())
        return std::nullopt;
    return m_arrangement.listedCategory();
}

void FontPreviewPageState::showMoreLikeThis(const QString& family)
{
    const QString file = fontFile(family);
    if (file.isEmpty() || family == m_similarity.chosen())
        return;
    m_similarity.choose(family, {file, m_catalogue->fontFace(family)});
    update(Filters);
    applyLikenessOrder();
}

void FontPreviewPageState::endMoreLikeThis()
{
    if (!m_similarity.isOn())
        return;
    m_similarity.clear();
    update(Filters);
    // The list's own order comes back.
    if (!m_isLoading)
        applyLoadedList(m_installedFonts);
}

void FontPreviewPageState::applyLikenessOrder()
{
    // A load under way is ordered when it arrives.
    if (m_similarity.isOn() && !m_isLoading)
        applyLoadedList(m_installedFonts);
}

QStringList FontPreviewPageState::nearestFamilies(const QString& family, int count) const
{
    return m_similarity.nearest(family, count, m_catalogue->fonts(), m_catalogue->files(),
                                m_catalogue->faces());
}

bool FontPreviewPageState::isFontIndexReady() const
{
    return m_finder->index().isComplete();
}
