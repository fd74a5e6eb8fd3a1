#pragma once

#include <memory>

class FileOpenDialog;
class FileSaveDialog;

// The file dialogs the interface asks through, installed once at start. Tests put their own in.
class FileDialogs final {
public:
    static FileDialogs& instance();

    FileOpenDialog& fileOpenDialog();
    FileSaveDialog& fileSaveDialog();

    void setFileOpenDialog(std::unique_ptr<FileOpenDialog> dialog);
    void setFileSaveDialog(std::unique_ptr<FileSaveDialog> dialog);

    // Installs Qt's dialogs, each on its own, logging one line for one that fails.
    static void registerFileDialogs();

    ~FileDialogs();

private:
    FileDialogs();

    std::unique_ptr<FileOpenDialog> m_fileOpenDialog;
    std::unique_ptr<FileSaveDialog> m_fileSaveDialog;
};
