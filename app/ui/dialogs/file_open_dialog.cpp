/*
 * Turns the paths that come back from Qt's file dialog into results for the caller. An empty list
 * becomes a default result, whose outcome is cancelled, and a filled one becomes picked; the Qt
 * versions report no failures of their own. The base class supplies simple versions of openFiles()
 * and openFolder(), so a new implementation has to write only openFile().
 */
#include "file_open_dialog.h"

#include "qt_file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

void QtFileOpenDialog::openFile(QWidget* parent, const QString& nameFilter,
                                std::function<void(const Result&)> done)
{
    QFileDialog* dialog = QtFileDialog::create(parent, QFileDialog::ExistingFile, startFolder());
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter);
    // Show the filter as labelled; the patterns after the label are what Qt matches.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    QtFileDialog::open(dialog, [done = std::move(done)](const QStringList& chosen) {
        done(chosen.isEmpty() ? Result() : Result{Result::Outcome::picked, chosen.first(), {}});
    });
}

// Wraps openFile() and lifts its single path into a list. An empty path gives an empty list, not a
// list holding one empty string; outcome and error pass through unchanged.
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
    // This calls done before returning, while the Qt version answers once its dialog is finished,
    // so callers must cope with both.
    done({Result::Outcome::failed, {}, QStringLiteral("no folder dialog")});
}

void QtFileOpenDialog::openFiles(QWidget* parent, const QString& nameFilter,
                                 std::function<void(const FilesResult&)> done)
{
    QFileDialog* dialog = QtFileDialog::create(parent, QFileDialog::ExistingFiles, startFolder());
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter);
    QtFileDialog::open(dialog, [done = std::move(done)](const QStringList& chosen) {
        done(chosen.isEmpty() ? FilesResult() : FilesResult{Result::Outcome::picked, chosen, {}});
    });
}

void QtFileOpenDialog::openFolder(QWidget* parent, std::function<void(const Result&)> done)
{
    QtFileDialog::openFolder(parent, startFolder(), [done = std::move(done)](const QString& chosen) {
        done(chosen.isEmpty() ? Result() : Result{Result::Outcome::picked, chosen, {}});
    });
}
