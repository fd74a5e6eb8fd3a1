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
        return foreignCharacters(index.row());
    case NotInstalledRole:
        return m_notInstalled.contains(family);
    case DisabledRole:
        return m_disabled.contains(family);
    case FamilyCardRole: {
        const FamilyCard card = familyCard(index.row());
        return card.header.isEmpty() ? QVariant() : card.header;
    }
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
            {NotInstalledRole, "notInstalled"},
            {DisabledRole, "disabled"},
            {FamilyCardRole, "familyCard"}};
}

void FontListModel::setList(const QStringList& families, const QSet<QString>& selected, bool isCompareMode)
{
    if (families != m_families) {
        if (selected == m_selected && isCompareMode == m_isCompareMode && changeInPlace(families))
            return;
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

bool FontListModel::changeInPlace(const QStringList& families)
{
    // Cards added and removed a few at a time (fonts installed or removed while the window shows them) go in
    // and out as rows: the view keeps its place and every other card its picture. A first list, a new order
    // or a list that changes all over (a search) is a new list.
    constexpr int maxRuns = 16;
    if (m_families.isEmpty() || families.isEmpty())
        return false;
    const QSet<QString> wanted(families.cbegin(), families.cend());
    if (wanted.size() != families.size())
        return false;
    // Both lists woven into one, a removed family ahead of one added in the same place, so a current card
    // that goes leaves the focus where it was, as after a new list. The families both hold must keep their
    // order.
    struct Run {
        int first;
        int count;
    };
    QList<Run> added;
    QList<Run> removed;
    const auto extend = [](QList<Run>& runs, int row) {
        if (!runs.isEmpty() && runs.last().first + runs.last().count == row)
            ++runs.last().count;
        else
            runs.append({row, 1});
    };
    int woven = 0;
    for (qsizetype i = 0, j = 0; i < m_families.size() || j < families.size(); ++woven) {
        if (i < m_families.size() && !wanted.contains(m_families[i])) {
            extend(removed, woven);
            ++i;
        } else if (j < families.size() && !m_rows.contains(families[j])) {
            extend(added, woven);
            ++j;
        } else if (i < m_families.size() && j < families.size() && m_families[i] == families[j]) {
            ++i, ++j;
        } else {
            return false;
        }
        if (added.size() + removed.size() > maxRuns)
            return false;
    }
    const auto renumberFrom = [this](int first) {
        for (int row = first; row < m_families.size(); ++row)
            m_rows.insert(m_families[row], row);
    };
    // The woven list is made first, by insertions from the top, then the removed families leave it from the
    // bottom, so each run's rows are where they were counted.
    QStringList weave;
    weave.reserve(woven);
    for (qsizetype i = 0, j = 0; i < m_families.size() || j < families.size();) {
        if (i < m_families.size() && !wanted.contains(m_families[i]))
            weave.append(m_families[i++]);
        else if (j < families.size() && !m_rows.contains(families[j]))
            weave.append(families[j++]);
        else
            weave.append(m_families[i++]), ++j;
    }
    for (const Run& run : std::as_const(added)) {
        beginInsertRows({}, run.first, run.first + run.count - 1);
        for (int row = run.first; row < run.first + run.count; ++row)
            m_families.insert(row, weave[row]);
        renumberFrom(run.first);
        endInsertRows();
    }
    for (auto run = removed.crbegin(); run != removed.crend(); ++run) {
        beginRemoveRows({}, run->first, run->first + run->count - 1);
        for (int row = run->first; row < run->first + run->count; ++row)
            m_rows.remove(m_families[row]);
        m_families.remove(run->first, run->count);
        renumberFrom(run->first);
        endRemoveRows();
    }
    return true;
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

void FontListModel::setFamilyCards(FamilyCards cards)
{
    // Out of family mode there is nothing to report, however often the list changes.
    const bool none = !m_familyCards && !cards;
    m_familyCards = std::move(cards);
    if (!none && !m_families.isEmpty())
        emit dataChanged(index(0), index(int(m_families.size()) - 1), {FamilyCardRole});
}

void FontListModel::setFavorites(const QSet<QString>& favorites)
{
    if (favorites == m_favorites)
        return;
    const QSet<QString> before = std::exchange(m_favorites, favorites);
    reportDifference(before, m_favorites, {FavoriteRole});
}

void FontListModel::setDisabled(const QSet<QString>& families)
{
    if (families == m_disabled)
        return;
    const QSet<QString> before = std::exchange(m_disabled, families);
    reportDifference(before, m_disabled, {DisabledRole});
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
