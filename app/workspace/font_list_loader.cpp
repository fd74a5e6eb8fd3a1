/*
 * Turns a font list read by a supplied source into one of a few signals, so the screen can either
 * show the list or swap it in behind the one it has. A load with shown set ends in arrived(), a
 * refresh passes through compareRefreshed() first, and both can end in held() or fail(). Two
 * counters guard the asynchronous steps: one marks the latest load, the other the latest set of
 * file stamps. A continuation compares its captured number with the counter and gives up its
 * result when a newer one has started.
 */
#include "font_list_loader.h"

#include "base/background_pool.h"
#include "base/logging.h"
#include "base/when_ready.h"
#include "core/font_collection.h"
#include "font_catalogue.h"
#include "l10n/app_localizations.h"
#include "text/thread_priority.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {
using FileStamps = QHash<QString, StylePreparationQueue::FileStamp>;

// Off the UI thread: a stat of every listed file. Behind the window's frames and the faces of its cards: at
// 100,000 files it takes half a second of a processor.
QFuture<FileStamps> readFileStamps(const QHash<QString, QString>& files)
{
    return QtConcurrent::run(BackgroundPool::instance(), [files] {
        ThreadPriority::lowerCurrent(10);
        FileStamps stamps;
        stamps.reserve(files.size());
        // Stamps are keyed by path, not by family: two families in one file end up sharing one
        // entry.
        for (const QString& path : files)
            stamps.insert(path, StylePreparationQueue::FileStamp::of(path));
        return stamps;
    });
}
} // namespace

// The catalogue is kept by reference and read when a refresh is compared, so it must still exist
// then.
FontListLoader::FontListLoader(Source source, const FontCatalogue& catalogue, HoldBack holdBack,
                               QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_catalogue(catalogue), m_holdBack(std::move(holdBack))
{}

void FontListLoader::load(bool shown, std::optional<FontCategory> category, bool withCollections)
{
    const quint64 generation = ++m_generation;
    m_isRefreshing = !shown;
    emit started(shown);
    QFuture<FontList> future;
    // The source may throw before it returns a future; that ends in fail() like an error carried
    // by the future.
    try {
        future = m_source(category);
        if (withCollections)
            future = FontCollection::withFaces(future, category);
    } catch (const std::exception& error) {
        return fail(QString::fromLocal8Bit(error.what()));
    }
    // A load started later decides the list: results of a superseded load are dropped.
    whenReady(this, future, [this, generation, shown](QFuture<FontList> done) {
        // m_isRefreshing is left alone here, since it already describes the newer load.
        if (generation != m_generation)
            return;
        QString error;
        try {
            // Asked before shown is looked at, so a refresh can be held too, and then without any
            // comparison of stamps.
            if (done.resultCount() > 0 && m_holdBack()) {
                m_isRefreshing = false;
                emit held(done.result());
                return;
            }
            // m_isRefreshing stays true until the stamps have been compared.
            if (done.resultCount() > 0 && !shown)
                return compareRefreshed(generation, done.result());
            if (done.resultCount() > 0) {
                emit arrived(done.result());
                return;
            }
            done.waitForFinished(); // rethrows what the load failed with
            error = QStringLiteral("no result");
        } catch (const std::exception& failure) {
            error = QString::fromLocal8Bit(failure.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        fail(error);
    });
}

void FontListLoader::fail(const QString& error)
{
    m_isRefreshing = false;
    qCWarning(lcWorkspace).noquote() << "Error loading fonts:" << error;
    emit message(AppLocalizations::current().failedToLoadFonts());
}

void FontListLoader::noteFileStamps(const QHash<QString, QString>& files)
{
    // Raised before the new read starts, so an earlier read still running cannot store stamps of a
    // previous list.
    const quint64 generation = ++m_stampsGeneration;
    m_fileStamps.reset();
    m_stampsRead = readFileStamps(files);
    whenReady(this, m_stampsRead, [this, generation](QFuture<FileStamps> done) {
        if (generation == m_stampsGeneration)
            m_fileStamps = done.result();
    });
}

void FontListLoader::compareRefreshed(quint64 generation, FontList fonts)
{
    // The files of the list on screen are still being looked at: the comparison waits for them.
    if (!m_fileStamps && m_stampsRead.isValid() && !m_stampsRead.isFinished()) {
        const quint64 stampsGeneration = m_stampsGeneration;
        whenReady(this, m_stampsRead,
                  [this, generation, stampsGeneration, fonts = std::move(fonts)](QFuture<FileStamps> done) {
                      if (generation != m_generation)
                          return;
                      // This continuation may run before the one in noteFileStamps(), so it stores
                      // the stamps itself, provided no newer read has replaced them.
                      if (!m_fileStamps && stampsGeneration == m_stampsGeneration)
                          m_fileStamps = done.result();
                      // Starts over rather than going on: if noteFileStamps() ran meanwhile, there
                      // is a new read to wait for.
                      compareRefreshed(generation, fonts);
                  });
        return;
    }
    // A separate copy, because fonts is moved into the lambda within the same call that needs the
    // files.
    const QHash<QString, QString> files = fonts.files;
    whenReady(this, readFileStamps(files),
              [this, generation, fonts = std::move(fonts)](QFuture<FileStamps> done) mutable {
                  if (generation != m_generation)
                      return;
                  m_isRefreshing = false;
                  const FileStamps stamps = done.result();
                  // Families still listed whose file is another, or was replaced or rewritten on disk: their
                  // faces are read again. Before the first stamps are known every file counts as changed.
                  QStringList changed;
                  const QHash<QString, QString>& shown = m_catalogue.files();
                  for (auto it = fonts.files.cbegin(); it != fonts.files.cend(); ++it) {
                      const auto was = shown.constFind(it.key());
                      if (was == shown.cend())
                          continue;
                      // The same path with another stamp means the file was rewritten in place;
                      // families new to the list were skipped above.
                      if (*was != *it || !m_fileStamps || m_fileStamps->value(*it) != stamps.value(*it) ||
                          m_catalogue.fontFace(it.key()) != fonts.faces.value(it.key()))
                          changed.append(it.key());
                  }
                  // Makes a stamp read still under way outdated, so it cannot replace the newer
                  // stamps stored next.
                  ++m_stampsGeneration;
                  m_fileStamps = stamps;
                  if (!changed.isEmpty())
                      qCDebug(lcFonts) << "Font files changed on disk:" << changed.size();
                  emit refreshed(std::move(fonts), changed);
              });
}
