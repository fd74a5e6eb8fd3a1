/*
 * Each pick sets the start folder on the shared open dialog, asks for paths, and leaves the rest
 * to a callback that remembers the folder and hands the paths to the state. Since images and fonts
 * go through the same dialog object, the start folder has to be set again before every request. A
 * failed image pick is logged and shown to the user through message(); a failed font pick is only
 * logged.
 */
#include "file_pickers.h"

#include "base/logging.h"
#include "file_dialogs.h"
#include "file_open_dialog.h"
#include "l10n/app_localizations.h"
#include "workspace/font_preview_page_state.h"

#include <QWidget>

#include <exception>

FilePickers::FilePickers(FontPreviewPageState& state, QWidget* parent)
    : QObject(parent), m_state(&state), m_parent(parent)
{}

QString FilePickers::imageNameFilter()
{
    // The label the user reads, then the patterns Qt matches (it takes the last parenthesised list).
    return QStringLiteral("Images (*.jpeg,*.jpg,*.png) (*.jpeg *.jpg *.png)");
}

void FilePickers::pickImage()
{
    // The dialog may answer long after this call, when the picker or the state is already gone.
    // The guarded pointer turns null in that case, and the callback then does nothing.
    QPointer<FilePickers> self(this);
    auto done = [self](const FileOpenDialog::Result& result) {
        if (!self || !self->m_state)
            return;
        switch (result.outcome) {
        case FileOpenDialog::Result::Outcome::picked:
            self->m_startFolders.picked(StartFolders::Kind::images, result.path);
            self->m_state->setBackgroundImage(BackgroundImage::fromFile(result.path));
            break;
        case FileOpenDialog::Result::Outcome::failed:
            qCWarning(lcImages).noquote() << "Error picking an image:" << result.error;
            emit self->message(AppLocalizations::current().failedToLoadImage());
            break;
        case FileOpenDialog::Result::Outcome::cancelled:
            break;
        }
    };
    try {
        FileDialogs::instance().fileOpenDialog().setStartFolder(
            m_startFolders.folder(StartFolders::Kind::images));
        // Passes a copy of done, so the catch block below can still call it.
        FileDialogs::instance().fileOpenDialog().openFile(m_parent, imageNameFilter(), done);
    } catch (const std::exception& error) {
        // An exception takes the same path as a failure the dialog reports itself: one log line
        // and one message to the user.
        done({FileOpenDialog::Result::Outcome::failed, {}, QString::fromLocal8Bit(error.what())});
    }
}

void FilePickers::pickFonts()
{
    QPointer<FilePickers> self(this);
    auto done = [self](const FileOpenDialog::FilesResult& result) {
        if (!self || !self->m_state)
            return;
        if (result.outcome == FileOpenDialog::Result::Outcome::picked) {
            // The first file stands for all of them when the folder is remembered. On an empty
            // list value(0) gives an empty string, which StartFolders::picked() ignores.
            self->m_startFolders.picked(StartFolders::Kind::fonts, result.paths.value(0));
            self->m_state->openFonts(result.paths);
        } else if (result.outcome == FileOpenDialog::Result::Outcome::failed)
            qCWarning(lcFonts).noquote() << "Error picking fonts:" << result.error;
    };
    FileDialogs::instance().fileOpenDialog().setStartFolder(m_startFolders.folder(StartFolders::Kind::fonts));
    FileDialogs::instance().fileOpenDialog().openFiles(
        m_parent, QStringLiteral("Fonts (*.ttf *.otf *.ttc *.otc *.woff *.woff2)"), done);
}

void FilePickers::pickFontFolder()
{
    QPointer<FilePickers> self(this);
    auto done = [self](const FileOpenDialog::Result& result) {
        if (!self || !self->m_state)
            return;
        if (result.outcome == FileOpenDialog::Result::Outcome::picked) {
            self->m_startFolders.picked(StartFolders::Kind::fonts, result.path);
            // The folder goes to the state as a list of one path, through the same openFonts()
            // call that takes picked files.
            self->m_state->openFonts({result.path});
        } else if (result.outcome == FileOpenDialog::Result::Outcome::failed)
            qCWarning(lcFonts).noquote() << "Error picking a font folder:" << result.error;
    };
    FileDialogs::instance().fileOpenDialog().setStartFolder(m_startFolders.folder(StartFolders::Kind::fonts));
    FileDialogs::instance().fileOpenDialog().openFolder(m_parent, done);
}
