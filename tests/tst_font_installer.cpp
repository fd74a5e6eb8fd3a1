/*
 * Takes an opened font file through installation for one user: first the bare copy into a folder,
 * then the same through a preview page, where a card's menu or a direct call starts the install, a
 * question may have to be answered and a signal tells the end. The page lists what a FontManager
 * finds together with the opened files, so an installed file shows up as a second family. The test
 * methods share one temporary folder and one user font folder, so the two page tests work with
 * different file names.
 */
#include "core/favorites_manager.h"
#include "core/font_installer.h"
#include "core/font_manager.h"
#include "fake_documents_folder.h"
#include "l10n/app_localizations.h"
#include "test_main.h"
#include "ui/actions/card_menu.h"
#include "ui/actions/font_install_action.h"
#include "ui/grid/font_list_model.h"
#include "ui/pages/font_preview_page.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>

namespace {

const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A file that cannot be opened reads as an empty array, so a copy that was never made differs from
// the bytes of DejaVu Sans, which initTestCase has found to exist.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the button by its visible text, so the caller has to pass the English label. QFAIL marks
// the running test as failed but returns only from this helper.
void answer(QMessageBox* question, const QString& button)
{
    for (QAbstractButton* each : question->buttons()) {
        if (each->text() == button)
            return each->click();
    }
    QFAIL(qPrintable("no button " + button));
}

} // namespace

// Installing opened font files for this user, in a temporary home.
class TestFontInstaller : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_documents;

private slots:
    void initTestCase()
    {
        // Comes before any page is built, because the tests find menu entries, buttons and
        // messages by their English wording.
        AppLocalizations::install(QLocale::English);
        if (!QFile::exists(dejaVu))
            QSKIP("fonts-dejavu-core is not installed");
    }

    void userFolderFollowsXdgDataHome()
    {
        QCOMPARE(FontInstaller::userFontFolder(), QDir::homePath() + "/.local/share/fonts");
        // The variable holds for the whole process; it is unset again below so that the later
        // tests install under the home folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
        QCOMPARE(FontInstaller::userFontFolder(), m_dir.filePath("data") + "/fonts");
        qunsetenv("XDG_DATA_HOME");
    }

    void copyLandsWholeOrNotAtAll()
    {
        const QString folder = m_dir.filePath("copy/fonts");
        // An empty result means success, anything else is a failure. The target folder does not
        // exist yet, so copyInto has to create it.
        QVERIFY(FontInstaller::copyInto(dejaVu, folder).isEmpty());
        QCOMPARE(contents(folder + "/DejaVuSans.ttf"), contents(dejaVu));

        // A target that cannot be replaced (a folder of that name) fails and leaves no temporary file.
        QVERIFY(QDir().mkpath(m_dir.filePath("blocked/DejaVuSans.ttf/inside")));
        QVERIFY(!FontInstaller::copyInto(dejaVu, m_dir.filePath("blocked")).isEmpty());
        // Hidden entries are listed too, or a leftover temporary file whose name starts with a dot
        // would go unnoticed.
        QCOMPARE(
            QDir(m_dir.filePath("blocked")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"DejaVuSans.ttf"});
        QVERIFY(!FontInstaller::copyInto(m_dir.filePath("missing.ttf"), folder).isEmpty());
    }

    void installFromTheCardMenuAsksBeforeReplacing()
    {
        QVERIFY(QFile::copy(dejaVu, m_dir.filePath("Opened Sans.ttf")));
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        const QString userFolder = FontInstaller::userFontFolder();
        // Reads only the user's font folder, so the family appears here once the install has put a
        // file there.
        FontManager installed({userFolder});
        FontPreviewPage page(FontPreviewPageState::Dependencies{
            .fontSource = [&](std::optional<FontCategory> category) { return installed.getFonts(category); },
            .favoritesManager = &favorites,
            .defaultImageResource = ":/missing.png"});
        page.reloadOnFontChanges({userFolder}, 50);
        FontPreviewPageState& state = page.state();
        state.openFonts({m_dir.filePath("Opened Sans.ttf")});
        // Opening files finishes later, through the event loop. The exact comparison also shows
        // that nothing is installed yet.
        QVERIFY(QTest::qWaitFor([&] { return state.fonts() == QStringList{"Opened Sans"}; }));

        page.cardMenu()->popup("Opened Sans", QPoint(10, 10));
        QMenu* menu = page.cardMenu()->openMenu();
        QAction* install = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == "Install for This User")
                install = action;
        }
        QVERIFY(install);
        // Watches before the trigger so that no signal is missed, and stays for all three
        // installs: the count goes from 1 to 2 on Cancel and to 3 on Replace.
        QSignalSpy finished(page.installAction(), &FontInstallAction::finished);
        install->trigger();
        QVERIFY(finished.wait());
        QCOMPARE(contents(userFolder + "/Opened Sans.ttf"), contents(dejaVu));
        // The watcher brings the installed family; the opened card stays apart.
        QVERIFY(QTest::qWaitFor(
            [&] { return state.fonts().contains("Opened Sans") && state.fonts().size() == 2; }));
        // Two families now share a name: the installed one takes the plain name, and the opened
        // one is listed first with its folder's name in brackets.
        QCOMPARE(state.fonts().first(), QStringLiteral("Opened Sans (%1)").arg(QDir(m_dir.path()).dirName()));
        QVERIFY(!state.isOpened("Opened Sans"));

        // Installed already: asked first; Cancel leaves the installed file alone.
        QVERIFY(QFile::resize(m_dir.filePath("Opened Sans.ttf"), 1000));
        page.installAction()->install({state.fonts().first()});
        // The install call returns with the question still open instead of blocking on it, which
        // lets the test click a button.
        QMessageBox* question = page.installAction()->openQuestion();
        QVERIFY(question);
        QCOMPARE(question->text(), QStringLiteral("Opened Sans.ttf is already installed. Replace it?"));
        answer(question, "Cancel");
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(contents(userFolder + "/Opened Sans.ttf"), contents(dejaVu));

        page.installAction()->install({state.fonts().first()});
        QVERIFY(page.installAction()->openQuestion());
        answer(page.installAction()->openQuestion(), "Replace");
        QTRY_COMPARE(finished.count(), 3);
        // The opened file was cut to 1000 bytes before the question, so the size tells a replaced
        // file from the full one kept after Cancel.
        QCOMPARE(QFileInfo(userFolder + "/Opened Sans.ttf").size(), 1000);
    }

    void failureIsToldInTheMessageBar()
    {
        QVERIFY(QFile::copy(dejaVu, m_dir.filePath("Blocked.ttf")));
        // A folder with something in it stands where the file should go, so the copy fails even
        // after Replace is chosen.
        QVERIFY(QDir().mkpath(FontInstaller::userFontFolder() + "/Blocked.ttf/inside"));
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FontManager installed({m_dir.filePath("none")});
        FontPreviewPage page(FontPreviewPageState::Dependencies{
            .fontSource = [&](std::optional<FontCategory> category) { return installed.getFonts(category); },
            .favoritesManager = &favorites,
            .defaultImageResource = ":/missing.png"});
        page.state().openFonts({m_dir.filePath("Blocked.ttf")});
        QVERIFY(QTest::qWaitFor([&] { return page.state().isOpened("Blocked"); }));
        QSignalSpy messages(page.installAction(), &FontInstallAction::message);
        QSignalSpy finished(page.installAction(), &FontInstallAction::finished);
        // A folder of that name counts as installed: the question comes first.
        page.installAction()->install({"Blocked"});
        QVERIFY(page.installAction()->openQuestion());
        answer(page.installAction()->openQuestion(), "Replace");
        QVERIFY(finished.wait());
        // One failed file gives one message, and finished is still emitted after the failure.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("Blocked.ttf could not be installed"));
    }
};

GLYPHORA_TEST_MAIN(TestFontInstaller)
#include "tst_font_installer.moc"
