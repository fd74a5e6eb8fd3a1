#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Asks the user for one existing file.
class FileOpenDialog {
public:
    struct Result {
        enum class Outcome { picked, cancelled, failed };
        Outcome outcome = Outcome::cancelled;
        QString path;  // when picked
        QString error; // when failed
    };

    virtual ~FileOpenDialog() = default;
    // nameFilter is a Qt name filter such as "Images (*.png *.jpg)". done runs on the UI thread.
    virtual void openFile(QWidget* parent, const QString& nameFilter,
                          std::function<void(const Result&)> done) = 0;
};

// QFileDialog, native where the platform has one.
class QtFileOpenDialog final : public FileOpenDialog {
public:
    void openFile(QWidget* parent, const QString& nameFilter,
                  std::function<void(const Result&)> done) override;
};
