/*
 * Drives the file pickers against a scripted dialog instead of a real one. Before a test, init
 * installs a FakeDialog in the FileDialogs singleton and keeps a raw pointer to it; the test sets
 * the fake's next answer and then calls a picker. The answer comes back through the picker's
 * callback into the page state, where the checks read it. Tests that need a page call makeState
 * first, since init builds neither the state nor the pickers.
 */
#include "core/favorites_manager.h"
#include "core/opened_fonts.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "test_main.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/file_open_dialog.h"
#include "ui/dialogs/file_pickers.h"
#include "ui/dialogs/file_save_dialog.h"
#include "workspace/font_preview_page_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

// The workspace's file pickers: what the user chooses in the file dialog reaches the workspace state as a
// dropped file does, a cancel changes nothing, and a dialog that fails is told once.

namespace {

const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Every family has a style; the pickers never need more.
std::optional<TextStyle> fakeStyle(const QString& path, QString*)
{
    TextStyle style;
    style.filePath = path;
    return style;
}

// QFile::copy never overwrites, so this returns false when the target already exists. The
// temporary folder outlives a single test, so each test copies to names of its own.
bool put(const QString& source, const QString& target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    return QFile::copy(source, target);
}

// Answers every question at once: an image with the result it holds, fonts and a folder with the paths it
// was given (cancelled while it has none). An image is answered on a later turn of the event loop when
// asked to, as a real dialog does.
class FakeDialog final : public FileOpenDialog {
public:
    Result result;
    // Counts calls to openFile only; openFiles and openFolder leave both counters alone.
    int opened = 0;
    int answered = 0;
    bool later = false;
    QString filter;
    QStringList files;
    QString folder;
    void openFile(QWidget*, const QString& nameFilter, std::function<void(const Result&)> done) override
    {
        ++opened;
        filter = nameFilter;
        if (!later) {
            done(result);
            // Counted after the callback has returned, so a test that sees the number rise knows
            // the answer was handled to its end.
            ++answered;
            return;
        }
        // The timer's lambda holds its own copy of the result, so changing the field later doesn't
        // alter an answer already on its way. It also holds this, so a test must wait for the
        // answer before the fake is replaced.
        QTimer::singleShot(0, [this, done = std::move(done), result = result] {
            done(result);
            ++answered;
        });
    }
    void openFiles(QWidget*, const QString&, std::function<void(const FilesResult&)> done) override
    {
        // The outcome follows from the list: with no files it is cancelled, with one or more it is
        // picked. This fake can't report a failure for fonts.
        done({files.isEmpty() ? Result::Outcome::cancelled : Result::Outcome::picked, files, {}});
    }
    void openFolder(QWidget*, std::function<void(const Result&)> done) override
    {
        done({folder.isEmpty() ? Result::Outcome::cancelled : Result::Outcome::picked, folder, {}});
    }
};

} // namespace

class TestFilePickers : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by all tests of the class, like m_dir; only the objects built on it in init are new
    // each time.
    QTemporaryDir m_documents;
    std::unique_ptr<FakeDocumentsFolder> m_folder;
    std::unique_ptr<FavoritesManager> m_favorites;
    FakeFontSource m_fonts;
    std::unique_ptr<FontPreviewPageState> m_state;
    std::unique_ptr<FilePickers> m_pickers;
    // Not owned: the dialog belongs to FileDialogs, so this is good only until another dialog is
    // installed.
    FakeDialog* m_dialog = nullptr;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    FontPreviewPageState& makeState()
    {
        m_state = std::make_unique<FontPreviewPageState>(
            FontPreviewPageState::Dependencies{.fontSource = m_fonts.source(),
                                               .favoritesManager = m_favorites.get(),
                                               .stylePreparer = fakeStyle,
                                               .defaultImageResource = ":/missing.png"});
        m_state->setUp();
        // Built anew with each state because the pickers are bound to that one state by reference.
        m_pickers = std::make_unique<FilePickers>(*m_state, nullptr);
        return *m_state;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<FakeDocumentsFolder>(m_documents.path());
        m_favorites = std::make_unique<FavoritesManager>(m_folder.get());
        m_fonts.requests.clear();
        auto dialog = std::make_unique<FakeDialog>();
        // Taken before the move below, which leaves the unique_ptr empty.
        m_dialog = dialog.get();
        FileDialogs::instance().setFileOpenDialog(std::move(dialog));
    }
    void cleanup()
    {
        // The pickers go before the state they refer to, and the fake is uninstalled last.
        m_pickers.reset();
        m_state.reset();
        FileDialogs::instance().setFileOpenDialog(nullptr);
        m_dialog = nullptr;
    }

    // The dialogs open in Pictures (images) or the home folder (fonts), then where the last pick was made.
    void dialogsOpenInTheLastFolderUsed()
    {
        makeState();
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(QDir().mkpath(pictures));
        // The fake still has its default result, which the pickers treat as a cancel, so no folder
        // is remembered yet.
        m_pickers->pickImage();
        QCOMPARE(m_dialog->startFolder(), pictures);
        m_pickers->pickFonts();
        QCOMPARE(m_dialog->startFolder(), QDir::homePath());

        QVERIFY(QDir().mkpath(path("images")));
        QImage image(4, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path("images/red.png")));
        m_dialog->result = {FileOpenDialog::Result::Outcome::picked, path("images/red.png"), {}};
        m_pickers->pickImage();
        QVERIFY(put(dejaVu, path("fonts/DejaVuSans.ttf")));
        m_dialog->files = {path("fonts/DejaVuSans.ttf")};
        m_pickers->pickFonts();

        // The start folder is the one left by the previous pick: images/red.png was chosen, so
        // this opens in images. Fonts have a memory of their own, and picking a folder shares it
        // with picking files, as the next check shows.
        m_pickers->pickImage();
        QCOMPARE(m_dialog->startFolder(), path("images"));
        m_pickers->pickFontFolder();
        QCOMPARE(m_dialog->startFolder(), path("fonts"));
        // A folder that is gone sends the dialog back to where it starts at first.
        QVERIFY(QDir(path("images")).removeRecursively());
        m_pickers->pickImage();
        QCOMPARE(m_dialog->startFolder(), pictures);
    }

    void pickAndDropImages()
    {
        FakeDialog* fake = m_dialog;
        FontPreviewPageState& state = makeState();
        FilePickers& pickers = *m_pickers;
        // Listens to the pickers, which tell of a dialog that failed. An image that can't be
        // loaded is told by the state's own signal, so these made-up paths add nothing here.
        QSignalSpy messages(&pickers, &FilePickers::message);

        pickers.pickImage();
        QCOMPARE(fake->opened, 1);
        QVERIFY(fake->filter.startsWith("Images (*.jpeg,*.jpg,*.png)"));
        QVERIFY(state.backgroundImage().isNone());
        QCOMPARE(messages.size(), 0);

        fake->result = {FileOpenDialog::Result::Outcome::picked, "/pictures/picked.png", {}};
        pickers.pickImage();
        QCOMPARE(state.backgroundImage(), BackgroundImage::fromFile("/pictures/picked.png"));

        state.setDragging(true);
        // The upper-case extension is accepted although the dialog's filter lists lower-case ones,
        // and the drop also ends the drag.
        state.imageDropped("/pictures/Dropped.JPG");
        QCOMPARE(state.backgroundImage(), BackgroundImage::fromFile("/pictures/Dropped.JPG"));
        QVERIFY(!state.isDragging());
        QCOMPARE(state.previewTexts().size(), 2);
        pickers.pickImage();
        QCOMPARE(state.backgroundImage(), BackgroundImage::fromFile("/pictures/picked.png"));

        fake->result = {FileOpenDialog::Result::Outcome::failed, {}, "portal gone"};
        // Must be set before the pick. The dialog's own error text goes to the log, while the user
        // gets the general message checked below.
        QTest::ignoreMessage(QtWarningMsg, "Error picking an image: portal gone");
        pickers.pickImage();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("Failed to load image"));
        QCOMPARE(state.backgroundImage(), BackgroundImage::fromFile("/pictures/picked.png"));
    }

    // The dialog answers after the window that asked is gone: the answer goes nowhere.
    void answerAfterTheWorkspaceIsGoneIsDropped()
    {
        FakeDialog* fake = m_dialog;
        fake->later = true;
        fake->result = {FileOpenDialog::Result::Outcome::picked, "/pictures/late.png", {}};
        makeState();
        m_pickers->pickImage();
        // The state goes while the pickers stay; the second half turns this round and also checks
        // that the surviving state got no image.
        m_state.reset();
        QTRY_COMPARE(fake->answered, 1);

        makeState();
        m_pickers->pickImage();
        m_pickers.reset();
        QTRY_COMPARE(fake->answered, 2);
        QVERIFY(m_state->backgroundImage().isNone());
    }

    // Qt's dialogs are the ones installed at start, and the ones used when none is.
    void qtDialogsByDefault()
    {
        FileDialogs& dialogs = FileDialogs::instance();
        QVERIFY(!dynamic_cast<QtFileOpenDialog*>(&dialogs.fileOpenDialog()));
        dialogs.setFileOpenDialog(nullptr);
        QVERIFY(dynamic_cast<QtFileOpenDialog*>(&dialogs.fileOpenDialog()));
        dialogs.setFileSaveDialog(nullptr);
        QVERIFY(dynamic_cast<QtFileSaveDialog*>(&dialogs.fileSaveDialog()));
        // A fake is put back first, so that finding Qt's dialog afterwards shows that registering
        // replaced it.
        dialogs.setFileOpenDialog(std::make_unique<FakeDialog>());
        FileDialogs::registerFileDialogs();
        QVERIFY(dynamic_cast<QtFileOpenDialog*>(&dialogs.fileOpenDialog()));
        QVERIFY(dynamic_cast<QtFileSaveDialog*>(&dialogs.fileSaveDialog()));
    }

    void imageThatCannotBeShownIsTold_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("picked") << false;
        QTest::newRow("dropped") << true;
    }

    // Each choice of an image that cannot be shown is told once in the message bar, again or not.
    void imageThatCannotBeShownIsTold()
    {
        QFETCH(bool, dropped);
        FakeDialog* fake = m_dialog;
        QTemporaryDir folder;
        const QString broken = folder.filePath("broken.png");
        const QString good = folder.filePath("good.png");
        QFile brokenFile(broken);
        QVERIFY(brokenFile.open(QIODevice::WriteOnly) && brokenFile.write("not a picture") > 0);
        // Closing flushes the text to disk before the image loader reads it.
        brokenFile.close();
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(good, "PNG"));

        FontPreviewPageState& state = makeState();
        QSignalSpy messages(&state, &FontPreviewPageState::message);
        auto choose = [&](const QString& path) {
            if (dropped) {
                state.imageDropped(path);
            } else {
                fake->result = {FileOpenDialog::Result::Outcome::picked, path, {}};
                m_pickers->pickImage();
            }
        };

        choose(broken);
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("Failed to load image"));
        // Checked before the good picture is chosen, because 120 by 80 also gives 1.5.
        QCOMPARE(state.cellAspectRatio(), 1.5);
        choose(good);
        QTRY_COMPARE(state.backgroundImageSize(), std::optional<QSize>(QSize(120, 80)));
        QCOMPARE(messages.size(), 1);

        choose(broken);
        QTRY_COMPARE(messages.size(), 2);
        // The same broken path twice in a row must be told again, so an unchanged choice can't be
        // skipped silently.
        choose(broken);
        QTRY_COMPARE(messages.size(), 3);
        choose(good);
        QTRY_COMPARE(state.backgroundImageSize(), std::optional<QSize>(QSize(120, 80)));
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages.last()[0].toString(), QStringLiteral("Failed to load image"));
    }

    void fontsArePickedThroughTheDialog()
    {
        if (!QFile::exists(dejaVu))
            QSKIP("fonts-dejavu-core is not installed");
        // Both files are copies of one font; the opened cards are told apart by file name, One and
        // Two.
        QVERIFY(put(dejaVu, path("Picked/One.ttf")));
        QVERIFY(put(dejaVu, path("Picked/Folder/Two.ttf")));
        FakeDialog* fake = m_dialog;
        FontPreviewPageState& state = makeState();
        // Opened cards are named when they join the installed list.
        m_fonts.finishLast({"Installed Serif"});
        QTRY_VERIFY(!state.isLoading());

        m_pickers->pickFonts(); // cancelled
        fake->files = {path("Picked/One.ttf")};
        m_pickers->pickFonts();
        QVERIFY(QTest::qWaitFor([&] { return state.isOpened("One"); }));
        fake->folder = path("Picked/Folder");
        m_pickers->pickFontFolder();
        QVERIFY(QTest::qWaitFor([&] { return state.isOpened("Two"); }));
        // The folder's font is added after the file picked earlier, and doesn't replace it.
        QCOMPARE(state.openedFonts().files(),
                 (QStringList{path("Picked/One.ttf"), path("Picked/Folder/Two.ttf")}));
    }
};

GLYPHORA_TEST_MAIN(TestFilePickers)
#include "tst_file_pickers.moc"
