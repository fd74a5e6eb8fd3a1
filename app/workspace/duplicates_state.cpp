#include "duplicates_state.h"

#include "base/when_ready.h"
#include "core/duplicate_finder.h"
#include "core/font_installer.h"
#include "font_finder.h"
#include "font_preview_page_state.h"
#include "index/font_index.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

namespace {
// The front's name for the family filter of the families with copies.
const QString filterName = QStringLiteral("duplicates");
} // namespace

DuplicatesState::DuplicatesState(FontPreviewPageState& state, QObject* parent)
    : QObject(parent), m_state(state)
{
    connect(&m_state.finder().index(), &FontIndex::finished, this, &DuplicatesState::find);
    // A list read again may drop or rename families whose files the last index had.
    connect(&m_state, &FontPreviewPageState::changed, this, [this](FontPreviewPageState::Aspects aspects) {
        // The same list (a filter changed) needs no new look; at 100,000 families the walk is not free.
        if ((aspects & FontPreviewPageState::Fonts) && !m_groups.isEmpty() &&
            !m_state.fonts().isSharedWith(m_listed))
            applyGroups();
    });
    if (m_state.isFontIndexReady())
        find();
}

void DuplicatesState::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    m_state.setFamilyFilter(filterName, on ? std::optional(m_families) : std::nullopt);
    emit changed();
}

void DuplicatesState::find()
{
    QList<DuplicateFinder::Face> faces;
    for (const FaceFacts& face : m_state.finder().index().faces())
        faces.append({face.file, face.family, face.style});
    const quint64 generation = ++m_generation;
    m_finding = true;
    // Files of the same size are read whole to compare their bytes.
    whenReady(this, QtConcurrent::run(&DuplicateFinder::groups, faces),
              [this, generation](const QFuture<QList<QStringList>>& done) {
                  if (generation != m_generation)
                      return;
                  m_finding = false;
                  m_groups = done.result();
                  applyGroups();
              });
}

void DuplicatesState::applyGroups()
{
    m_listed = m_state.fonts();
    QHash<QString, int> groupOfFile;
    for (int group = 0; group < m_groups.size(); ++group) {
        for (const QString& file : m_groups[group])
            groupOfFile.insert(file, group);
    }
    // A group counts while the library holds two of its files: a file opened to preview is shown beside
    // the installed copies, but alone it makes no installed font a duplicate.
    QHash<QString, int> groupOf;
    QHash<int, QSet<QString>> installedFiles;
    if (!groupOfFile.isEmpty()) {
        for (const QString& family : m_state.fonts()) {
            const QString file = m_state.fontFile(family);
            const auto group = groupOfFile.constFind(file);
            if (group == groupOfFile.cend())
                continue;
            groupOf.insert(family, *group);
            if (!m_state.isOpened(family))
                installedFiles[*group].insert(file);
        }
        groupOf.removeIf(
            [&installedFiles](const auto& entry) { return installedFiles.value(entry.value()).size() < 2; });
    }
    QSet<QString> families;
    for (auto it = groupOf.cbegin(); it != groupOf.cend(); ++it)
        families.insert(it.key());
    if (families != m_families || groupOf != m_groupOf) {
        m_groupOf = std::move(groupOf);
        m_families = std::move(families);
        if (m_on)
            m_state.setFamilyFilter(filterName, m_families);
    }
    emit changed();
}

QList<DuplicatesState::Copy> DuplicatesState::copiesOf(const QString& family) const
{
    const auto group = m_groupOf.constFind(family);
    if (group == m_groupOf.cend())
        return {};
    const QString userFolder =
        QFileInfo(FontInstaller::userFontFolder()).canonicalFilePath() + QLatin1Char('/');
    QList<Copy> copies;
    QSet<QString> files;
    for (auto it = m_groupOf.cbegin(); it != m_groupOf.cend(); ++it) {
        const QString file = m_state.fontFile(it.key());
        if (it.value() != *group || files.contains(file))
            continue;
        files.insert(file);
        Copy copy{it.key(), file, Place::system};
        if (m_state.isOpened(copy.family))
            copy.place = Place::opened;
        else if (QFileInfo(file).canonicalFilePath().startsWith(userFolder))
            copy.place = Place::user;
        copies.append(copy);
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.file < b.file; });
    return copies;
}
