/*
 * Asks for a save path or a folder through Qt's dialogs and answers with a result that stays
 * cancelled unless a path was chosen. When the request brings choices, a labelled combo box is
 * added to the dialog, and its index is read back when the dialog finishes.
 */
#include "file_save_dialog.h"

#include "qt_file_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

void QtFileSaveDialog::saveFile(QWidget* parent, const Request& request,
                                std::function<void(const Result&)> done)
{
    // The folder first: given a whole path, Qt's dialog keeps listing the current directory.
    const QFileInfo suggested(request.suggestedPath);
    // A suggestion of "/home/u/card.png" is split: the dialog starts in "/home/u" and selectFile()
    // below fills in "card.png".
    QFileDialog* dialog = QtFileDialog::create(parent, QFileDialog::AnyFile, suggested.absolutePath());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters(request.nameFilters);
    dialog->selectFile(suggested.fileName());
    QComboBox* choice = nullptr;
    if (!request.choices.isEmpty()) {
        // Set before layout() is read, because the grid belongs to Qt's own widget dialog. If the
        // layout is not a grid, choice stays null and the result reports index 0.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // Qt's own dialog lays itself out in a grid: the choice takes a row under the file type.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            choice = new QComboBox(dialog);
            choice->setObjectName(QStringLiteral("saveChoice"));
            choice->addItems(request.choices);
            auto* label = new QLabel(request.choiceLabel, dialog);
            label->setBuddy(choice);
            // Read once, before anything is added, because adding the label raises the count. With
            // 4 rows, both the label and the box go into row 4.
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(choice, row, 1);
        }
    }
    // The plain pointers are valid here: the callback runs while the dialog is finishing, and the
    // combo box is its child.
    QtFileDialog::open(dialog, [dialog, choice, done = std::move(done)](const QStringList& chosen) {
        Result result;
        if (!chosen.isEmpty()) {
            result.outcome = Result::Outcome::picked;
            result.path = chosen.first();
            result.choice = choice ? choice->currentIndex() : 0;
            result.nameFilter = dialog->selectedNameFilter();
        }
        done(result);
    });
}

void QtFileSaveDialog::pickFolder(QWidget* parent, const QString& startFolder,
                                  std::function<void(const Result&)> done)
{
    QtFileDialog::openFolder(parent, startFolder, [done = std::move(done)](const QString& chosen) {
        Result result;
        if (!chosen.isEmpty()) {
            result.outcome = Result::Outcome::picked;
            result.path = chosen;
        }
        done(result);
    });
}
