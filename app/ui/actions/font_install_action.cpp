/*
 * Picks the files to install, asks one question if some are installed already, then installs in a
 * worker thread and reports the failures together. install() reaches run() directly or through the
 * answer to the question, which does not block, so install() returns before it is answered. run()
 * emits finished() even when it is given no files.
 */
#include "font_install_action.h"

#include "base/when_ready.h"
#include "core/font_installer.h"
#include "l10n/app_localizations.h"
#include "workspace/font_preview_page_state.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QtConcurrent>

FontInstallAction::FontInstallAction(FontPreviewPageState& state, QWidget* parent)
    : QObject(parent), m_state(state), m_parent(parent)
{}

QStringList FontInstallAction::filesOf(const QStringList& families) const
{
    QStringList files;
    for (const QString& family : families) {
        const QString file = m_state.fontFile(family);
        // Two opened families from the same file add it once, so it is not installed twice.
        if (m_state.isOpened(family) && !file.isEmpty() && !files.contains(file))
            files.append(file);
    }
    return files;
}

void FontInstallAction::install(const QStringList& families)
{
    const QStringList files = filesOf(families);
    QStringList installed;
    for (const QString& file : files) {
        if (FontInstaller::isInstalled(file))
            installed.append(QFileInfo(file).fileName());
    }
    // An empty file list also goes this way, and run() then finishes at once.
    if (installed.isEmpty())
        return run(files);

    const AppLocalizations& l10n = AppLocalizations::current();
    // Our own button texts: Qt's translations of Yes and No may not be installed.
    auto* box = new QMessageBox(QMessageBox::Question, l10n.installForThisUser(),
                                l10n.replaceInstalledFont().arg(installed.join(QStringLiteral(", "))),
                                QMessageBox::NoButton, m_parent);
    box->setObjectName(QStringLiteral("replaceInstalledFontQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* replace = box->addButton(l10n.replace(), QMessageBox::AcceptRole);
    // Cancel is the default button, so pressing Enter replaces nothing.
    box->setDefaultButton(box->addButton(l10n.cancel(), QMessageBox::RejectRole));
    // The files are captured by value because the answer comes after install() has returned.
    connect(box, &QMessageBox::buttonClicked, this, [this, replace, files](QAbstractButton* clicked) {
        if (clicked == replace)
            return run(files);
        // The files not installed yet are installed all the same.
        QStringList fresh = files;
        // Asked again at the time of the answer. With a.ttf installed and b.ttf not, Replace
        // installs both and Cancel only b.ttf.
        fresh.removeIf([](const QString& file) { return FontInstaller::isInstalled(file); });
        run(fresh);
    });
    m_question = box;
    box->open();
}

void FontInstallAction::run(const QStringList& files)
{
    if (files.isEmpty()) {
        emit finished();
        return;
    }
    // Holds its own copy of the list and uses no member, since it runs off the UI thread.
    const auto installAll = [files] {
        QStringList failed;
        for (const QString& file : files) {
            // An empty result means success. A failure is noted by file name and the loop goes on,
            // so one bad file does not stop the others.
            if (!FontInstaller::install(file).isEmpty())
                failed.append(QFileInfo(file).fileName());
        }
        return failed;
    };
    whenReady(this, QtConcurrent::run(installAll), [this](const QFuture<QStringList>& done) {
        const QStringList failed = done.result();
        if (!failed.isEmpty())
            emit message(
                AppLocalizations::current().fontNotInstalled().arg(failed.join(QStringLiteral(", "))));
        emit finished();
    });
}
