/*
 * Keeps one open dialog and one save dialog for the whole process and hands them out by reference.
 * A getter that finds its slot empty creates the Qt dialog on the spot, so callers get one even
 * when registration never ran. Setting a dialog destroys the one before it, so don't hold a
 * reference across a setter call.
 */
#include "file_dialogs.h"

#include "base/guarded_registration.h"
#include "file_open_dialog.h"
#include "file_save_dialog.h"

FileDialogs::FileDialogs() = default;
// Defined here, where both dialog types are complete, because the unique_ptr members must be able
// to delete them.
FileDialogs::~FileDialogs() = default;

FileDialogs& FileDialogs::instance()
{
    static FileDialogs dialogs;
    return dialogs;
}

FileOpenDialog& FileDialogs::fileOpenDialog()
{
    if (!m_fileOpenDialog)
        m_fileOpenDialog = std::make_unique<QtFileOpenDialog>();
    return *m_fileOpenDialog;
}

FileSaveDialog& FileDialogs::fileSaveDialog()
{
    if (!m_fileSaveDialog)
        m_fileSaveDialog = std::make_unique<QtFileSaveDialog>();
    return *m_fileSaveDialog;
}

void FileDialogs::setFileOpenDialog(std::unique_ptr<FileOpenDialog> dialog)
{
    m_fileOpenDialog = std::move(dialog);
}

void FileDialogs::setFileSaveDialog(std::unique_ptr<FileSaveDialog> dialog)
{
    m_fileSaveDialog = std::move(dialog);
}

void FileDialogs::registerFileDialogs()
{
    guardedRegistration("FileOpenDialog",
                        [] { instance().setFileOpenDialog(std::make_unique<QtFileOpenDialog>()); });
    guardedRegistration("FileSaveDialog",
                        [] { instance().setFileSaveDialog(std::make_unique<QtFileSaveDialog>()); });
}
