/*
 * Holds the listed families in row order and keeps the state of each one keyed by its name rather
 * than its row, so data() answers a role by looking up the row's family. The setters here store
 * the new state first and emit dataChanged afterwards, so a view that reads back during the signal
 * gets the new values. Only a different list resets the model; other changes go out as row ranges
 * with the roles they touch. A style or favourite may be stored for a family that is not listed:
 * it is reported to nobody and shows once setList brings that family in.
 */
#include "font_list_model.h"

#include <algorithm>

FontListModel::FontListModel(QObject* parent) : QAbstractListModel(parent) {}

int FontListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_families.size());
}

QVariant FontListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString& family = m_families[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case FamilyRole:
        return family;
    case FavoriteRole:
        return m_favorites.contains(family);
    case SelectedRole:
        return m_selected.contains(family);
    case HasCardRole:
        return hasCard(index.row());
    case ForeignCharactersRole:
        // Worked out anew at each request through the function that was set; without one the text
        // is empty.
        return foreignCharacters(index.row());
    case NotInstalledRole:
        return m_notInstalled.contains(family);
    case StyleRole: {
        const auto style = m_styles.constFind(family);
        return style == m_styles.cend() ? QVariant() : QVariant::fromValue(*style);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> FontListModel::roleNames() const
{
    return {{FamilyRole, "family"},
            {FavoriteRole, "favorite"},
            {SelectedRole, "selected"},
            {StyleRole, "style"},
            {HasCardRole, "hasCard"},
            {ForeignCharactersRole, "foreignCharacters"},
            {NotInstalledRole, "notInstalled"}};
}

// Families are expected to be unique: for a repeated name m_rows would keep the last row, and
// changes looked up by name would be reported there only.
void FontListModel::setList(const QStringList& families, const QSet<QString>& selected, bool isCompareMode)
{
    if (families != m_families) {
        beginResetModel();
        m_families = families;
        m_rows.clear();
        m_rows.reserve(m_families.size());
        for (int row = 0; row < m_families.size(); ++row)
            m_rows.insert(m_families[row], row);
        m_selected = selected;
        m_isCompareMode = isCompareMode;
        endResetModel();
        return;
    }
    // The mode goes first because the roles chosen for the selection below depend on it: a tick
    // decides whether a row has a card only in compare mode.
    if (isCompareMode != m_isCompareMode) {
        m_isCompareMode = isCompareMode;
        if (!m_families.isEmpty())
            emit dataChanged(index(0), index(int(m_families.size()) - 1), {HasCardRole});
    }
    if (selected != m_selected) {
        const QSet<QString> before = std::exchange(m_selected, selected);
        reportDifference(before, m_selected,
                         m_isCompareMode ? QList<int>{SelectedRole, HasCardRole} : QList<int>{SelectedRole});
    }
}

std::optional<TextStyle> FontListModel::style(int row) const
{
    const auto style = m_styles.constFind(m_families[row]);
    return style == m_styles.cend() ? std::nullopt : std::optional<TextStyle>(*style);
}

void FontListModel::setStyles(const QHash<QString, TextStyle>& styles)
{
    // Two hashes sharing their data are equal, which spares the walk over the rows. Equal hashes
    // with separate data go through the comparison and report nothing.
    if (styles.isSharedWith(m_styles))
        return;
    const QHash<QString, TextStyle> before = std::exchange(m_styles, styles);
    QList<int> changed;
    for (int row = 0; row < m_families.size(); ++row) {
        const auto was = before.constFind(m_families[row]);
        const auto is = m_styles.constFind(m_families[row]);
        // True when just one side has a style, or when both have one and they differ. The
        // iterators are dereferenced only once both are known to point at an entry.
        if ((was == before.cend()) != (is == m_styles.cend()) || (is != m_styles.cend() && *was != *is))
            changed.append(row);
    }
    reportStyleRuns(changed);
}

void FontListModel::addStyles(const QHash<QString, TextStyle>& styles)
{
    QList<int> changed;
    for (auto it = styles.cbegin(); it != styles.cend(); ++it) {
        const auto was = m_styles.constFind(it.key());
        if (was != m_styles.cend() && *was == *it)
            continue;
        m_styles.insert(it.key(), *it);
        if (const int row = rowOf(it.key()); row >= 0)
            changed.append(row);
    }
    // A hash is walked in no particular order, while runs are found by comparing neighbours: 7, 3,
    // 4 must become 3, 4, 7 to be reported as 3 to 4 and then 7.
    std::sort(changed.begin(), changed.end());
    reportStyleRuns(changed);
}

void FontListModel::reportStyleRuns(const QList<int>& rows)
{
    // Styles arrive in batches for the cards on screen and for the screens below and above them: each run of
    // changed rows is reported on its own, so the cards on screen between two runs are not painted again.
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        emit dataChanged(index(rows[first]), index(rows[last]), {StyleRole});
        first = last + 1;
    }
}

void FontListModel::setForeignCharacters(ForeignCharacters characters)
{
    // Functions cannot be compared, so each call counts as a change for the whole list.
    m_foreignCharacters = std::move(characters);
    if (!m_families.isEmpty())
        emit dataChanged(index(0), index(int(m_families.size()) - 1), {ForeignCharactersRole});
}

void FontListModel::setFavorites(const QSet<QString>& favorites)
{
    if (favorites == m_favorites)
        return;
    const QSet<QString> before = std::exchange(m_favorites, favorites);
    reportDifference(before, m_favorites, {FavoriteRole});
}

void FontListModel::setNotInstalled(const QSet<QString>& families)
{
    if (families == m_notInstalled)
        return;
    const QSet<QString> before = std::exchange(m_notInstalled, families);
    // A pack of thousands opened or closed changes as many rows: one span reports them.
    int first = int(m_families.size());
    // Stays -1 when no listed family changed, and then nothing is emitted. If rows 3 and 40
    // change, the span is 3 to 40, unchanged rows between them included.
    int last = -1;
    for (int row = 0; row < m_families.size(); ++row) {
        if (before.contains(m_families[row]) != m_notInstalled.contains(m_families[row])) {
            first = std::min(first, row);
            last = row;
        }
    }
    if (last >= 0)
        emit dataChanged(index(first), index(last), {NotInstalledRole});
}

void FontListModel::reportDifference(const QSet<QString>& before, const QSet<QString>& after,
                                     QList<int> roles)
{
    const auto report = [&](const QSet<QString>& from, const QSet<QString>& other) {
        for (const QString& family : from) {
            if (other.contains(family))
                continue;
            if (const int row = rowOf(family); row >= 0)
                emit dataChanged(index(row), index(row), roles);
        }
    };
    // The two passes together cover both directions: from {A, B} to {B, C}, the first reports A as
    // removed and the second C as added, while B stays silent.
    report(before, after);
    report(after, before);
}
