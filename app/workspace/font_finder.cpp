#include "font_finder.h"

#include "base/background_pool.h"
#include "base/when_ready.h"
#include "family_styles.h"
#include "index/face_facts.h"
#include "index/font_index.h"
#include "text/thread_priority.h"

#include <QJsonArray>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {
// How far a face is from the family's regular upright style.
int distanceFromRegular(const FaceFacts& face)
{
    return (face.italic ? 10000 : 0) + std::abs(face.weight - 400) + 50 * std::abs(face.width - 5);
}

// Whether two faces give a card the same facets. A card's facets gather its family's faces by union,
// minimum and maximum, so a face that repeats another adds nothing: the same file installed in many folders
// would otherwise make every card of the family walk every copy, a cost that grows with the square of
// the copies.
bool sameFacets(const FaceFacts& a, const FaceFacts& b)
{
    return a.weight == b.weight && a.width == b.width && a.italic == b.italic && a.monospace == b.monospace &&
           a.category == b.category && a.axes == b.axes && a.features == b.features &&
           a.scripts == b.scripts && a.languages == b.languages && a.colour == b.colour &&
           a.licence.isFreeForCommercialUse() == b.licence.isFreeForCommercialUse() &&
           a.designer == b.designer && a.vendor == b.vendor;
}
} // namespace

FontFinder::FontFinder(QString indexCacheFile, QObject* parent)
    : QObject(parent), m_index(new FontIndex(std::move(indexCacheFile), this))
{
    connect(m_index, &FontIndex::finished, this, [this] {
        m_buildRunning = false;
        // Files asked for meanwhile are built now; the table follows their index.
        if (m_buildScheduled)
            return startBuild();
        m_indexing = false;
        rebuildTable();
    });
}

FontFinder::~FontFinder() = default;

// ---------------------------------------------------------------- kept in the workspace

QJsonObject FontFinder::saved() const
{
    QJsonObject object;
    if (m_categoriesFromFont)
        object.insert(QStringLiteral("categoriesFromFont"), true);
    if (m_category)
        object.insert(QStringLiteral("category"), TypefaceCategories::key(*m_category));
    if (!m_facets.isEmpty())
        object.insert(QStringLiteral("facets"), m_facets.toJson());
    if (!m_smartFilters.isEmpty()) {
        QJsonArray filters;
        for (const SmartFilter& filter : m_smartFilters)
            filters.append(QJsonObject{{QStringLiteral("name"), filter.name},
                                       {QStringLiteral("facets"), filter.facets.toJson()}});
        object.insert(QStringLiteral("smartFilters"), filters);
    }
    if (m_groupsFamilies)
        object.insert(QStringLiteral("groupFamilies"), true);
    if (!m_chosenStyles.isEmpty()) {
        QJsonObject styles;
        for (auto it = m_chosenStyles.cbegin(); it != m_chosenStyles.cend(); ++it)
            styles.insert(it.key(), it.value());
        object.insert(QStringLiteral("familyStyles"), styles);
    }
    return object;
}

void FontFinder::restore(const QJsonObject& saved)
{
    m_categoriesFromFont = saved.value(QStringLiteral("categoriesFromFont")).toBool();
    m_category = TypefaceCategories::fromKey(saved.value(QStringLiteral("category")).toString());
    m_facets = FontFacets::fromJson(saved.value(QStringLiteral("facets")).toObject());
    m_smartFilters.clear();
    for (const QJsonValue& value : saved.value(QStringLiteral("smartFilters")).toArray()) {
        const QJsonObject object = value.toObject();
        const QString name = object.value(QStringLiteral("name")).toString().trimmed();
        const bool known = std::any_of(m_smartFilters.cbegin(), m_smartFilters.cend(),
                                       [&name](const SmartFilter& filter) { return filter.name == name; });
        if (!name.isEmpty() && !known)
            m_smartFilters.append(
                {name, FontFacets::fromJson(object.value(QStringLiteral("facets")).toObject())});
    }
    m_groupsFamilies = saved.value(QStringLiteral("groupFamilies")).toBool();
    m_chosenStyles.clear();
    const QJsonObject styles = saved.value(QStringLiteral("familyStyles")).toObject();
    for (auto it = styles.constBegin(); it != styles.constEnd(); ++it) {
        if (const QString style = it.value().toString(); !it.key().isEmpty() && !style.isEmpty())
            m_chosenStyles.insert(it.key(), style);
    }
    refilter();
}

// ---------------------------------------------------------------- options and facets

void FontFinder::setCategoriesFromFont(bool on)
{
    if (on == m_categoriesFromFont)
        return;
    m_categoriesFromFont = on;
    refilter();
    emit optionsChanged();
    emit matchesChanged();
}

void FontFinder::setCategory(std::optional<TypefaceCategory> category)
{
    if (category == m_category)
        return;
    m_category = category;
    refilter();
    emit optionsChanged();
    emit matchesChanged();
}

void FontFinder::setFacets(const FontFacets& facets)
{
    if (facets == m_facets)
        return;
    m_facets = facets;
    refilter();
    emit optionsChanged();
    emit matchesChanged();
}

void FontFinder::saveSmartFilter(const QString& name)
{
    const QString kept = name.trimmed();
    if (kept.isEmpty())
        return;
    const auto same = std::find_if(m_smartFilters.begin(), m_smartFilters.end(),
                                   [&kept](const SmartFilter& filter) { return filter.name == kept; });
    if (same != m_smartFilters.end())
        same->facets = m_facets;
    else
        m_smartFilters.append({kept, m_facets});
    emit optionsChanged();
}

bool FontFinder::applySmartFilter(const QString& name)
{
    for (const SmartFilter& filter : std::as_const(m_smartFilters)) {
        if (filter.name == name) {
            setFacets(filter.facets);
            return true;
        }
    }
    return false;
}

void FontFinder::removeSmartFilter(const QString& name)
{
    if (m_smartFilters.removeIf([&name](const SmartFilter& filter) { return filter.name == name; }) > 0)
        emit optionsChanged();
}

QString FontFinder::currentSmartFilter() const
{
    if (m_facets.isEmpty())
        return {};
    for (const SmartFilter& filter : m_smartFilters) {
        if (filter.facets == m_facets)
            return filter.name;
    }
    return {};
}

void FontFinder::setGroupsFamilies(bool on)
{
    if (on == m_groupsFamilies)
        return;
    m_groupsFamilies = on;
    emit optionsChanged();
    emit matchesChanged();
}

// ---------------------------------------------------------------- the list

void FontFinder::setCards(const QStringList& families, const QHash<QString, QString>& files,
                          const QHash<QString, int>& faces)
{
    m_families = families;
    m_files = files;
    m_faces = faces;
    // Sorting every listed file takes tens of milliseconds at 100,000 families: not on the UI thread, where
    // the list's first screen waits, and not on Qt's pool, where its faces are prepared.
    const quint64 generation = ++m_filesGeneration;
    m_filesPending = true;
    const auto gather = [families, files] {
        ThreadPriority::lowerCurrent(10);
        return filesToIndex(families, files);
    };
    whenReady(this, QtConcurrent::run(BackgroundPool::instance(), gather),
              [this, generation](QFuture<QStringList> done) {
                  if (generation != m_filesGeneration)
                      return;
                  m_filesPending = false;
                  QStringList wanted = done.takeResult();
                  if (wanted != m_indexedFiles) {
                      m_indexedFiles = std::move(wanted);
                      m_indexing = true;
                      scheduleBuild();
                  }
              });
    rebuildTable();
}

QStringList FontFinder::filesToIndex(const QStringList& families, const QHash<QString, QString>& files)
{
    QStringList wanted;
    wanted.reserve(families.size());
    for (const QString& family : families)
        wanted.append(files.value(family));
    wanted.removeAll(QString());
    wanted.sort();
    wanted.removeDuplicates();
    return wanted;
}

void FontFinder::reindex()
{
    m_indexing = true;
    scheduleBuild();
}

void FontFinder::scheduleBuild()
{
    if (std::exchange(m_buildScheduled, true))
        return;
    // After the events queued now, the first screen's among them: the build only starts behind them.
    QTimer::singleShot(0, this, [this] {
        if (!m_buildRunning)
            startBuild();
    });
}

void FontFinder::startBuild()
{
    // One build at a time: a build waits on the index's pool for the files it hands out, and a second
    // build beside it can take the pool's last thread on two processors, so that neither ever ends.
    m_buildScheduled = false;
    m_buildRunning = true;
    m_index->build(m_indexedFiles);
}

FontFinder::Table FontFinder::buildTable(const QList<FaceFacts>& faces, const QStringList& families,
                                         const QHash<QString, QString>& files,
                                         const QHash<QString, int>& faceIndexes)
{
    Table table;
    table.faces = faces;
    QHash<QPair<QString, int>, const FaceFacts*> byFace;
    byFace.reserve(table.faces.size());
    for (const FaceFacts& face : std::as_const(table.faces)) {
        byFace.insert({face.file, face.faceIndex}, &face);
        if (face.isReadable())
            table.familyFaces[face.family].append(&face);
    }
    // Each family's faces once per distinct set of facets, in the same order.
    QHash<QString, QList<const FaceFacts*>> facetFaces;
    for (auto it = table.familyFaces.begin(); it != table.familyFaces.end(); ++it) {
        QList<const FaceFacts*>& styles = *it;
        std::stable_sort(styles.begin(), styles.end(), [](const FaceFacts* a, const FaceFacts* b) {
            return distanceFromRegular(*a) < distanceFromRegular(*b);
        });
        QList<const FaceFacts*>& distinct = facetFaces[it.key()];
        for (const FaceFacts* face : std::as_const(styles)) {
            if (std::none_of(distinct.cbegin(), distinct.cend(),
                             [face](const FaceFacts* kept) { return sameFacets(*kept, *face); }))
                distinct.append(face);
        }
    }
    table.facets.reset(families.size());
    table.familyCards.assign(size_t(families.size()), 1);
    table.rowFaces.assign(size_t(families.size()), nullptr);
    table.rowOf.reserve(families.size());
    QHash<QString, qsizetype> familyCard;
    for (qsizetype row = 0; row < families.size(); ++row) {
        const QString& family = families[row];
        table.rowOf.insert(family, row);
        const FaceFacts* face = byFace.value({files.value(family), faceIndexes.value(family)});
        if (!face || !face->isReadable())
            continue;
        table.rowFaces[size_t(row)] = face;
        // A card stands for its whole typographic family: its italic and bold files count too.
        // The card's own face first: the row takes its category from it.
        QList<const FaceFacts*> styles{face};
        for (const FaceFacts* style : facetFaces.value(face->family)) {
            if (!sameFacets(*style, *face))
                styles.append(style);
        }
        table.facets.setRow(row, styles);
        const auto shown = familyCard.find(face->family);
        if (shown == familyCard.end()) {
            familyCard.insert(face->family, row);
            continue;
        }
        const QString& other = families[*shown];
        const FaceFacts* otherFace = byFace.value(qMakePair(files.value(other), faceIndexes.value(other)));
        const bool nearer = distanceFromRegular(*face) < distanceFromRegular(*otherFace);
        table.familyCards[size_t(nearer ? *shown : row)] = 0;
        if (nearer)
            *shown = row;
    }
    return table;
}

void FontFinder::rebuildTable()
{
    const quint64 generation = ++m_tableGeneration;
    m_tablePending = true;
    // The last index built, also while the next one is being built: the cards keep their facts meanwhile.
    m_latestTable->store(generation);
    // Jobs run one after another: one superseded before its turn is not built at all.
    const auto build = [faces = m_index->faces(), families = m_families, files = m_files, indexes = m_faces,
                        latest = m_latestTable, generation] {
        ThreadPriority::lowerCurrent(10);
        return latest->load() == generation ? buildTable(faces, families, files, indexes) : Table();
    };
    whenReady(this, QtConcurrent::run(BackgroundPool::instance(), build),
              [this, generation](QFuture<Table> done) {
                  if (generation != m_tableGeneration)
                      return;
                  m_table = done.takeResult();
                  m_tablePending = false;
                  refilter();
                  emit matchesChanged();
              });
}

void FontFinder::refilter()
{
    m_matches = m_table.facets.matching(m_facets, m_categoriesFromFont ? m_category : std::nullopt);
}

bool FontFinder::matches(qsizetype row) const
{
    if (row < 0 || row >= m_families.size())
        return false;
    // Until the table of this list comes, a card is found by its name in the last one.
    const qsizetype at = m_tablePending ? m_table.rowOf.value(m_families[row], -1) : row;
    if (at < 0 || size_t(at) >= m_matches.size())
        return !narrows() && !m_groupsFamilies;
    return m_matches[size_t(at)] && (!m_groupsFamilies || m_table.familyCards[size_t(at)]);
}

std::optional<TypefaceCategory> FontFinder::categoryOf(const QString& family) const
{
    const auto row = m_table.rowOf.constFind(family);
    return row == m_table.rowOf.cend() ? std::nullopt : m_table.facets.category(*row);
}

// ---------------------------------------------------------------- family mode

QList<const FaceFacts*> FontFinder::familyStyles(const QString& family) const
{
    const QString typographic = typographicFamily(family);
    return typographic.isEmpty() ? QList<const FaceFacts*>() : m_table.familyFaces.value(typographic);
}

QString FontFinder::typographicFamily(const QString& family) const
{
    // Cards ask while they paint: a look-up, not a walk over the index.
    const qsizetype row = m_table.rowOf.value(family, -1);
    if (row < 0 || size_t(row) >= m_table.rowFaces.size() || !m_table.rowFaces[size_t(row)])
        return {};
    // A card whose file changed since the table was built is not the one it describes.
    const FaceFacts* face = m_table.rowFaces[size_t(row)];
    if (face->file != m_files.value(family) || face->faceIndex != m_faces.value(family))
        return {};
    return face->family;
}

const FaceFacts* FontFinder::nearestStyle(const QList<const FaceFacts*>& faces, int weight, bool italic)
{
    return FamilyStyles::nearest(faces, weight, italic);
}

QString FontFinder::chosenStyle(const QString& family) const
{
    const QString typographic = typographicFamily(family);
    const QString chosen = m_chosenStyles.value(typographic);
    // A style kept from a start whose files are gone since is no choice now, though it stays kept.
    if (chosen.isEmpty() || !FamilyStyles::styleNamed(m_table.familyFaces.value(typographic), chosen))
        return {};
    return chosen;
}

void FontFinder::chooseStyle(const QString& family, const QString& style)
{
    const QString typographic = typographicFamily(family);
    if (typographic.isEmpty())
        return;
    const bool known = FamilyStyles::styleNamed(m_table.familyFaces.value(typographic), style);
    const QString chosen = known ? style : QString();
    if (chosen == m_chosenStyles.value(typographic))
        return;
    if (chosen.isEmpty())
        m_chosenStyles.remove(typographic);
    else
        m_chosenStyles.insert(typographic, chosen);
    emit optionsChanged();
}
