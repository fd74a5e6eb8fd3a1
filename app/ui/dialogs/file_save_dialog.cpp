#include "file_save_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

void QtFileSaveDialog::saveFile(QWidget* parent, const Request& request,
                                std::function<void(const Result&)> done)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(request.nameFilters);
    // The folder first: given a whole path, Qt's dialog keeps listing the current directory.
    const QFileInfo suggested(request.suggestedPath);
    dialog->setDirectory(suggested.absolutePath());
    dialog->selectFile(suggested.fileName());
    QComboBox* choice = nullptr;
    if (!request.choices.isEmpty()) {
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // Qt's own dialog lays itself out in a grid: the choice takes a row under the file type.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            choice = new QComboBox(dialog);
            choice->setObjectName(QStringLiteral("saveChoice"));
            choice->addItems(request.choices);
            auto* label = new QLabel(request.choiceLabel, dialog);
            label->setBuddy(choice);
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(choice, row, 1);
        }
    }
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, choice, done = std::move(done)](int code) {
                         Result result;
                         const QStringList files = dialog->selectedFiles();
                         if (code == QDialog::Accepted && !files.isEmpty()) {
                             result.outcome = Result::Outcome::picked;
                             result.path = files.first();
                             result.choice = choice ? choice->currentIndex() : 0;
                             result.nameFilter = dialog->selectedNameFilter();
                         }
                         done(result);
                     });
    dialog->open();
}

void QtFileSaveDialog::pickFolder(QWidget* parent, const QString& startFolder,
                                  std::function<void(const Result&)> done)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setDirectory(startFolder);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int code) {
        Result result;
        const QStringList folders = dialog->selectedFiles();
        if (code == QDialog::Accepted && !folders.isEmpty()) {
            result.outcome = Result::Outcome::picked;
            result.path = folders.first();
        }
        done(result);
    });
    dialog->open();
}
