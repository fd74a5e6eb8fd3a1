/*
 * Drives the removal of a font file from a preview page on real copies of a font, from the card's
 * menu through the question to the message bar. One case runs in a fixed order: the menu entries,
 * then Cancel, then trash and Undo, then an Undo whose path is taken again. Each step starts from
 * the file the step before it left at the same path.
 */
#include "core/favorites_manager.h"
#include "core/font_installer.h"
#include "fake_documents_folder.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/actions/card_menu.h"
#include "ui/actions/font_remove_action.h"
#include "ui/widgets/message_bar.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>

// "Remove from This User": only for the user's own files, asked first, into the trash, and back with Undo.
class TestFontRemoveAction : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_documents;

    static bool offered(FontPreviewPage& page, const QString& family)
    {
        // The menu is open once popup() returns, so its actions are read first and the menu is
        // closed before another card is tried.
        page.cardMenu()->popup(family, QPoint(10, 10));
        QMenu* menu = page.cardMenu()->openMenu();
        bool found = false;
        for (QAction* action : menu->actions())
            found = found || action->objectName() == "removeFromThisUser";
        menu->close();
        return found;
    }
    // remove() returns while its question is still open, so the click made here carries the answer
    // and the caller can check the outcome right after.
    static void answer(QMessageBox* question, const QString& button)
    {
        for (QAbstractButton* candidate : question->buttons()) {
            if (candidate->text() == button) {
                candidate->click();
                return;
            }
        }
        QFAIL(qPrintable("no button " + button));
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives empty bytes, so a missing file never compares equal
        // to the system font.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void removeAndUndo()
    {
        const QString system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!QFileInfo::exists(system))
            QSKIP("fonts-dejavu-core is not installed");
        // The & and <> mean something in button labels and rich text; the checks below expect them
        // unchanged in the question's path and in the message.
        const QString mine = FontInstaller::userFontFolder() + "/Mine & <Co>.ttf";
        QVERIFY(QDir().mkpath(FontInstaller::userFontFolder()));
        QVERIFY(QFile::copy(system, mine));
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(fonts, &favorites, {{"Mine & <Co>", mine}, {"DejaVuSans", system}});
        QTRY_COMPARE(page->state().displayedFonts().size(), 2);
        QVERIFY(!offered(*page, "DejaVuSans"));
        QVERIFY(offered(*page, "Mine & <Co>"));

        // Cancel leaves it; the question names the file.
        page->removeAction()->remove("Mine & <Co>");
        QVERIFY(page->removeAction()->openQuestion());
        QVERIFY(page->removeAction()->openQuestion()->text().contains(mine));
        answer(page->removeAction()->openQuestion(), "Cancel");
        QVERIFY(QFileInfo::exists(mine));

        page->removeAction()->remove("Mine & <Co>");
        answer(page->removeAction()->openQuestion(), "Move to Trash");
        QVERIFY(!QFileInfo::exists(mine));
        QCOMPARE(page->messageBar()->text(), QStringLiteral("Mine & <Co>.ttf was moved to the trash"));
        QPushButton* undo = page->messageBar()->actionButton();
        QVERIFY(undo);
        QCOMPARE(undo->text(), QStringLiteral("Undo"));
        undo->click();
        QCOMPARE(contents(mine), contents(system));
        QVERIFY(!page->messageBar()->actionButton());

        // A file of that name put back meanwhile is never replaced.
        page->removeAction()->remove("Mine & <Co>");
        answer(page->removeAction()->openQuestion(), "Move to Trash");
        QVERIFY(QFile::copy(system, mine));
        // At 100 bytes the file differs from the one in the trash, so the size below tells which
        // of the two is at the path.
        QFile::resize(mine, 100);
        page->messageBar()->actionButton()->click();
        QCOMPARE(QFileInfo(mine).size(), 100);
        QVERIFY(page->messageBar()->text().startsWith("Could not put"));
    }
};

GLYPHORA_TEST_MAIN(TestFontRemoveAction)
#include "tst_font_remove_action.moc"
