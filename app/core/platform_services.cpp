/*
 * Keeps one process-wide holder of the documents folder component, which is created on first use
 * unless one was set before.
 */
#include "platform_services.h"

#include "base/guarded_registration.h"
#include "documents_folder.h"

PlatformServices::PlatformServices() = default;
PlatformServices::~PlatformServices() = default;

PlatformServices& PlatformServices::instance()
{
    static PlatformServices services;
    return services;
}

DocumentsFolder& PlatformServices::documentsFolder()
{
    if (!m_documentsFolder)
        m_documentsFolder = std::make_unique<StandardDocumentsFolder>();
    return *m_documentsFolder;
}

void PlatformServices::setDocumentsFolder(std::unique_ptr<DocumentsFolder> folder)
{
    // The previous component is destroyed here, so references documentsFolder() gave out earlier
    // end with it; after a null, the next call creates the standard one.
    m_documentsFolder = std::move(folder);
}

void PlatformServices::registerPlatformServices()
{
    guardedRegistration("DocumentsFolder",
                        [] { instance().setDocumentsFolder(std::make_unique<StandardDocumentsFolder>()); });
}
