/*
 * Holds one instance each of the documents folder and the file dialogs for the whole process. A
 * getter makes the default implementation on first use, and a setter puts another in its place.
 * registerPlatformServices() sets all three defaults at once, each under its own guard.
 */
#include "platform_services.h"

#include "base/logging.h"
#include "documents_folder.h"
#include "file_open_dialog.h"
#include "file_save_dialog.h"

#include <exception>

namespace {

// Logs an exception derived from std::exception and returns, so the registrations after it still
// run; anything else thrown passes through. The component name serves only the log line.
template <typename Register>
void guardedRegistration(const char* component, Register&& registration)
{
    try {
        registration();
    } catch (const std::exception& error) {
        qCWarning(lcApp).noquote().nospace()
            << '`' << component << "` threw an error: " << error.what()
            << ". The app may not function as expected until you remove this component from the project's "
               "dependencies.";
    }
}

} // namespace

PlatformServices::PlatformServices() = default;
PlatformServices::~PlatformServices() = default;

PlatformServices& PlatformServices::instance()
{
    static PlatformServices services;
    return services;
}

DocumentsFolder& PlatformServices::documentsFolder()
{
    // Also true after a setter was given null, so the reference returned always has an object
    // behind it.
    if (!m_documentsFolder)
        m_documentsFolder = std::make_unique<StandardDocumentsFolder>();
    return *m_documentsFolder;
}

FileOpenDialog& PlatformServices::fileOpenDialog()
{
    if (!m_fileOpenDialog)
        m_fileOpenDialog = std::make_unique<QtFileOpenDialog>();
    return *m_fileOpenDialog;
}

FileSaveDialog& PlatformServices::fileSaveDialog()
{
    if (!m_fileSaveDialog)
        m_fileSaveDialog = std::make_unique<QtFileSaveDialog>();
    return *m_fileSaveDialog;
}

void PlatformServices::setFileSaveDialog(std::unique_ptr<FileSaveDialog> dialog)
{
    // The previous dialog is destroyed here, so a reference taken earlier from fileSaveDialog()
    // must not be used afterwards. The other two setters work the same way.
    m_fileSaveDialog = std::move(dialog);
}

void PlatformServices::setDocumentsFolder(std::unique_ptr<DocumentsFolder> folder)
{
    m_documentsFolder = std::move(folder);
}

void PlatformServices::setFileOpenDialog(std::unique_ptr<FileOpenDialog> dialog)
{
    m_fileOpenDialog = std::move(dialog);
}

void PlatformServices::registerPlatformServices()
{
    // Replaces whatever was set before, so a host's own implementation has to be set after this
    // call. If the constructor throws, the setter is not reached and the getter tries again on
    // first use.
    guardedRegistration("FileOpenDialog",
                        [] { instance().setFileOpenDialog(std::make_unique<QtFileOpenDialog>()); });
    guardedRegistration("FileSaveDialog",
                        [] { instance().setFileSaveDialog(std::make_unique<QtFileSaveDialog>()); });
    guardedRegistration("DocumentsFolder",
                        [] { instance().setDocumentsFolder(std::make_unique<StandardDocumentsFolder>()); });
}
