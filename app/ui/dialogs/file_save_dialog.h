#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Asks the user where to save: one file under a name of their choosing, or a folder to fill.
class FileSaveDialog {
public:
    struct Request {
        // The folder and file name shown first.
        QString suggestedPath;
        // Qt name filters such as "PNG (*.png)"; the first is selected.
        QStringList nameFilters;
        // A small choice shown with the file name (such as the picture's size); none when empty.
        QString choiceLabel;
        QStringList choices;
    };
    struct Result {
        enum class Outcome { picked, cancelled };
        Outcome outcome = Outcome::cancelled;
        QString path;
        // The index in choices, 0 when there were none.
        int choice = 0;
        // The name filter the user left selected, so a name without a suffix can take its format.
        QString nameFilter;
    };

    virtual ~FileSaveDialog() = default;
    // done runs on the UI thread.
    virtual void saveFile(QWidget* parent, const Request& request,
                          std::function<void(const Result&)> done) = 0;
    virtual void pickFolder(QWidget* parent, const QString& startFolder,
                            std::function<void(const Result&)> done) = 0;
};

// QFileDialog; Qt's own dialog when there is a choice to add, since a native one cannot show it.
class QtFileSaveDialog final : public FileSaveDialog {
public:
    void saveFile(QWidget* parent, const Request& request, std::function<void(const Result&)> done) override;
    void pickFolder(QWidget* parent, const QString& startFolder,
                    std::function<void(const Result&)> done) override;
};
