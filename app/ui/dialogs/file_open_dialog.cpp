#include "file_open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

void QtFileOpenDialog::openFile(QWidget* parent, const QString& nameFilter,
                                std::function<void(const Result&)> done)
{
    auto* dialog = new QFileDialog(parent, QString(), startFolder());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter);
    // Show the filter as labelled; the patterns after the label are what Qt matches.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int code) {
        Result result;
        const QStringList files = dialog->selectedFiles();
        if (code == QDialog::Accepted && !files.isEmpty()) {
            result.outcome = Result::Outcome::picked;
            result.path = files.first();
        }
        done(result);
    });
    dialog->open();
}

void FileOpenDialog::openFiles(QWidget* parent, const QString& nameFilter,
                               std::function<void(const FilesResult&)> done)
{
    openFile(parent, nameFilter, [done = std::move(done)](const Result& result) {
        done(
            {result.outcome, result.path.isEmpty() ? QStringList() : QStringList{result.path}, result.error});
    });
}

void FileOpenDialog::openFolder(QWidget*, std::function<void(const Result&)> done)
{
    done({Result::Outcome::failed, {}, QStringLiteral("no folder dialog")});
}

void QtFileOpenDialog::openFiles(QWidget* parent, const QString& nameFilter,
                                 std::function<void(const FilesResult&)> done)
{
    auto* dialog = new QFileDialog(parent, QString(), startFolder());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int code) {
        FilesResult result;
        const QStringList files = dialog->selectedFiles();
        if (code == QDialog::Accepted && !files.isEmpty()) {
            result.outcome = Result::Outcome::picked;
            result.paths = files;
        }
        done(result);
    });
    dialog->open();
}

void QtFileOpenDialog::openFolder(QWidget* parent, std::function<void(const Result&)> done)
{
    auto* dialog = new QFileDialog(parent, QString(), startFolder());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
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
