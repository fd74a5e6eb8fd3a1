/*
 * Creates, opens and answers for a QFileDialog that the caller never deletes. The finished signal
 * covers both accepting and cancelling, so done is called in either case, with an empty list for a
 * cancel.
 */
#include "qt_file_dialog.h"

QFileDialog* QtFileDialog::create(QWidget* parent, QFileDialog::FileMode mode, const QString& folder)
{
    auto* dialog = new QFileDialog(parent, QString(), folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(mode);
    return dialog;
}

void QtFileDialog::open(QFileDialog* dialog, std::function<void(const QStringList& chosen)> done)
{
    // Connected before open(), with the dialog as context, so the connection ends together with
    // the dialog.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int code) {
        done(code == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

void QtFileDialog::openFolder(QWidget* parent, const QString& folder,
                              std::function<void(const QString& chosen)> done)
{
    QFileDialog* dialog = create(parent, QFileDialog::Directory, folder);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    open(dialog, [done = std::move(done)](const QStringList& chosen) { done(chosen.value(0)); });
}
