/*
 * Collects on the UI thread what the states know about each copy of a font, reads the files in
 * worker threads and fills one window with the results. A change of the duplicates leads through
 * follow() to a new open() or to closing the window, whereas a change of the switch only marks the
 * shown copies again. The generation number shared by the open() calls lets only the latest read
 * reach the window.
 */
#include "duplicates_opener.h"

#include "base/when_ready.h"
#include "font_remove_action.h"
#include "font_switch_action.h"
#include "text/font_details.h"
#include "workspace/duplicates_state.h"
#include "workspace/font_preview_page_state.h"

#include <QFileInfo>
#include <QtConcurrent>

namespace {

// What a worker needs for one copy, gathered beforehand so that readCopy() touches neither the
// states nor the actions.
struct Request {
    DuplicatesState::Copy copy;
    int faceIndex = 0;
    bool removable = false;
    bool switchable = false;
    bool disabled = false;
};

DuplicatesView::Copy readCopy(const Request& request)
{
    const FontDetails details = FontDetails::read(request.copy.file, request.faceIndex, false);
    DuplicatesView::Copy copy;
    copy.family = request.copy.family;
    copy.file = request.copy.file;
    copy.version = details.version;
    copy.size = details.fileSize;
    copy.modified = QFileInfo(request.copy.file).lastModified();
    copy.format = details.format;
    copy.glyphCount = details.glyphCount;
    // The two enums are matched by number alone, so their values must stay in step.
    copy.place = DuplicatesView::Place(int(request.copy.place));
    copy.removable = request.removable;
    copy.switchable = request.switchable;
    copy.disabled = request.disabled;
    return copy;
}

} // namespace

DuplicatesOpener::DuplicatesOpener(FontPreviewPageState& state, DuplicatesState& duplicates,
                                   FontRemoveAction& remove, QWidget* parent)
    : QObject(parent), m_state(state), m_duplicates(duplicates), m_remove(remove), m_parent(parent)
{
    connect(&m_duplicates, &DuplicatesState::changed, this, &DuplicatesOpener::follow);
}

void DuplicatesOpener::setSwitchAction(FontSwitchAction* switchAction)
{
    // The old action's connections go first, so its changes no longer reach this window.
    if (m_switch)
        disconnect(m_switch, nullptr, this, nullptr);
    m_switch = switchAction;
    if (m_switch)
        connect(m_switch, &FontSwitchAction::changed, this, &DuplicatesOpener::showSwitched);
}

bool DuplicatesOpener::canOpen(const QString& family) const
{
    return m_duplicates.hasCopies(family);
}

void DuplicatesOpener::open(const QString& family)
{
    QList<Request> requests;
    for (const DuplicatesState::Copy& copy : m_duplicates.copiesOf(family)) {
        const int face = m_state.fontStyles().value(copy.family, TextStyle{copy.file}).faceIndex;
        const bool switchable = m_switch && m_switch->canSwitch(copy.family);
        requests.append({copy, face, m_remove.canRemove(copy.family), switchable,
                         switchable && m_switch->isDisabled(copy.family)});
    }
    // Leaving before the generation is raised lets a read already under way still show its result.
    if (requests.isEmpty())
        return;
    // If A is opened as 1 and then B as 2, A's read finds 1 != 2 when it ends and is dropped, even
    // if it ends last.
    const quint64 generation = ++m_generation;
    const QFuture<DuplicatesView::Copy> reads = QtConcurrent::mapped(std::move(requests), readCopy);
    whenReady(this, reads, [this, family, generation](const QFuture<DuplicatesView::Copy>& done) {
        if (generation != m_generation)
            return;
        // mapped() keeps the order of the requests, so the copies stand in copiesOf() order
        // whichever file is read first.
        QList<DuplicatesView::Copy> copies = done.results();
        // Switched while the files were read.
        for (DuplicatesView::Copy& copy : copies)
            copy.disabled = copy.switchable && m_switch && m_switch->isDisabled(copy.family);
        // Closing deletes the window and clears the QPointer, so the connections are made once for
        // each window and an open one is filled again.
        if (!m_view) {
            m_view = new DuplicatesView(m_parent);
            m_view->setAttribute(Qt::WA_DeleteOnClose);
            connect(m_view, &DuplicatesView::removeRequested, this,
                    [this](const QString& copy) { m_remove.remove(copy); });
            connect(m_view, &DuplicatesView::keepRequested, this, &DuplicatesOpener::keep);
            connect(m_view, &DuplicatesView::enableRequested, this, [this](const QString& copy) {
                if (m_switch)
                    m_switch->enable({copy});
            });
        }
        // All shown families are remembered, so follow() can go on from another copy when the one
        // the window was opened on is gone.
        m_shown.clear();
        for (const DuplicatesView::Copy& copy : copies)
            m_shown.append(copy.family);
        m_family = family;
        m_view->setCopies(family, copies);
        m_view->show();
        m_view->raise();
        emit opened(family);
    });
}

void DuplicatesOpener::follow()
{
    // Nothing is decided while a search is running; the window waits for a change that arrives
    // when none is.
    if (!m_view || m_duplicates.isFinding())
        return;
    for (const QString& family : std::as_const(m_shown)) {
        // The first shown family that still has copies takes over. With A, B and C shown and A
        // gone, the window is opened again on B if B still has copies.
        if (m_duplicates.hasCopies(family))
            return open(family);
    }
    m_view->close();
}

void DuplicatesOpener::keep(const QString& family)
{
    if (!m_switch || !m_view)
        return;
    // Everything is worked out before anything is switched, because a change of the switch makes
    // showSwitched() replace the view's copies. Keeping A, which is off, while B is on and C is
    // off enables A and disables B; C is already off and is left out.
    QStringList others;
    bool keptOff = false;
    for (const DuplicatesView::Copy& copy : m_view->copies()) {
        if (!copy.switchable)
            continue;
        if (copy.family == family)
            keptOff = m_switch->isDisabled(copy.family);
        else if (!m_switch->isDisabled(copy.family))
            others.append(copy.family);
    }
    // The kept copy on first, so the font is never off everywhere in between.
    if (keptOff)
        m_switch->enable({family});
    if (!others.isEmpty())
        m_switch->disable(others);
}

// Reached only through the connection to m_switch. It changes the marks in the list the view
// already has and sets it again, so no file is read.
void DuplicatesOpener::showSwitched()
{
    if (!m_view)
        return;
    QList<DuplicatesView::Copy> copies = m_view->copies();
    for (DuplicatesView::Copy& copy : copies)
        copy.disabled = copy.switchable && m_switch->isDisabled(copy.family);
    m_view->setCopies(m_family, copies);
}
