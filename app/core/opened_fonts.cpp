#include "opened_fonts.h"

#include "base/logging.h"
#include "base/when_ready.h"
#include "font_file_names.h"
#include "text/font_face_loader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtConcurrent>

#include <algorithm>

namespace {

void gatherFile(const QFileInfo& file, OpenedFonts::Gathered& gathered, QSet<QString>& seen)
{
    if (!FontFileNames::isFontFile(file.fileName())) {
        ++gathered.notFonts;
        return;
    }
    const QString path = QDir::cleanPath(file.absoluteFilePath());
    if (seen.contains(path))
        return;
    seen.insert(path);
    gathered.files.append(path);
    gathered.cards.append(FontCollection::cards(path));
}

} // namespace

OpenedFonts::OpenedFonts(QObject* parent) : QObject(parent) {}

OpenedFonts::~OpenedFonts() = default;

OpenedFonts::Gathered OpenedFonts::gather(const QStringList& paths)
{
    Gathered gathered;
    QSet<QString> seen;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            // Links to folders are not followed: a link back up would never end.
            QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            QList<QFileInfo> files;
            while (it.hasNext()) {
                it.next();
                files.append(it.fileInfo());
            }
            // The order the file system gives differs between machines; the cards are sorted anyway, but
            // the workspace keeps the files in a stable order.
            std::sort(files.begin(), files.end(),
                      [](const QFileInfo& a, const QFileInfo& b) { return a.filePath() < b.filePath(); });
            for (const QFileInfo& file : std::as_const(files))
                gatherFile(file, gathered, seen);
        } else if (info.isFile()) {
            gatherFile(info, gathered, seen);
        } else {
            gathered.missing.append(path);
        }
    }
    return gathered;
}

void OpenedFonts::dropUnreadable(Gathered& gathered)
{
    // A collection was opened face by face to make its cards; a plain file is known only by its name yet.
    QSet<QString> withCards;
    for (const FontFileCard& card : std::as_const(gathered.cards))
        withCards.insert(card.path);
    // Spread over the pool: one by one, this doubled the time to the first screen of a pack of 2,000.
    const QList<bool> opens =
        QtConcurrent::blockingMapped<QList<bool>>(gathered.files, [&withCards](const QString& file) {
            return FontFileNames::isCollection(QFileInfo(file).fileName())
                       ? withCards.contains(file)
                       : FontFaceLoader::load(file).style.has_value();
        });
    QStringList readable;
    QSet<QString> unreadable;
    for (qsizetype i = 0; i < gathered.files.size(); ++i) {
        if (opens[i]) {
            readable.append(gathered.files[i]);
        } else {
            unreadable.insert(gathered.files[i]);
            gathered.unreadable.append(gathered.files[i]);
        }
    }
    if (unreadable.isEmpty())
        return;
    gathered.files = readable;
    gathered.cards.removeIf([&](const FontFileCard& card) { return unreadable.contains(card.path); });
}

void OpenedFonts::open(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    read(paths, Check::dropUnreadable, [this](const Gathered& gathered) {
        if (!gathered.unreadable.isEmpty())
            qCWarning(lcFonts).noquote()
                << "Font files that cannot be opened:" << gathered.unreadable.join(QStringLiteral(", "));
        const qsizetype before = m_cards.size();
        add(gathered);
        emit opened(gathered.notFonts + int(gathered.missing.size()), gathered.unreadable,
                    int(m_cards.size() - before));
    });
}

void OpenedFonts::restore(const QStringList& files)
{
    if (files.isEmpty())
        return;
    // A file that was a font last time and is not now (being written, say) stays in the workspace; its card
    // goes once its face fails, as any card's does.
    read(files, Check::namesOnly, [this](const Gathered& gathered) {
        if (!gathered.missing.isEmpty())
            qCInfo(lcFonts).noquote() << "Opened font files gone since the last run:"
                                      << gathered.missing.join(QStringLiteral(", "));
        add(gathered);
    });
}

void OpenedFonts::read(const QStringList& paths, Check check, std::function<void(const Gathered&)> done)
{
    ++m_reading;
    const quint64 generation = m_generation;
    whenReady(this, QtConcurrent::run([paths, check] {
                  Gathered gathered = gather(paths);
                  if (check == Check::dropUnreadable)
                      dropUnreadable(gathered);
                  return gathered;
              }),
              [this, generation, done = std::move(done)](QFuture<Gathered> future) {
                  --m_reading;
                  if (generation == m_generation)
                      done(future.result());
                  if (m_reading == 0)
                      emit readingFinished();
              });
}

void OpenedFonts::close()
{
    // Raised before the early return, since a first read may be under way while both lists are
    // still empty.
    ++m_generation;
    if (m_cards.isEmpty() && m_files.isEmpty())
        return;
    m_cards.clear();
    m_files.clear();
    m_names.clear();
    emit changed();
}

void OpenedFonts::add(const Gathered& gathered)
{
    // A pack of thousands opened twice must not cost a comparison of every pair.
    QSet<QPair<QString, int>> known;
    known.reserve(m_cards.size());
    // A card is known by path and face index together, because the faces of one collection share a
    // path.
    for (const FontFileCard& card : std::as_const(m_cards))
        known.insert({card.path, card.faceIndex});
    bool added = false;
    for (const FontFileCard& card : gathered.cards) {
        if (known.contains({card.path, card.faceIndex}))
            continue;
        known.insert({card.path, card.faceIndex});
        m_cards.append(card);
        added = true;
    }
    QSet<QString> files(m_files.begin(), m_files.end());
    // Files are kept apart from cards, so a collection that gave no card still stays in files().
    // That alone does not emit changed().
    for (const QString& file : gathered.files) {
        if (!files.contains(file)) {
            files.insert(file);
            m_files.append(file);
        }
    }
    if (added)
        emit changed();
}

FontList OpenedFonts::mergedWith(FontList installed, std::optional<FontCategory> category)
{
    m_names.clear();
    if (m_cards.isEmpty())
        return installed;
    // A file opened from a folder the platform lists (/usr/share/fonts, say) is installed: its installed
    // card is the one shown, without a second card of the same face marked as not installed.
    QSet<QString> installedFaces;
    for (auto file = installed.files.cbegin(); file != installed.files.cend(); ++file)
        installedFaces.insert(file.value() + QLatin1Char('#') +
                              QString::number(installed.faces.value(file.key())));
    const auto isInstalled = [&](const FontFileCard& card) {
        const QString face = QLatin1Char('#') + QString::number(card.faceIndex);
        if (installedFaces.contains(card.path + face))
            return true;
        const QString canonical = QFileInfo(card.path).canonicalFilePath();
        return !canonical.isEmpty() && installedFaces.contains(canonical + face);
    };
    const bool allCategories = !category || *category == FontCategory::all;
    const QString key = allCategories ? QString() : FontCategories::categoryKey(*category);
    QStringList names;
    for (const FontFileCard& card : std::as_const(m_cards)) {
        if (!allCategories && FontFileNames::guessCategory(card.name) != key)
            continue;
        if (isInstalled(card))
            continue;
        QString name = card.name;
        if (installed.files.contains(name) || m_names.contains(name)) {
            name = QStringLiteral("%1 (%2)").arg(card.name, QFileInfo(card.path).dir().dirName());
            const QString named = name;
            for (int number = 2; installed.files.contains(name) || m_names.contains(name); ++number)
                name = QStringLiteral("%1 %2").arg(named).arg(number);
        }
        m_names.insert(name);
        names.append(name);
        installed.files.insert(name, card.path);
        if (card.faceIndex != 0)
            installed.faces.insert(name, card.faceIndex);
    }
    std::sort(names.begin(), names.end());
    installed.families = names + installed.families;
    return installed;
}
