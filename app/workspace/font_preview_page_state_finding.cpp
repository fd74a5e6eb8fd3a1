// The front's ways of narrowing and ordering the list by what the families are: the categories read from
// the fonts, the named family sets (fonts switched off, a collection), "More Like This" and the cards of
// whole families.
#include "font_finder.h"
#include "font_preview_page_state.h"
#include "index/face_facts.h"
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
    // In family mode the other styles of a family have no card of their own to bring into view.
    const QStringList& among = m_finder->groupsFamilies() ? m_displayed.families() : m_catalogue->fonts();
    return m_similarity.nearest(family, count, among, m_catalogue->files(), m_catalogue->faces());
}

bool FontPreviewPageState::isFontIndexReady() const
{
    return m_finder->index().isComplete();
}

std::optional<FontPreviewPageState::FamilyCard> FontPreviewPageState::familyCard(const QString& family) const
{
    if (!m_finder->groupsFamilies())
        return std::nullopt;
    const QList<const FaceFacts*> faces = m_finder->familyStyles(family);
    if (faces.isEmpty())
        return std::nullopt;
    FamilyCard card{faces.first()->family, int(faces.size()), m_finder->chosenStyle(family), {}};
    QList<int> weights;
    for (const PreviewTextConfig& text : m_texts.texts())
        weights.append(text.fontWeight());
    card.texts = FamilyStyles::textFaces(faces, card.chosenStyle, weights);
    // The card's own file keeps the style it was prepared with, so its texts share their drawn layers.
    const auto own = m_catalogue->styles().constFind(family);
    for (FamilyStyles::TextFace& text : card.texts) {
        if (own != m_catalogue->styles().cend() && text.style.filePath == own->filePath &&
            text.style.faceIndex == own->faceIndex)
            text.style = *own;
    }
    return card;
}

QList<FamilyStyles::Style> FontPreviewPageState::familyStyles(const QString& family) const
{
    return m_finder->groupsFamilies() ? FamilyStyles::listed(m_finder->familyStyles(family))
                                      : QList<FamilyStyles::Style>();
}

void FontPreviewPageState::chooseFamilyStyle(const QString& family, const QString& style)
{
    m_finder->chooseStyle(family, style);
}
