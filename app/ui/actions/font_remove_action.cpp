/*
 * Lets a font be removed only if its file lies in the user's own font folder, asks first, and then
 * moves the file to the trash. The removed signal carries an undo callback that holds both paths,
 * so undoing does not look the family up again. Failures of the move and of the undo are both told
 * through message.
 */
#include "font_remove_action.h"

#include "base/logging.h"
#include "core/font_installer.h"
#include "l10n/app_localizations.h"
#include "workspace/font_preview_page_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

FontRemoveAction::FontRemoveAction(FontPreviewPageState& state, QWidget* parent)
    : QObject(parent), m_state(state), m_parent(parent)
{}

bool FontRemoveAction::canRemove(const QString& family) const
{
    if (m_state.isOpened(family))
        return false;
    // Canonical paths resolve links and "..", so the real places are compared. They are empty for
    // a path that does not exist, which makes the answer false.
    const QString file = QFileInfo(m_state.fontFile(family)).canonicalFilePath();
    const QString folder = QFileInfo(FontInstaller::userFontFolder()).canonicalFilePath();
    // The added slash keeps out folders whose names only begin alike: for /home/u/fonts,
    // /home/u/fonts2/a.ttf does not match, while /home/u/fonts/sub/a.ttf does.
    return !file.isEmpty() && !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

void FontRemoveAction::remove(const QString& family)
{
    if (!canRemove(family))
        return;
    const QString file = m_state.fontFile(family);
    const AppLocalizations& l10n = AppLocalizations::current();
    // The earlier question is closed before its pointer is replaced, so m_question keeps pointing
    // at the one that counts.
    if (m_question)
        m_question->close();
    m_question = new QMessageBox(QMessageBox::Question, l10n.removeFromThisUser(),
                                 l10n.removeFontQuestion().arg(QDir::toNativeSeparators(file)),
                                 QMessageBox::Cancel, m_parent);
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = m_question->addButton(l10n.moveToTrash(), QMessageBox::AcceptRole);
    // The path is captured, so the file moved is the one named in the question, even if the family
    // has another file by then.
    connect(remove, &QPushButton::clicked, this, [this, file] { moveToTrash(file); });
    m_question->open();
}

void FontRemoveAction::moveToTrash(const QString& file)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // Receives the file's path in the trash, where it may have another name; undo needs it to find
    // the file.
    QString inTrash;
    if (!QFile::moveToTrash(file, &inTrash)) {
        qCWarning(lcFonts).noquote() << "Could not move to the trash:" << file;
        emit message(l10n.fontNotRemoved().arg(QDir::toNativeSeparators(file)));
        return;
    }
    const QString name = QFileInfo(file).fileName();
    emit removed(l10n.fontRemoved().arg(name), l10n.undo(), [this, inTrash, file] {
        if (const QString why = restore(inTrash, file); !why.isEmpty())
            emit message(why);
    });
}

// Returns an empty string on success, otherwise the text the undo callback sends as a message.
QString FontRemoveAction::restore(const QString& inTrash, const QString& original)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // A file of that name put there since is not replaced.
    if (QFileInfo::exists(original) || !QFile::rename(inTrash, original))
        return l10n.fontNotRestored().arg(QDir::toNativeSeparators(original));
    return {};
}
