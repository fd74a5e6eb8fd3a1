#include "core/favorites_manager.h"
#include "core/font_change_watcher.h"
#include "core/font_manager.h"
#include "fake_documents_folder.h"
#include "test_main.h"
#include "ui/pages/font_preview_page.h"

#include <QSignalSpy>

namespace {
constexpr int settleMs = 150;
const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

bool copyFont(const QString& name, const QString& folder)
{
    return QFile::copy(dejavu + name, folder + QLatin1Char('/') + name);
}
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
