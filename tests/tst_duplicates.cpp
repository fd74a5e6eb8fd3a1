/*
 * Drives the library page over real font files on disk and checks how copies are found, listed,
 * compared, removed and switched off. initTestCase writes two files into the user's font folder
 * which the later cases share, so a case that moves one away has to bring it back. The cases with
 * a page feed it a list through a fake font source, wait in the event loop until the copies are
 * known, open the window through its opener and read labels and buttons by object name. One case
 * fills the window by hand, without a page.
 */
#include "core/disabled_fonts.h"
#include "core/favorites_manager.h"
#include "core/font_installer.h"
#include "fake_documents_folder.h"
#include "index/face_facts.h"
#include "index/font_index.h"
#include "test_main.h"
#include "test_page.h"
#include "text/font_details.h"
#include "ui/actions/card_menu.h"
#include "ui/actions/duplicates_opener.h"
#include "ui/actions/font_remove_action.h"
#include "ui/actions/font_switch_action.h"
#include "ui/details/duplicates_view.h"
#include "ui/filter/font_filter_bar.h"
#include "ui/pages/library_wiring.h"
#include "ui/widgets/message_bar.h"
#include "workspace/collections_state.h"
#include "workspace/duplicates_state.h"
#include "workspace/font_finder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>

namespace {
// Fixed paths, so the whole class is skipped where these files are absent.
const QString sans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString serif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
} // namespace

// Copies of one font: the system's DejaVu Sans, the same file renamed in the user's fonts and an older
// version of it there too. The "Duplicates" switch lists just them; their window shows them side by side,
// one of them can be kept with the others switched off, and the user's own copies can be removed from it.
class TestDuplicates : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_documents;
    // Both paths are filled in by initTestCase and stay valid for every case after it.
    QString m_renamed;
    QString m_older;

    // Labels are named by row and column, so "version" and 0 give "version_0". A missing label
    // yields "(none)", which keeps it apart from a label that is there but empty.
    static QString shown(DuplicatesView* view, const QString& row, int column)
    {
        auto* label = view->findChild<QLabel*>(QStringLiteral("%1_%2").arg(row).arg(column));
        return label ? label->text() : QStringLiteral("(none)");
    }
    // The position in copies() is also the number in the object names. It is looked up on each
    // call, so callers need not know in which order the window puts the files.
    static int columnOf(DuplicatesView* view, const QString& family)
    {
        for (int column = 0; column < view->copies().size(); ++column) {
            if (view->copies()[column].family == family)
                return column;
        }
        return -1;
    }
    // Null when the window has no such button. An unknown family gives column -1 and a name like
    // "keep_-1", which matches nothing, so the cases can use this to check that a button is
    // absent.
    static QPushButton* button(DuplicatesView* view, const QString& name, const QString& family)
    {
        return view->findChild<QPushButton*>(QStringLiteral("%1_%2").arg(name).arg(columnOf(view, family)));
    }

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase skips all the cases, none of which can do without these files.
        if (!QFile::exists(sans) || !QFile::exists(serif))
            QSKIP("fonts-dejavu-core is not installed");
        const QString folder = FontInstaller::userFontFolder();
        QVERIFY(QDir().mkpath(folder));
        m_renamed = folder + "/My Sans.ttf";
        // QFile::copy never overwrites, so a file of this name left in the folder makes the
        // preparation fail here.
        QVERIFY(QFile::copy(sans, m_renamed));
        // The older version: the name table's version, in its Macintosh and its Windows record, set back
        // in place (the same length keeps every offset).
        QFile original(sans);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        const QByteArray now = QStringLiteral("Version 2.37").toUtf8();
        QByteArray wide;
        // The Windows record holds UTF-16 with the high byte first, so each of the 12 characters
        // becomes a zero byte and the letter, 24 bytes in all.
        for (const char c : now)
            wide.append('\0').append(c);
        // Both spellings must be in the file. Otherwise a replacement below would change nothing,
        // and the "older" file could still read as version 2.37.
        QVERIFY(bytes.contains(now) && bytes.contains(wide));
        QByteArray older = now;
        older.replace("2.37", "2.30");
        QByteArray olderWide;
        for (const char c : older)
            olderWide.append('\0').append(c);
        // The two replacements do not disturb each other: the zero bytes between the letters keep
        // the narrow text from matching inside the wide one.
        bytes.replace(now, older).replace(wide, olderWide);
        m_older = folder + "/DejaVuSans-Old.ttf";
        QFile out(m_older);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        // QFile sets times only on an open file. The file is closed and opened again first, so
        // that no write still in the buffer can replace the date afterwards.
        QVERIFY(out.open(QIODevice::ReadWrite));
        QVERIFY(
            out.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4)), QFileDevice::FileModificationTime));
    }

    // Each case starts with every font on.
    void init() { QFile::remove(DisabledFonts::defaultPath()); }

    void listedComparedAndRemoved()
    {
        // The folder, the favorites and the font source are declared before the page that uses
        // them, so they are destroyed after it.
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(fonts, &favorites,
                                        {{"DejaVuSans", sans},
                                         {"DejaVuSans-Old", m_older},
                                         {"DejaVuSerif", serif},
                                         {"My Sans", m_renamed}});
        FontPreviewPageState& state = page->state();
        DuplicatesState& duplicates = *page->library()->duplicates();
        const QSet<QString> copies{"DejaVuSans", "DejaVuSans-Old", "My Sans"};
        // Copies are found in the background, hence the wait. "My Sans" has the bytes of the
        // system's file, while the older one differs in bytes and shares its family and style. The
        // serif font has no partner and stays out.
        QTRY_COMPARE(duplicates.families(), copies);

        // The switch shows once copies are known, and lists only them, with the other filters.
        auto* duplicatesSwitch = page->filterBar()->findChild<QCheckBox*>("duplicatesSwitch");
        QTRY_VERIFY(duplicatesSwitch->isVisibleTo(page.get()));
        duplicatesSwitch->click();
        QCOMPARE(state.displayedFonts(), (QStringList{"DejaVuSans", "DejaVuSans-Old", "My Sans"}));
        // The search narrows the copies further: of the three, only "DejaVuSans-Old" contains
        // "Old".
        state.setSearchText("Old");
        QCOMPARE(state.displayedFonts(), QStringList{"DejaVuSans-Old"});
        state.setSearchText({});

        // Offered on the copies' cards only.
        const auto compareEntry = [&](const QString& family) -> QAction* {
            // Opens the card's menu for the family and looks through its actions. The returned
            // action belongs to that open menu, so it is triggered below before the menu is
            // closed. Null means that the entry is not offered.
            page->cardMenu()->popup(family, QPoint(10, 10));
            QAction* found = nullptr;
            for (QAction* action : page->cardMenu()->openMenu()->actions()) {
                if (action->objectName() == "compareCopies")
                    found = action;
            }
            return found;
        };
        QVERIFY(!compareEntry("DejaVuSerif"));
        QAction* compare = compareEntry("My Sans");
        QVERIFY(compare);
        // The spy is attached before the trigger. Its wait() counts only signals that arrive while
        // it waits, so the opener has to report from the event loop, not from within trigger().
        QSignalSpy opened(page->library()->duplicatesOpener(), &DuplicatesOpener::opened);
        compare->trigger();
        page->cardMenu()->openMenu()->close();
        QVERIFY(opened.wait());
        DuplicatesView* view = page->library()->duplicatesOpener()->view();
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->windowTitle(), QStringLiteral("Copies of My Sans"));

        // Side by side, by path: the user's two copies, then the system's.
        const QStringList files{m_older, m_renamed, sans};
        // One size serves all three columns, because the older version was made without changing
        // the file's length.
        const QString size = QLocale().formattedDataSize(QFileInfo(sans).size());
        const FontDetails details = FontDetails::read(sans, 0, false);
        // Guards the comparison below: had reading the details failed and given 0, a window that
        // failed in the same way would still match.
        QVERIFY(details.glyphCount > 1000);
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(shown(view, "file", column), files[column]);
            QCOMPARE(shown(view, "size", column), size);
            QCOMPARE(shown(view, "format", column), QStringLiteral("TrueType"));
            QCOMPARE(shown(view, "glyphs", column), QLocale().toString(details.glyphCount));
        }
        // The family shown is the name from the page's list, not the one inside the file, which is
        // the same in all three.
        QCOMPARE(shown(view, "family", 0), QStringLiteral("DejaVuSans-Old"));
        QCOMPARE(shown(view, "version", 0), QStringLiteral("Version 2.30"));
        QCOMPARE(shown(view, "version", 1), QStringLiteral("Version 2.37"));
        QCOMPARE(shown(view, "version", 2), QStringLiteral("Version 2.37"));
        // The time given to the older file in initTestCase, formatted by the same locale as the
        // window's.
        QCOMPARE(shown(view, "modified", 0),
                 QLocale().toString(QDateTime(QDate(2020, 1, 2), QTime(3, 4)), QLocale::ShortFormat));
        QCOMPARE(shown(view, "modified", 1),
                 QLocale().toString(QFileInfo(m_renamed).lastModified(), QLocale::ShortFormat));
        QCOMPARE(shown(view, "place", 0), QStringLiteral("This user's fonts"));
        QCOMPARE(shown(view, "place", 1), QStringLiteral("This user's fonts"));
        QCOMPARE(shown(view, "place", 2), QStringLiteral("System fonts"));
        // What tells them apart stands out.
        QVERIFY(view->findChild<QLabel*>("version_0")->font().bold());
        // Every column says "TrueType", so this row stays plain, while 2.30 against 2.37 makes the
        // version bold.
        QVERIFY(!view->findChild<QLabel*>("format_0")->font().bold());
        // With GLYPHORA_SCREENSHOT_DIR set, the screen with the copies' window over it is kept there as
        // duplicates.png for the documentation, a collection in the filter bar beside the switch.
        if (const QString folder = qEnvironmentVariable("GLYPHORA_SCREENSHOT_DIR"); !folder.isEmpty()) {
            QVERIFY(state.collections().create("Client Work", {"DejaVuSerif"}));
            if (state.isSettingsPanelOpen())
                state.toggleSettingsPanel();
            // The picture must not catch the panel halfway through closing.
            QTRY_COMPARE(page->settingsPanelAnimation()->state(), QAbstractAnimation::Stopped);
            QTRY_VERIFY(page->isFirstScreenReady());
            QImage shot = page->grab().toImage();
            view->resize(900, 400);
            const QImage copies = view->grab().toImage();
            QPainter painter(&shot);
            // Centred, 24 pixels above the lower edge. In a picture of 1200 by 800, a window of
            // 900 by 400 would land at (150, 376).
            const QPoint at((shot.width() - copies.width()) / 2, shot.height() - copies.height() - 24);
            // The rectangle is one pixel larger on each side than the window drawn over it, which
            // leaves a thin frame.
            painter.fillRect(QRect(at, copies.size()).adjusted(-1, -1, 1, 1), QColor(0x79, 0x74, 0x7E));
            painter.drawImage(at, copies);
            painter.end();
            QVERIFY(shot.save(folder + QStringLiteral("/duplicates.png")));
        }

        // The user's own copies can be removed, through the card's own question and Undo.
        QVERIFY(view->findChild<QPushButton*>("remove_0"));
        // Column 2 is the system's file, which the window does not offer to remove.
        QVERIFY(!view->findChild<QPushButton*>("remove_2"));
        auto* remove = view->findChild<QPushButton*>("remove_1");
        QVERIFY(remove);
        remove->click();
        // The question is open while click() has already returned, so the test can press its
        // button. A question that blocked would never let it get this far.
        QMessageBox* question = page->removeAction()->openQuestion();
        QVERIFY(question && question->text().contains(m_renamed));
        for (QAbstractButton* button : question->buttons()) {
            if (button->text() == "Move to Trash")
                button->click();
        }
        QVERIFY(!QFileInfo::exists(m_renamed));
        QCOMPARE(page->messageBar()->text(), QStringLiteral("My Sans.ttf was moved to the trash"));
        // Undo also matters to the cases that follow, which list this file again.
        page->messageBar()->actionButton()->click();
        QVERIFY(QFileInfo::exists(m_renamed));

        // With the switch off the full list returns, including the family whose file was just
        // restored.
        duplicatesSwitch->click();
        QCOMPARE(state.displayedFonts().size(), 4);
    }

    // Copies are the library's: a file opened to preview joins a pair of installed copies, but an opened copy
    // of a font installed once makes no duplicate.
    void openedCopies()
    {
        QTemporaryDir opened;
        const QString sansCopy = opened.filePath("Opened Sans.ttf");
        const QString serifCopy = opened.filePath("Opened Serif.ttf");
        QVERIFY(QFile::copy(sans, sansCopy) && QFile::copy(serif, serifCopy));
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(
            fonts, &favorites, {{"DejaVuSans", sans}, {"DejaVuSerif", serif}, {"My Sans", m_renamed}});
        FontPreviewPageState& state = page->state();
        DuplicatesState& duplicates = *page->library()->duplicates();
        state.openFonts({sansCopy, serifCopy});
        const auto indexed = [&] {
            // Tells whether the opened serif copy has reached the index. Without this wait its
            // absence from the duplicates would prove nothing, since it might simply not have been
            // looked at yet.
            const QList<FaceFacts>& faces = state.finder().index().faces();
            return std::any_of(faces.begin(), faces.end(),
                               [&](const FaceFacts& face) { return face.file == serifCopy; });
        };
        // All three must hold together: the index is ready, it contains the opened file, and no
        // search for copies is still running on older facts.
        QTRY_VERIFY(state.isFontIndexReady() && indexed() && !duplicates.isFinding());
        QCOMPARE(duplicates.families(), (QSet<QString>{"DejaVuSans", "My Sans", "Opened Sans"}));
        using Place = DuplicatesState::Place;
        // The answer includes the family that was asked for. Opened files have a place of their
        // own, apart from the system's and the user's.
        const QList<DuplicatesState::Copy> expected{{"DejaVuSans", sans, Place::system},
                                                    {"My Sans", m_renamed, Place::user},
                                                    {"Opened Sans", sansCopy, Place::opened}};
        QList<DuplicatesState::Copy> copies = duplicates.copiesOf("DejaVuSans");
        // Sorted by family, so the case does not depend on the order in which copies are returned.
        std::sort(copies.begin(), copies.end(),
                  [](const auto& a, const auto& b) { return a.family < b.family; });
        QCOMPARE(copies, expected);
    }

    // "Keep This Copy" switches every other installed copy off and removes nothing; an opened copy stays as
    // it is. The window then marks the others and offers "Enable" on them.
    void keepOneCopy_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("offBefore");
        QTest::addColumn<bool>("withOpened");
        QTest::addColumn<QStringList>("offAfter");
        QTest::newRow("the system's")
            << "DejaVuSans" << QStringList() << false << QStringList{"DejaVuSans-Old", "My Sans"};
        QTest::newRow("the user's") << "My Sans" << QStringList() << false
                                    << QStringList{"DejaVuSans", "DejaVuSans-Old"};
        QTest::newRow("beside an opened copy")
            << "DejaVuSans-Old" << QStringList() << true << QStringList{"DejaVuSans", "My Sans"};
        // The kept copy is itself off before. Keeping it must switch it on again, leave
        // "DejaVuSans" off and switch "DejaVuSans-Old" off as well.
        QTest::newRow("itself switched off") << "My Sans" << QStringList{"My Sans", "DejaVuSans"} << false
                                             << QStringList{"DejaVuSans", "DejaVuSans-Old"};
    }
    void keepOneCopy()
    {
        if (!FontSwitchAction::isAvailable())
            QSKIP("fonts are switched off through fontconfig only");
        QFETCH(QString, kept);
        QFETCH(QStringList, offBefore);
        QFETCH(bool, withOpened);
        QFETCH(QStringList, offAfter);
        QTemporaryDir openedFolder;
        const QString openedCopy = openedFolder.filePath("Opened Sans.ttf");
        QVERIFY(QFile::copy(sans, openedCopy));
        // Maps each family to its file, as switched-off fonts are compared by file. The opened
        // copy is listed in every row, even where the page never opens it.
        const QHash<QString, QString> files{{"DejaVuSans", sans},
                                            {"DejaVuSans-Old", m_older},
                                            {"My Sans", m_renamed},
                                            {"Opened Sans", openedCopy}};
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(
            fonts, &favorites, {{"DejaVuSans", sans}, {"DejaVuSans-Old", m_older}, {"My Sans", m_renamed}});
        FontPreviewPageState& state = page->state();
        DuplicatesState& duplicates = *page->library()->duplicates();
        QSet<QString> copies{"DejaVuSans", "DejaVuSans-Old", "My Sans"};
        if (withOpened) {
            state.openFonts({openedCopy});
            copies.insert("Opened Sans");
        }
        QTRY_COMPARE(duplicates.families(), copies);
        // Switched off before the window opens, so the window must pick up a state that already
        // exists.
        page->switchAction()->disable(offBefore);
        QSignalSpy opened(page->library()->duplicatesOpener(), &DuplicatesOpener::opened);
        page->library()->duplicatesOpener()->open(kept);
        QVERIFY(opened.wait());
        DuplicatesView* view = page->library()->duplicatesOpener()->view();
        QCOMPARE(view->copies().size(), copies.size());
        QVERIFY(button(view, "keep", kept));

        button(view, "keep", kept)->click();
        QSet<QString> offFiles;
        for (const QString& family : offAfter)
            offFiles.insert(files[family]);
        // The set must match exactly, so a kept copy that stayed off, or an opened copy that was
        // switched off, would show up here.
        QCOMPARE(DisabledFonts().files(), offFiles);
        // Keeping one copy may switch the others off, but no file may disappear.
        for (const QString& file : files)
            QVERIFY(QFileInfo::exists(file));
        for (const DuplicatesView::Copy& copy : view->copies()) {
            const int column = columnOf(view, copy.family);
            const bool off = offAfter.contains(copy.family);
            // The place is tested before the state, because an opened copy is neither enabled nor
            // disabled and shows a dash.
            const QString expected = copy.place == DuplicatesView::Place::opened ? QStringLiteral("—")
                                     : off                                       ? QStringLiteral("Disabled")
                                                                                 : QStringLiteral("Enabled");
            QCOMPARE(shown(view, "state", column), expected);
            // "Enable" exists on exactly the copies that are off. The opened copy is never in
            // offAfter and so must not have it.
            QCOMPARE(bool(button(view, "enable", copy.family)), off);
        }
        // Kept already: nothing more to keep, until one of the others is on again.
        QVERIFY(!button(view, "keep", kept));
        // An opened copy cannot be the one to keep. In rows without it the button is missing as
        // well, because its column is -1.
        QVERIFY(!button(view, "keep", "Opened Sans"));
        button(view, "enable", offAfter.first())->click();
        // Only the one font comes back on. In the first row "DejaVuSans-Old" is enabled and "My
        // Sans" stays off.
        QCOMPARE(DisabledFonts().files(), offFiles - QSet<QString>{files[offAfter.first()]});
        QCOMPARE(shown(view, "state", columnOf(view, offAfter.first())), QStringLiteral("Enabled"));
        QVERIFY(button(view, "keep", kept));
    }

    // Where fonts cannot be switched off the window has neither the state nor the buttons.
    void keepAbsentWithoutSwitching()
    {
        // Filled by hand with nothing said about switching, so the case also runs where switching
        // is available.
        DuplicatesView view;
        DuplicatesView::Copy system{"DejaVuSans", sans};
        DuplicatesView::Copy user{"My Sans", m_renamed};
        user.place = DuplicatesView::Place::user;
        user.removable = true;
        view.setCopies("DejaVuSans", {system, user});
        // "(none)" means that the label does not exist at all, not that it is empty.
        QCOMPARE(shown(&view, "state", 0), QStringLiteral("(none)"));
        QVERIFY(!view.findChild<QPushButton*>("keep_0") && !view.findChild<QPushButton*>("keep_1"));
        // Removing does not depend on switching: the removable copy in column 1 keeps its button.
        QVERIFY(view.findChild<QPushButton*>("remove_1"));
    }

    // A list read again without a copy: the window follows, and closes with the last pair gone.
    void copiesFollowTheList()
    {
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(fonts, &favorites, {{"DejaVuSans", sans}, {"My Sans", m_renamed}});
        DuplicatesState& duplicates = *page->library()->duplicates();
        QTRY_COMPARE(duplicates.families(), (QSet<QString>{"DejaVuSans", "My Sans"}));
        duplicates.setOn(true);
        QSignalSpy opened(page->library()->duplicatesOpener(), &DuplicatesOpener::opened);
        page->library()->duplicatesOpener()->open("DejaVuSans");
        QVERIFY(opened.wait());
        // A QPointer turns null once the window is deleted, which is how the end of the case sees
        // that it is gone.
        QPointer<DuplicatesView> view = page->library()->duplicatesOpener()->view();

        page->state().reloadFonts();
        FontList list;
        list.families = {"DejaVuSans", "DejaVuSerif"};
        list.files = {{"DejaVuSans", sans}, {"DejaVuSerif", serif}};
        // The reload has put a new request at the back, and the test answers it itself. The new
        // list lacks "My Sans" although its file is still on disk, so it is the list that counts
        // here. Without finish() the request would stay open.
        fonts.requests.back().promise->addResult(list);
        fonts.requests.back().promise->finish();
        QTRY_VERIFY(duplicates.families().isEmpty());
        QTRY_VERIFY(!view);
        // The switch lists what has copies now: nothing.
        QVERIFY(page->state().displayedFonts().isEmpty());
    }
};

GLYPHORA_TEST_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
