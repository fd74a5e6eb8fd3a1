#pragma once

#include <memory>

class DocumentsFolder;

// The platform components the application relies on, installed once at start. Tests put their own in.
// The file dialogs are the interface's (ui/dialogs/file_dialogs.h).
class PlatformServices final {
public:
    static PlatformServices& instance();

    DocumentsFolder& documentsFolder();

    void setDocumentsFolder(std::unique_ptr<DocumentsFolder> folder);

    // Installs the standard components, each on its own, logging one line for one that fails.
    static void registerPlatformServices();

    ~PlatformServices();

private:
    PlatformServices();

    std::unique_ptr<DocumentsFolder> m_documentsFolder;
};
