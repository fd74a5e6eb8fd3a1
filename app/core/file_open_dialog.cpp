/*
 * Shows a Qt file dialog without blocking: openFile() returns once the dialog is up, and the
 * choice reaches the callback when it finishes.
 */
#include "file_open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

void QtFileOpenDialog::openFile(QWidget* parent, const QString& nameFilter,
                                std::function<void(const Result&)> done)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter);
    // Show the filter as labelled; the patterns after the label are what Qt matches.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int code) {
        Result result;
        const QStringList files = dialog->selectedFiles();
        // Cancelling, or accepting with nothing selected, keeps the Result's default outcome,
        // cancelled, with an empty path, so done runs in either case.
        if (code == QDialog::Accepted && !files.isEmpty()) {
            result.outcome = Result::Outcome::picked;
            result.path = files.first();
        }
        done(result);
    });
    dialog->open();
}
