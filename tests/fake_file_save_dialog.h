#pragma once

#include "ui/dialogs/file_save_dialog.h"

#include <QList>

// A save dialog that answers at once with what the test set, and remembers what it was asked.
class FakeFileSaveDialog final : public FileSaveDialog {
public:
    void saveFile(QWidget*, const Request& request, std::function<void(const Result&)> done) override
    {
        requests.append(request);
        done(answer);
    }
    void pickFolder(QWidget*, const QString& startFolder, std::function<void(const Result&)> done) override
    {
        folderStarts.append(startFolder);
        done(answer);
    }

    Result answer;
    QList<Request> requests;
    QStringList folderStarts;
};
