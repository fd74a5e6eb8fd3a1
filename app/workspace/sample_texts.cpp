/*
 * Holds the list of sample texts and guards its edits. Wordings that come in through restore() or
 * change() are cut to TextLimit::maxLength, and an edit that alters nothing answers false. The
 * list is empty until restore(), setInitial() or reset() fills it.
 */
#include "sample_texts.h"

#include "l10n/app_localizations.h"
#include "text/text_limit.h"

#include <utility>

QStringList SampleTexts::wordings() const
{
    QStringList wordings;
    wordings.reserve(m_texts.size());
    for (const PreviewTextConfig& text : m_texts)
        wordings.append(text.text());
    return wordings;
}

void SampleTexts::restore(QList<PreviewTextConfig> texts)
{
    if (texts.isEmpty())
        return setInitial();
    m_texts = std::move(texts);
    // Whatever store gave them, no wording outgrows what the settings field can lay out at once.
    for (PreviewTextConfig& text : m_texts) {
        if (text.text().size() > TextLimit::maxLength)
            text = text.copyWith({.text = TextLimit::capped(text.text())});
    }
}

void SampleTexts::setInitial()
{
    const AppLocalizations& l10n = AppLocalizations::current();
    m_texts = PreviewTextConfig::initialTexts(l10n.helloWorld(), l10n.sampleText());
}

void SampleTexts::reset()
{
    m_texts = {PreviewTextConfig::resetText(AppLocalizations::current().helloWorld())};
}

bool SampleTexts::change(int index, const PreviewTextConfig::Changes& changes)
{
    if (index < 0 || index >= m_texts.size())
        return false;
    // The cut comes before the comparison below, so typing past the limit, where the cut wording
    // equals the current one, counts as no change.
    PreviewTextConfig::Changes bounded = changes;
    if (bounded.text)
        bounded.text = TextLimit::capped(std::move(*bounded.text));
    const PreviewTextConfig changed = m_texts[index].copyWith(bounded);
    if (changed == m_texts[index])
        return false;
    m_texts[index] = changed;
    return true;
}

bool SampleTexts::add()
{
    if (m_texts.size() >= maxCount)
        return false;
    m_texts.append(PreviewTextConfig::newText(AppLocalizations::current().newText()));
    return true;
}

bool SampleTexts::remove(int index)
{
    // The last text cannot be removed; the size test also turns down an empty list.
    if (m_texts.size() <= 1 || index < 0 || index >= m_texts.size())
        return false;
    m_texts.removeAt(index);
    return true;
}
