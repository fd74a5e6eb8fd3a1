#include "core/favorites_manager.h"
#include "core/font_change_watcher.h"
#include "core/font_manager.h"
#include "fake_documents_folder.h"
#include "test_main.h"
#include "ui/pages/font_preview_page.h"

#include "test_fonts.h"
#include "ui/grid/font_grid_view.h"

#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QToolButton>

namespace {
constexpr int settleMs = 150;
const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

bool copyFont(const QString& name, const QString& folder)
{
    return QFile::copy(dejavu + name, folder + QLatin1Char('/') + name);
}

// The screen over the fonts of real folders, read by the font file loader.
struct FolderPage {
    explicit FolderPage(const QStringList& folders)
        : favorites(&documentsFolder), manager(folders),
          page(FontPreviewPageState::Dependencies{
              .fontSource =
                  [this](std::optional<FontCategory> category) { return manager.getFonts(category); },
              .favoritesManager = &favorites,
              .defaultImageResource = ":/no-default-image.png"})
    {
        page.resize(900, 600);
        page.show();
    }
    // Loaded, styled, the settings panel done sliding open (cards change width while it slides) and the
    // cards' texts drawn.
    bool settled()
    {
        return !page.state().isLoading() && !page.state().isPreparingStyles() &&
               page.settingsPanelAnimation()->state() == QAbstractAnimation::Stopped &&
               page.grid()->layersReady();
    }
    // The picture area of the first card, where its sample texts are drawn.
    QImage picture()
    {
        const QRect cell = page.grid()->cellRect(0);
        return page.grid()->viewport()->grab(page.grid()->card(0).pictureRect(cell)).toImage();
    }

    QTemporaryDir documents;
    FakeDocumentsFolder documentsFolder{documents.path()};
    FavoritesManager favorites;
    FontManager manager;
    FontPreviewPage page;
};
} // namespace

class TestFontChangeWatcher : public QObject {
    Q_OBJECT
private slots:
    void burstOfCopiesIsReportedOnce()
    {
        QTemporaryDir fonts;
        FontChangeWatcher watcher({fonts.path(), fonts.path() + "/not-there"}, nullptr, settleMs);
        QCOMPARE(watcher.watchedFolders(), QStringList{fonts.path()});
        QSignalSpy changed(&watcher, &FontChangeWatcher::fontsChanged);

        for (const QString name :
             {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"})
            QVERIFY(copyFont(name, fonts.path()));
        QTRY_COMPARE(changed.count(), 1);
        QTest::qWait(3 * settleMs);
        QCOMPARE(changed.count(), 1);

        // A later change is a new report; a file removed counts as much as one added.
        QVERIFY(QFile::remove(fonts.path() + "/DejaVuSerif.ttf"));
        QTRY_COMPARE(changed.count(), 2);
    }

    // A family unpacked into a new subfolder, or into a font folder that did not exist at start (the first
    // font a user installs), is seen without a restart.
    void newFoldersAreWatched_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("created");
        QTest::newRow("new subfolder") << "fonts"
                                       << "fonts"
                                       << "fonts/NewFamily/static";
        QTest::newRow("font folder not there yet") << "share"
                                                   << "share/fonts"
                                                   << "share/fonts/NewFamily";
        QTest::newRow("nor its parent") << ""
                                        << "local/share/fonts"
                                        << "local/share/fonts/NewFamily";
    }
    void newFoldersAreWatched()
    {
        QFETCH(QString, existing);
        QFETCH(QString, configured);
        QFETCH(QString, created);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(existing.isEmpty() ? "." : existing));
        FontChangeWatcher watcher({root.filePath(configured)}, nullptr, settleMs);
        QSignalSpy changed(&watcher, &FontChangeWatcher::fontsChanged);

        QVERIFY(QDir(root.path()).mkpath(created));
        QTRY_VERIFY(watcher.watchedFolders().contains(root.filePath(created)));
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(copyFont("DejaVuSans.ttf", root.filePath(created)));
        QTRY_COMPARE(changed.count(), 2);
    }

    // Above a font folder that does not exist yet, only the font folder appearing counts as a change.
    void changesAboveAMissingFontFolderAreNotFontChanges()
    {
        QTemporaryDir root;
        FontChangeWatcher watcher({root.filePath("fonts")}, nullptr, settleMs);
        QCOMPARE(watcher.watchedFolders(), QStringList{root.path()});
        QSignalSpy changed(&watcher, &FontChangeWatcher::fontsChanged);
        QVERIFY(QDir(root.path()).mkdir("documents"));
        QVERIFY(copyFont("DejaVuSans.ttf", root.path()));
        QTest::qWait(3 * settleMs);
        QCOMPARE(changed.count(), 0);
        QVERIFY(QDir(root.path()).mkdir("fonts"));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(watcher.watchedFolders(), QStringList{root.filePath("fonts")});
    }

    // What a user does: unpack a family into a new folder under a fonts folder made for it.
    void pageListsAFamilyUnpackedIntoANewFolder()
    {
        QTemporaryDir root;
        const QString fonts = root.filePath("fonts");
        FolderPage folder({fonts});
        folder.page.reloadOnFontChanges({fonts}, settleMs);
        QTRY_VERIFY(folder.settled());
        QCOMPARE(folder.page.state().fonts(), QStringList{});

        QVERIFY(QDir(root.path()).mkpath("fonts/NewFamily"));
        QVERIFY(QFile::copy(dejavu + "DejaVuSans.ttf", fonts + "/NewFamily/NewFamily-Regular.ttf"));
        QTRY_COMPARE(folder.page.state().fonts(), QStringList{"NewFamily-Regular"});
        QTRY_VERIFY(folder.page.state().fontStyles().contains("NewFamily-Regular"));
    }

    // A font read while it was still being copied gets its card once the copy completes in place, which
    // changes no folder's entries.
    void halfWrittenFontShowsOnceTheCopyCompletes()
    {
        QFile source(dejavu + "DejaVuSans.ttf");
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray font = source.readAll();
        QTemporaryDir fonts;
        QFile file(fonts.filePath("Half.ttf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(font.left(font.size() / 2)), font.size() / 2);
        file.flush();
        FolderPage folder({fonts.path()});
        folder.page.reloadOnFontChanges({fonts.path()}, settleMs);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error loading font Half: "));
        QTRY_VERIFY(folder.page.state().failedFonts().contains("Half"));

        QCOMPARE(file.write(font.mid(font.size() / 2)), font.size() - font.size() / 2);
        file.close();
        QTRY_COMPARE(folder.page.state().fonts(), QStringList{"Half"});
        QTRY_VERIFY(folder.page.state().fontStyles().contains("Half"));
    }

    // A font file overwritten in place is drawn from its new bytes once the list reloads, from Reload or
    // from a change of the folders.
    void overwrittenFontIsDrawnAfresh_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("reload button") << true;
        QTest::newRow("folders changed") << false;
    }
    void overwrittenFontIsDrawnAfresh()
    {
        QFETCH(bool, button);
        QTemporaryDir shownFolder, serifFolder;
        QVERIFY(QFile::copy(dejavu + "DejaVuSans.ttf", shownFolder.filePath("Face.ttf")));
        QVERIFY(QFile::copy(dejavu + "DejaVuSerif.ttf", serifFolder.filePath("Face.ttf")));
        FolderPage shown({shownFolder.path()});
        FolderPage serif({serifFolder.path()});
        shown.page.reloadOnFontChanges({shownFolder.path()}, settleMs);
        QTRY_VERIFY(shown.settled() && shown.page.state().fontStyles().contains("Face"));
        QTRY_VERIFY(serif.settled() && serif.page.state().fontStyles().contains("Face"));
        const QImage expected = serif.picture();
        QVERIFY(TestFonts::difference(shown.picture(), expected).max > 128);

        QFile serifFile(serifFolder.filePath("Face.ttf"));
        QVERIFY(serifFile.open(QIODevice::ReadOnly));
        QFile face(shownFolder.filePath("Face.ttf"));
        QVERIFY(face.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(face.write(serifFile.readAll()) > 0);
        face.close();
        if (button)
            QTest::mouseClick(shown.page.findChild<QToolButton*>("reloadButton"), Qt::LeftButton);
        else
            emit shown.page.findChild<FontChangeWatcher*>()->fontsChanged();
        // The reload may start a moment after the click: wait for the new picture, not only for quiet.
        QTRY_VERIFY(shown.settled() && TestFonts::difference(shown.picture(), expected).max == 0);
    }

    // The font list reloads itself as the reload button does, new family included and a removed one gone.
    void pageReloadsTheListWhenFontsChange()
    {
        QTemporaryDir fonts;
        QTemporaryDir documents;
        FakeDocumentsFolder documentsFolder(documents.path());
        FavoritesManager favorites(&documentsFolder);
        QVERIFY(copyFont("DejaVuSerif.ttf", fonts.path()));
        FontManager manager(QStringList{fonts.path()});
        FontPreviewPage page(FontPreviewPageState::Dependencies{
            .fontSource =
                [&manager](std::optional<FontCategory> category) { return manager.getFonts(category); },
            .favoritesManager = &favorites,
            .defaultImageResource = ":/no-default-image.png"});
        page.reloadOnFontChanges({fonts.path()}, settleMs);
        QTRY_COMPARE(page.state().fonts(), QStringList{"DejaVuSerif"});

        QVERIFY(copyFont("DejaVuSans.ttf", fonts.path()));
        QTRY_COMPARE(page.state().fonts(), (QStringList{"DejaVuSans", "DejaVuSerif"}));
        QTRY_VERIFY(!page.state().isLoading());

        QVERIFY(QFile::remove(fonts.path() + "/DejaVuSerif.ttf"));
        QTRY_COMPARE(page.state().fonts(), QStringList{"DejaVuSans"});
    }
};

GLYPHORA_TEST_MAIN(TestFontChangeWatcher)
#include "tst_font_change_watcher.moc"
