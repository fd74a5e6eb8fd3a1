/*
 * Keeps the list of font families in step with the results of a background queue that prepares
 * their faces. setList() hands the queue the files, queueStylesNear() tells it which faces are
 * wanted, and applyPrepared() takes each batch back, storing the styles and dropping the families
 * that failed. A failed family is left out of later lists and requests until one of the forget
 * methods clears it, so those must run before setList() to have an effect on that list.
 */
#include "font_catalogue.h"

#include "base/logging.h"
#include "core/style_reach.h"
#include "text/font_face_loader.h"

#include <utility>

// The queue is a child of the catalogue and is deleted with it. The fallback loader captures
// nothing, so it touches no catalogue state while it prepares a face.
FontCatalogue::FontCatalogue(StylePreparationQueue::Preparer preparer, QObject* parent) : QObject(parent)
{
    if (preparer)
        m_queue = new StylePreparationQueue(std::move(preparer), this);
    else
        m_queue = new StylePreparationQueue(
            StylePreparationQueue::FacePreparer([](const QString& filePath, int faceIndex, QString* error) {
                FontFaceLoader::Result result = FontFaceLoader::load(filePath, faceIndex);
                *error = result.error;
                return result.style;
            }),
            this);
    connect(m_queue, &StylePreparationQueue::prepared, this, &FontCatalogue::applyPrepared);
}

QStringList FontCatalogue::failedFontFiles() const
{
    QStringList files;
    // One entry per failed family, so a file shared by two of them appears twice. The hash has no
    // fixed order, hence the sort.
    for (const auto& [path, stamp] : std::as_const(m_failedFiles))
        files.append(path);
    files.sort();
    return files;
}

void FontCatalogue::forgetFailures()
{
    m_failed.clear();
    m_failedFiles.clear();
}

void FontCatalogue::forgetChangedFailures(const QHash<QString, QString>& files)
{
    // A file read mid-copy fails; once it is complete (or replaced) it gets another chance.
    m_failed.removeIf([&](const QString& family) {
        const auto failed = m_failedFiles.constFind(family);
        // A family missing from the new files gives an empty path and stays failed.
        const QString path = files.value(family);
        if (path.isEmpty() || failed == m_failedFiles.cend())
            return false;
        if (failed->first == path && failed->second == StylePreparationQueue::FileStamp::of(path))
            return false;
        // The two failure records must lose the family together; only m_failed is being walked
        // here, so erasing from the other does not disturb the walk.
        m_failedFiles.erase(failed);
        return true;
    });
}

bool FontCatalogue::setList(QStringList families, QHash<QString, QString> files, QHash<QString, int> faces,
                            bool quiet)
{
    // Failed families go before the comparison below: m_fonts has already lost them, so a quiet
    // repeat of the same list would otherwise look changed.
    families.removeIf([this](const QString& family) { return m_failed.contains(family); });
    // The queue gets the files and faces before they are moved from, and does so even when the
    // list turns out unchanged.
    m_queue->addFiles(files, faces);
    const bool unchanged = quiet && families == m_fonts && files == m_files && faces == m_faces;
    m_files = std::move(files);
    m_faces = std::move(faces);
    if (unchanged)
        return false;
    m_fonts = std::move(families);
    m_listed = QSet<QString>(m_fonts.cbegin(), m_fonts.cend());
    return true;
}

void FontCatalogue::dropUnlistedStyles()
{
    // Goes by m_listed, so it belongs after setList(); before it, the old list would decide.
    m_styles.removeIf([&](const auto& entry) { return !m_listed.contains(entry.key()); });
}

void FontCatalogue::forgetStyles(const QStringList& families)
{
    // Without a stored style the family counts as missing again at the next queueStylesNear().
    for (const QString& family : families)
        m_styles.remove(family);
}

void FontCatalogue::queueStylesNear(const QStringList& shown)
{
    QStringList missing;
    const QSet<QString> visible(m_visible.begin(), m_visible.end());
    qsizetype onScreen = 0;
    // The families on screen come first.
    for (const QString& family : StyleReach::near(shown, m_visible, &m_visibleAt)) {
        if (!m_styles.contains(family) && !m_failed.contains(family)) {
            missing.append(family);
            // Counts only the families still to be prepared: with A, B and C on screen and B
            // already held, onScreen is 2.
            onScreen += visible.contains(family) ? 1 : 0;
        }
    }
    m_queue->setWaiting(missing, m_styles.isEmpty(), onScreen);
}

void FontCatalogue::applyPrepared(const QList<StylePreparationQueue::Result>& results)
{
    // Holds the latest batch alone, so a listener has to read it before the next one arrives.
    m_preparedStyles.clear();
    bool failed = false;
    bool listChanged = false;
    for (const auto& [family, style, error, filePath, stamp] : results) {
        if (style) {
            // The list may have changed while the face was being prepared; a style for a family no
            // longer listed is discarded.
            if (m_listed.contains(family)) {
                m_styles.insert(family, *style);
                m_preparedStyles.insert(family, *style);
            }
            continue;
        }
        qCWarning(lcWorkspace).noquote().nospace() << "Error loading font " << family << ": " << error;
        failed = true;
        // Recorded even for a family that is not listed now, so a later list leaves it out too.
        m_failed.insert(family);
        m_failedFiles.insert(family, {filePath, stamp});
        if (const qsizetype at = m_fonts.indexOf(family); at >= 0) {
            m_fonts.remove(at);
            m_listed.remove(family);
            // Sent after the removal, with the index as it was just before it. If the families at
            // 2 and 5 fail in that order, the signals carry 2 and then 4, so a listener must apply
            // them one by one.
            emit dropped(at);
            listChanged = true;
        }
    }
    emit stylesPrepared(failed, listChanged);
}
