#include "font_name_filter.h"

FontNameFilter::FontNameFilter(QStringList names) : m_names(std::move(names))
{
    m_keys.reserve(m_names.size());
    for (const QString& name : std::as_const(m_names))
        m_keys.append(searchKey(name));
}

QList<int> FontNameFilter::matchingIndexes(const QString& query) const
{
    const QString key = searchKey(query);
    QList<int> indexes;
    if (key.isEmpty()) {
        indexes.reserve(m_keys.size());
        for (int i = 0; i < m_keys.size(); ++i)
            indexes.append(i);
        return indexes;
    }
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].contains(key))
            indexes.append(i);
    }
    return indexes;
}

QStringList FontNameFilter::matchingNames(const QString& query) const
{
    QStringList names;
    for (int i : matchingIndexes(query))
        names.append(m_names[i]);
    return names;
}

bool FontNameFilter::matches(const QString& name, const QString& query)
{
    return searchKey(name).contains(searchKey(query));
}

QString FontNameFilter::searchKey(const QString& text)
{
    // Case folding can undo a composition (and NFKC can produce new upper-case letters), so compose again.
    QString key = text.normalized(QString::NormalizationForm_KC)
                      .toCaseFolded()
                      .normalized(QString::NormalizationForm_KC);
    key.removeIf([](QChar c) { return c.isSpace(); });
    // Qt folds one letter to one letter; full folding also turns ß into ss, which users type for it.
    key.replace(QChar(0x00DF), QLatin1String("ss"));
    return key;
}
