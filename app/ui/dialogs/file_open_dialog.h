#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Asks the user for existing files or a folder.
class FileOpenDialog {
public:
    struct Result {
        enum class Outcome { picked, cancelled, failed };
        Outcome outcome = Outcome::cancelled;
        QString path;  // when picked
        QString error; // when failed
    };

    struct FilesResult {
        Result::Outcome outcome = Result::Outcome::cancelled;
        QStringList paths; // when picked
        QString error;     // when failed
    };

    virtual ~FileOpenDialog() = default;
    // Where the next dialog opens; empty: wherever the platform opens it.
    void setStartFolder(const QString& folder) { m_startFolder = folder; }
    const QString& startFolder() const { return m_startFolder; }
    // nameFilter is a Qt name filter such as "Images (*.png *.jpg)". done runs on the UI thread.
    virtual void openFile(QWidget* parent, const QString& nameFilter,
                          std::function<void(const Result&)> done) = 0;
    // One or more files. By default the one file openFile() gives.
    virtual void openFiles(QWidget* parent, const QString& nameFilter,
                           std::function<void(const FilesResult&)> done);
    // One existing folder. By default none can be picked: done reports a failure.
    virtual void openFolder(QWidget* parent, std::function<void(const Result&)> done);

private:
    QString m_startFolder;
};

// QFileDialog, native where the platform has one.
class QtFileOpenDialog final : public FileOpenDialog {
public:
    void openFile(QWidget* parent, const QString& nameFilter,
                  std::function<void(const Result&)> done) override;
    void openFiles(QWidget* parent, const QString& nameFilter,
                   std::function<void(const FilesResult&)> done) override;
    void openFolder(QWidget* parent, std::function<void(const Result&)> done) override;
};
