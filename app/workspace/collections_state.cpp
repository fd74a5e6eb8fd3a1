/*
 * Stands between the store that saves the collections and the page state that filters the font
 * list. An edit goes to the store, and the error text it returns goes through done, which either
 * reports the failure or applies the filter again and emits changed. The chosen collection is held
 * by name only, so applyFilter has to run whenever that name or the collection's families change.
 */
#include "collections_state.h"

#include "l10n/app_localizations.h"
#include "workspace/font_preview_page_state.h"

namespace {
// The page state's name for the collection filter.
const QString filterName = QStringLiteral("collection");
} // namespace

CollectionsState::CollectionsState(FontPreviewPageState& state, QObject* parent, QString path)
    : QObject(parent), m_state(state), m_store(std::move(path))
{}

QStringList CollectionsState::collectionsOf(const QString& family) const
{
    QStringList names;
    const QMap<QString, QStringList>& all = m_store.collections();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.value().contains(family))
            names.append(it.key());
    }
    return names;
}

bool CollectionsState::create(const QString& name, const QStringList& families)
{
    if (!done(m_store.create(name.trimmed())))
        return false;
    // The families are a second change to the store, so a failure here returns false with the new
    // collection already made.
    return families.isEmpty() || add(name.trimmed(), families);
}

bool CollectionsState::rename(const QString& from, const QString& to)
{
    const bool renamed = done(m_store.rename(from, to.trimmed()));
    // done applied the filter while m_filter still held the old name, so it is applied again under
    // the new one.
    if (renamed && m_filter == from) {
        m_filter = to.trimmed();
        applyFilter();
    }
    return renamed;
}

bool CollectionsState::remove(const QString& name)
{
    const bool removed = done(m_store.remove(name));
    if (removed && m_filter == name)
        setFilter(std::nullopt);
    return removed;
}

bool CollectionsState::add(const QString& name, const QStringList& families)
{
    return done(m_store.add(name, families));
}

bool CollectionsState::removeFamilies(const QString& name, const QStringList& families)
{
    return done(m_store.removeFamilies(name, families));
}

void CollectionsState::setFilter(const std::optional<QString>& name)
{
    if (name == m_filter)
        return;
    m_filter = name;
    applyFilter();
    emit changed();
}

void CollectionsState::restoreFilter(const QString& name)
{
    setFilter(m_store.collections().contains(name) ? std::optional(name) : std::nullopt);
}

void CollectionsState::reload()
{
    // A copy, so the comparison below sees the contents from before the reload.
    const QMap<QString, QStringList> before = m_store.collections();
    m_store.reload();
    if (m_store.collections() == before)
        return;
    if (m_filter && !m_store.collections().contains(*m_filter))
        m_filter.reset();
    applyFilter();
    emit changed();
}

bool CollectionsState::done(const QString& error)
{
    // The notice is taken whether or not the change succeeded, so a successful change can emit a
    // message too, and a failed one can emit two.
    if (const QString notice = m_store.takeNotice(); !notice.isEmpty())
        emit message(AppLocalizations::current().collectionsKeptAside().arg(notice));
    if (!error.isEmpty()) {
        emit message(AppLocalizations::current().collectionNotChanged().arg(error));
        return false;
    }
    applyFilter();
    emit changed();
    return true;
}

void CollectionsState::applyFilter()
{
    if (!m_filter) {
        m_state.setFamilyFilter(filterName, std::nullopt);
        return;
    }
    // A collection without families gives an empty set, which is still a filter, unlike the
    // nullopt above.
    const QStringList families = m_store.families(*m_filter);
    m_state.setFamilyFilter(filterName, QSet<QString>(families.begin(), families.end()));
}
