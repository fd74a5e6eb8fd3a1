/*
 * Opens a dialog for each question and leaves the action to a connected lambda. Each function
 * builds the dialog on the heap, connects the accepting answer to the state object and calls
 * open(), which returns at once. The dialog deletes itself on closing, so no caller has to keep or
 * free it. Cancelling runs no action.
 */
#include "workspace_questions.h"

#include "l10n/app_localizations.h"
#include "workspace/collections_state.h"
#include "workspace/font_preview_page_state.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

void WorkspaceQuestions::newCollection(QWidget* parent, CollectionsState& collections,
                                       const QStringList& families)
{
    auto* dialog = new QInputDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("newCollectionDialog"));
    dialog->setWindowTitle(AppLocalizations::current().newCollection());
    dialog->setLabelText(AppLocalizations::current().collectionName());
    // The lambda copies families, since the caller's list may be gone when the answer comes. With
    // collections as the context object, Qt drops the connection if it is destroyed first, so the
    // captured reference is not used afterwards. textValueSelected comes when the dialog is
    // accepted, not when it is cancelled.
    QObject::connect(dialog, &QInputDialog::textValueSelected, &collections,
                     [&collections, families](const QString& name) { collections.create(name, families); });
    dialog->open();
}

void WorkspaceQuestions::renameCollection(QWidget* parent, CollectionsState& collections, const QString& name)
{
    auto* dialog = new QInputDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("renameCollectionDialog"));
    dialog->setWindowTitle(AppLocalizations::current().renameCollection());
    dialog->setLabelText(AppLocalizations::current().collectionName());
    // The field starts with the present name, and the lambda keeps its own copy of it as the key
    // of the collection to rename.
    dialog->setTextValue(name);
    QObject::connect(dialog, &QInputDialog::textValueSelected, &collections,
                     [&collections, name](const QString& to) { collections.rename(name, to); });
    dialog->open();
}

void WorkspaceQuestions::deleteCollection(QWidget* parent, CollectionsState& collections, const QString& name)
{
    auto* question = new QMessageBox(QMessageBox::Question, AppLocalizations::current().deleteCollection(),
                                     AppLocalizations::current().deleteCollectionQuestion().arg(name),
                                     QMessageBox::Cancel, parent);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setObjectName(QStringLiteral("deleteCollectionQuestion"));
    QPushButton* remove =
        question->addButton(AppLocalizations::current().deleteCollection(), QMessageBox::AcceptRole);
    // Connected to this one button, so Cancel, Escape or closing the window leaves the collection
    // alone.
    QObject::connect(remove, &QPushButton::clicked, &collections,
                     [&collections, name] { collections.remove(name); });
    question->open();
}

void WorkspaceQuestions::restoreDefaults(QWidget* parent, FontPreviewPageState& state)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    // Our own button texts: Qt's translations of Yes and No may not be installed.
    auto* box = new QMessageBox(QMessageBox::Question, l10n.restoreDefaults(), l10n.restoreDefaultsQuestion(),
                                QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("restoreDefaultsQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* restore = box->addButton(l10n.restoreDefaults(), QMessageBox::AcceptRole);
    // Cancel is the default button, so pressing Enter straight away resets nothing.
    box->setDefaultButton(box->addButton(l10n.cancel(), QMessageBox::RejectRole));
    // buttonClicked reports either button; comparing with the restore pointer lets just that one
    // through.
    QObject::connect(box, &QMessageBox::buttonClicked, &state, [&state, restore](QAbstractButton* clicked) {
        if (clicked == restore)
            state.restoreDefaults();
    });
    box->open();
}
