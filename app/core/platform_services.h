#pragma once

#include <memory>

class DocumentsFolder;
class FileOpenDialog;
class FileSaveDialog;

// The platform components the application relies on, installed once at start. Tests put their own in.
class PlatformServices final {
public:
    static PlatformServices& instance();

    DocumentsFolder& documentsFolder();
    FileOpenDialog& fileOpenDialog();
    FileSaveDialog& fileSaveDialog();

    void setDocumentsFolder(std::unique_ptr<DocumentsFolder> folder);
    void setFileOpenDialog(std::unique_ptr<FileOpenDialog> dialog);
    void setFileSaveDialog(std::unique_ptr<FileSaveDialog> dialog);

    // Installs the standard components, each on its own, logging one line for one that fails.
    static void registerPlatformServices();

    ~PlatformServices();

private:
    PlatformServices();

    std::unique_ptr<DocumentsFolder> m_documentsFolder;
    std::unique_ptr<FileOpenDialog> m_fileOpenDialog;
    std::unique_ptr<FileSaveDialog> m_fileSaveDialog;
};
