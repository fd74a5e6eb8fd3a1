/*
 * Runs the page state, and in some tests the whole page, over a real workspace file in a temporary
 * folder, while fonts, style preparation and the documents folder are faked. A typical test calls
 * start(), changes something, destroys the state or calls saveNow(), then starts again or reads
 * the file through a fresh WorkspaceStore to see what reached the disk. The fixture holds the
 * favorites manager, the font source and the store of the latest start, so a test can look at them
 * after the state is gone. The config folder is removed after each test row, but images and other
 * files beside it stay for the rest of the run.
 */
#include "core/favorites_manager.h"
#include "core/workspace_store.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "l10n/app_localizations.h"
#include "test_main.h"
#include "test_page.h"
#include "text/text_limit.h"
#include "ui/settings/settings_panel.h"
#include "workspace/font_preview_page_state.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace {

// Gives back a style that carries nothing but the path. The error string is left untouched and no
// font file is opened, so made-up paths work.
std::optional<TextStyle> fakeStyle(const QString& path, QString*)
{
    TextStyle style;
    style.filePath = path;
    return style;
}

} // namespace

// The workspace as the user left it comes back at the next start; the first start stays as it always was.
class TestWorkspacePersistence : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before m_favorites, which is given a raw pointer to it: members are destroyed in
    // reverse order, so the manager goes first when the fixture ends.
    std::unique_ptr<FakeDocumentsFolder> m_folder;
    std::unique_ptr<FavoritesManager> m_favorites;
    FakeFontSource m_fonts;
    // The store of the latest dependencies() call. This second owner keeps it alive once a state
    // is destroyed, so writeCount() can still be read then.
    std::shared_ptr<WorkspaceStore> m_store;

    // Lies in a subfolder the fixture does not create up front. A test can therefore tell that
    // nothing was written, and cleanup() can drop the file and its neighbours in one go.
    QString filePath() const { return m_dir.filePath(QStringLiteral("config/workspace.json")); }

    FontPreviewPageState::Dependencies dependencies()
    {
        // A store of its own for every start, as every start of the application has.
        m_store = std::make_shared<WorkspaceStore>(filePath());
        // The manager goes in as a raw pointer, so a state must be gone before init() replaces the
        // manager; the tests keep their states in local variables for that.
        return {.fontSource = m_fonts.source(),
                .favoritesManager = m_favorites.get(),
                .stylePreparer = fakeStyle,
                .workspaceStore = m_store};
    }

    // A state set up over the file, with the messages it gave while starting.
    std::unique_ptr<FontPreviewPageState> start(QStringList* messages = nullptr)
    {
        auto state = std::make_unique<FontPreviewPageState>(dependencies());
        if (messages)
            QObject::connect(state.get(), &FontPreviewPageState::message,
                             [messages](const QString& text) { messages->append(text); });
        // Comes after the connection, since a message given inside setUp() would otherwise never
        // reach the list.
        state->setUp();
        return state;
    }

    // Makes the config folder first, because QFile::open() does not create missing folders. Any
    // earlier content is replaced.
    void writeFile(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(filePath()).absolutePath());
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Saves a blue image of 8 by 4 pixels in the fixture's folder and returns its path. Tests
    // recognise it by that size; the file format follows from the suffix of the name.
    QString picture(const QString& name)
    {
        QImage image(8, 4, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        const QString path = m_dir.filePath(name);
        image.save(path);
        return path;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<FakeDocumentsFolder>(m_dir.filePath(QStringLiteral("documents")));
        m_favorites = std::make_unique<FavoritesManager>(m_folder.get());
        // The font source lives as long as the fixture, so requests made by an earlier test have
        // to be dropped before a test counts its own.
        m_fonts.requests.clear();
    }
    // Takes away workspace.json together with a copy set aside as ".unreadable", so that the next
    // row begins with no file at all.
    void cleanup()
    {
        QDir(m_dir.filePath(QStringLiteral("config"))).removeRecursively();
        m_store.reset();
    }

    void anUntouchedFirstStartWritesNothing()
    {
        auto state = start();
        // The default image arrives through the event loop, hence the polling. Its arrival must
        // not count as a change worth saving.
        QTRY_COMPARE(state->backgroundImage().kind(), BackgroundImage::Kind::bytes);
        // Search, selection and comparison last only as long as the state, so none of these three
        // calls may lead to a write.
        state->setSearchText(QStringLiteral("sans"));
        state->setSelected(QStringLiteral("A"), true);
        state->toggleCompareMode();
        // Destroying the state is part of the check: the other tests rely on unsaved changes being
        // in the file once reset() returns.
        state.reset();
        QVERIFY(!QFileInfo::exists(filePath()));
        QCOMPARE(m_store->writeCount(), 0);
    }

    void theWorkspaceComesBackAsItWasLeft()
    {
        const QString image = picture(QStringLiteral("sea.png"));
        auto first = start();
        // Answers the font request with A and B, the names the palette and selection calls below
        // use.
        m_fonts.finishLast({"A", "B"});
        // A first start has two texts. This makes three, and removing index 1 further down leaves
        // two, the changed one and the added one.
        first->addPreviewText();
        // Every value given here lies inside the range the store accepts, so it comes back
        // unclamped. The fill colour has an alpha of 0x80, which shows that transparency is kept
        // too.
        first->changeText(0, {.text = QStringLiteral("見出し"),
                              .position = QPointF(0.2, 0.3),
                              .fontSizeRatio = 0.3,
                              .fontWeight = 800,
                              .fontColor = 0x80112233,
                              .outlineColor = 0xFF445566,
                              .outlineWidth = 2.5});
        first->removePreviewText(1);
        first->imageDropped(image);
        first->setCardSize(CardSize::medium);
        first->setSortType(FontSortType::favorites);
        first->setCategory(FontCategory::monospace);
        // The panel is open at a first start, so one toggle closes it, and the second start must
        // find it closed.
        first->toggleSettingsPanel();
        first->setPalette(QStringLiteral("B"), 1);
        // Not kept: the search, the comparison.
        first->setSearchText(QStringLiteral("mono"));
        first->setSelected(QStringLiteral("A"), true);
        first->toggleCompareMode();
        const QList<PreviewTextConfig> texts = first->previewTexts();
        QCOMPARE(texts.size(), 2);
        // No saveNow() and no event handling before this: destroying the state alone has to bring
        // the changes to the file.
        first.reset();

        // Leaves only the second start's requests to be counted below.
        m_fonts.requests.clear();
        auto second = start();
        // Before any event is handled, so before the first frame.
        QCOMPARE(second->previewTexts(), texts);
        // Equal at once, because the image is compared by the file it names; its pixel size is
        // waited for further down.
        QCOMPARE(second->backgroundImage(), BackgroundImage::fromFile(image));
        QCOMPARE(second->cardSize(), CardSize::medium);
        QCOMPARE(second->sortType(), FontSortType::favorites);
        QCOMPARE(second->selectedCategory(), FontCategory::monospace);
        QVERIFY(!second->isSettingsPanelOpen());
        // Palettes are kept per font name: B returns with 1, while A, which was never set, gives
        // 0.
        QCOMPARE(second->palette(QStringLiteral("B")), 1);
        QCOMPARE(second->palette(QStringLiteral("A")), 0);
        QVERIFY(second->searchText().isEmpty());
        QVERIFY(second->selectedFonts().isEmpty());
        QVERIFY(!second->isCompareMode());
        // The first load already asks for the restored category.
        QCOMPARE(m_fonts.requests.size(), 1u);
        // Together with the count of one, this rules out a first load for all categories that is
        // followed by a second one for the restored category.
        QCOMPARE(m_fonts.requests[0].category, std::optional<FontCategory>(FontCategory::monospace));
        // The picked image stays; the default image does not replace it.
        QTRY_COMPARE(second->backgroundImageSize(), std::optional<QSize>(QSize(8, 4)));
        // Compared a second time because events have been handled since, and a default image
        // arriving late would show only now.
        QCOMPARE(second->backgroundImage(), BackgroundImage::fromFile(image));
    }

    // Off at a first start, kept once switched on, and off again with the first start's settings.
    void textsScaleWithCardIsKept()
    {
        auto first = start();
        QVERIFY(!first->textsScaleWithCard());
        QSignalSpy changed(first.get(), &FontPreviewPageState::changed);
        first->setTextsScaleWithCard(true);
        QCOMPARE(changed.size(), 1);
        // Setting the value it already has emits nothing, so the signal count stays at 1.
        first->setTextsScaleWithCard(true);
        QCOMPARE(changed.size(), 1);
        first.reset();
        auto second = start();
        QVERIFY(second->textsScaleWithCard());
        // The reset applies to this state at once and is also saved: the third start below reads
        // the switch as off.
        second->restoreDefaults();
        QVERIFY(!second->textsScaleWithCard());
        second.reset();
        QVERIFY(!start()->textsScaleWithCard());
    }

    void typographyComesBack()
    {
        auto first = start();
        // Letter spacing, line height, features and vertical setting, in that order. The spacing
        // of -50 and the height of 1.6 are within the accepted ranges, so an exact comparison
        // holds.
        const TextTypography typography{-50, 1.6, {"dlig", "ss12", "palt"}, true};
        first->changeText(0, {.typography = typography});
        first.reset();
        auto second = start();
        QCOMPARE(second->previewTexts().at(0).typography(), typography);
    }

    // Each row: the file at start, and what the start shows and says.
    void startingFrom_data()
    {
        QTest::addColumn<QByteArray>("file"); // "%DIR%" stands for the test's folder
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("keptAside");
        QTest::addColumn<int>("imageKind");
        QTest::addColumn<CardSize>("cardSize");
        QTest::addColumn<int>("texts");

        const AppLocalizations& l10n = AppLocalizations::current();
        // The kind travels through the table as an int, and startingFrom() casts the state's kind
        // the same way before comparing.
        const int bytes = int(BackgroundImage::Kind::bytes);
        QTest::newRow("no file") << QByteArray() << QString() << false << bytes << CardSize::small << 2;
        QTest::newRow("cut short") << QByteArray("{\"version\": 1, \"cardSize\": \"ti")
                                   << l10n.workspaceUnreadable() << true << bytes << CardSize::small << 2;
        // Well-formed JSON, yet its version alone makes the whole file unusable: "tiny" is ignored
        // and the card size is the first start's, small.
        QTest::newRow("later version") << QByteArray(R"({"version": 2, "cardSize": "tiny"})")
                                       << l10n.workspaceUnreadable() << true << bytes << CardSize::small << 2;
        // Here the file itself is fine and only the image fails, so "tiny" is restored and nothing
        // is set aside; the default image and a message stand in for the missing picture.
        QTest::newRow("image gone")
            << QByteArray(R"({"version": 1, "backgroundImage": "%DIR%/gone.png", "cardSize": "tiny"})")
            << l10n.lastImageNotFound() << false << bytes << CardSize::tiny << 2;
        QTest::newRow("image not a picture")
            << QByteArray(R"({"version": 1, "backgroundImage": "%DIR%/notes.png", "cardSize": "tiny"})")
            << l10n.lastImageNotFound() << false << bytes << CardSize::tiny << 2;
        // "none" is a choice, not a failure: no message comes and no default image is put in its
        // place.
        QTest::newRow("image removed")
            << QByteArray(R"({"version": 1, "backgroundImage": "none"})") << QString() << false
            << int(BackgroundImage::Kind::none) << CardSize::small << 2;
        // Values that cannot be used do not spoil the file. "huge" and 3 fall back to small and
        // name, the x of 9 is brought to at most 1.0, and of five texts three remain.
        QTest::newRow("out of range")
            << QByteArray(
                   R"({"version": 1, "cardSize": "huge", "sortType": 3, "texts": [{"text": "a", "x": 9},)"
                   R"({"text": "b"}, {"text": "c"}, {"text": "d"}, {"text": "e"}]})")
            << QString() << false << bytes << CardSize::small << 3;
        // Neither 1 nor "two" is an object, so no text is left, and the start falls back to its
        // usual two.
        QTest::newRow("no texts") << QByteArray(R"({"version": 1, "texts": [1, "two"]})") << QString()
                                  << false << bytes << CardSize::small << 2;
    }
    void startingFrom()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(bool, keptAside);
        QFETCH(int, imageKind);
        QFETCH(CardSize, cardSize);
        QFETCH(int, texts);
        {
            // Written for every row, though just one names it. The inner scope closes the file,
            // and so flushes it, before the start reads it.
            QFile notes(m_dir.filePath(QStringLiteral("notes.png")));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("not a picture");
        }
        // An empty row stands for no file. replace() changes the fetched array itself, so the
        // comparison with the copy set aside uses the bytes that were really written.
        if (!file.isEmpty())
            writeFile(file.replace("%DIR%", m_dir.path().toUtf8()));

        // Declared before the state, whose connection holds a pointer to it, so that the list
        // outlives the state.
        QStringList messages;
        auto state = start(&messages);
        QCOMPARE(state->cardSize(), cardSize);
        QCOMPARE(state->previewTexts().size(), texts);
        QCOMPARE(state->sortType(), FontSortType::name);
        for (const PreviewTextConfig& text : state->previewTexts())
            QVERIFY(text.position().x() >= 0.0 && text.position().x() <= 1.0);
        QTRY_COMPARE(int(state->backgroundImage().kind()), imageKind);
        // Compares the whole list, so a message given twice fails as well as one that is missing.
        QTRY_COMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(QFileInfo::exists(filePath() + ".unreadable"), keptAside);
        if (keptAside) {
            QFile aside(filePath() + ".unreadable");
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QCOMPARE(aside.readAll(), file);
        }
        // The next save writes a workspace this build reads again.
        state->setCardSize(CardSize::medium);
        state->saveNow();
        // A fresh store reads the disk, so encoding and decoding are both covered rather than what
        // the first store may hold in memory.
        QCOMPARE(WorkspaceStore(filePath()).load().workspace, state->savedWorkspace());
    }

    // The last image, unreadable at this start (gone for now, a copy cut short or still being written), is
    // told and replaced on screen by the default one, but the workspace keeps naming it: the next start
    // shows it once it is whole again. Choosing another image forgets it.
    void anImageUnreadableForAMomentKeepsItsPlace_data()
    {
        QTest::addColumn<QByteArray>("contents"); // empty: no file
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImage image(64, 64, QImage::Format_ARGB32);
            image.fill(Qt::red);
            image.save(&buffer, "PNG");
        }
        QTest::newRow("gone") << QByteArray();
        // Half of the encoded bytes: the file begins as a PNG does and then stops midway.
        QTest::newRow("cut short") << png.left(png.size() / 2);
        // Empty but not null, unlike the QByteArray() of the "gone" row. The test asks isNull(),
        // so this row creates a file of zero bytes while that one creates none.
        QTest::newRow("still empty") << QByteArray("");
        QTest::newRow("not a picture yet") << QByteArray("partial");
    }
    void anImageUnreadableForAMomentKeepsItsPlace()
    {
        QFETCH(QByteArray, contents);
        const QString image = m_dir.filePath(QStringLiteral("being-copied.png"));
        // The image lies outside the config folder, so cleanup() leaves it there and the previous
        // row's file has to go first.
        QFile::remove(image);
        if (!contents.isNull()) {
            QFile file(image);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        writeFile(QByteArray(R"({"version": 1, "backgroundImage": "%1", "cardSize": "tiny"})")
                      .replace("%1", image.toUtf8()));
        {
            QStringList messages;
            auto state = start(&messages);
            QTRY_COMPARE(messages, QStringList{AppLocalizations::current().lastImageNotFound()});
            QTRY_COMPARE(state->backgroundImage().kind(), BackgroundImage::Kind::bytes);
            // From here on what is shown and what would be saved differ: the screen has the
            // default's bytes, the workspace still names the file.
            QCOMPARE(state->savedWorkspace().image, SavedWorkspace::Image::file);
            QCOMPARE(state->savedWorkspace().imagePath, image);
            // Another change is saved with the image's path, not the default's.
            state->setCardSize(CardSize::medium);
            state->saveNow();
            const SavedWorkspace saved = WorkspaceStore(filePath()).load().workspace;
            QCOMPARE(saved.cardSize, CardSize::medium);
            QCOMPARE(saved.image, SavedWorkspace::Image::file);
            QCOMPARE(saved.imagePath, image);
        }
        QFile::remove(image);
        // The comparison makes sure the whole picture now lies at the very path the saved
        // workspace names.
        QCOMPARE(picture(QStringLiteral("being-copied.png")), image);
        {
            QStringList messages;
            auto state = start(&messages);
            // The size of 8 by 4 belongs to the picture just made, so the saved path was followed
            // again without anyone choosing the image anew.
            QTRY_COMPARE(state->backgroundImageSize(), std::optional<QSize>(QSize(8, 4)));
            QCOMPARE(state->backgroundImage(), BackgroundImage::fromFile(image));
            QVERIFY(messages.isEmpty());
        }
        QFile::remove(image);
        {
            auto state = start();
            QTRY_COMPARE(state->backgroundImage().kind(), BackgroundImage::Kind::bytes);
            // A default-constructed image means no background. Chosen while the remembered file is
            // missing, it must replace the remembered path, so the save reads "none".
            state->setBackgroundImage(BackgroundImage());
            state->saveNow();
            QCOMPARE(WorkspaceStore(filePath()).load().workspace.image, SavedWorkspace::Image::none);
        }
    }

    // A text of 15 MB in one line, saved by an earlier build, comes back as long as the cards draw it, in the
    // state and in the settings field; a wording given later is held to the same length.
    void aLongSavedTextComesBackCutAtTheLimit()
    {
        // 15 << 20 is 15,728,640 bytes, without a single line break.
        const QByteArray line(15 << 20, 'x');
        writeFile(R"({"version": 1, "texts": [{"text": ")" + line + R"("}, {"text": "short"}]})");
        const QString kept(TextLimit::maxLength, QLatin1Char('x'));

        // The whole page is built here, since the settings fields exist only with it.
        auto page = std::make_unique<FontPreviewPage>(dependencies());
        page->resize(1280, 720);
        page->show();
        FontPreviewPageState& state = page->state();
        QCOMPARE(state.previewTexts().size(), 2);
        QCOMPARE(state.previewTexts()[0].text(), kept);
        QCOMPARE(state.previewTexts()[1].text(), QStringLiteral("short"));
        QStringList fields;
        for (const QPlainTextEdit* field : page->settingsPanel()->findChildren<QPlainTextEdit*>("textField"))
            fields.append(field->toPlainText());
        // The extra parentheses keep the preprocessor from splitting the braced list at its comma
        // into two macro arguments.
        QCOMPARE(fields, (QStringList{kept, QStringLiteral("short")}));

        // The page holds its fields to the same length.
        auto* second = page->settingsPanel()->findChildren<QPlainTextEdit*>("textField").at(1);
        // Selected first so that the paste replaces "short". Ten characters too many are pasted,
        // and exactly maxLength of them must arrive in the state.
        second->selectAll();
        QGuiApplication::clipboard()->setText(QString(TextLimit::maxLength + 10, QLatin1Char('z')));
        second->paste();
        QCOMPARE(state.previewTexts()[1].text(), QString(TextLimit::maxLength, QLatin1Char('z')));

        // This call does not go through the field, so the state has to cut the wording by itself.
        state.changeText(1, {.text = QString(TextLimit::maxLength + 10, QLatin1Char('y'))});
        QCOMPARE(state.previewTexts()[1].text(), QString(TextLimit::maxLength, QLatin1Char('y')));
    }

    void aDragIsWrittenOnceItSettles()
    {
        auto state = start();
        // 101 positions, from x 0.0 to 1.0. Events are handled after each one, so a save made for
        // every step would show in the write count.
        for (int step = 0; step <= 100; ++step) {
            state->setTextPosition(0, QPointF(step / 100.0, 0.5));
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(m_store->writeCount(), 1);
        // The one write has to hold the last position, 100 / 100.0, and not one from the middle of
        // the drag.
        QCOMPARE(WorkspaceStore(filePath()).load().workspace.texts[0].position(), QPointF(1.0, 0.5));
        // Nothing changed since: nothing more to write.
        state->saveNow();
        QCOMPARE(m_store->writeCount(), 1);
    }

    void closingTheWindowKeepsTheLastChange()
    {
        auto page = std::make_unique<FontPreviewPage>(dependencies());
        page->resize(1280, 720);
        page->show();
        page->state().setCardSize(CardSize::tiny);
        page->close();
        // Read straight after close(), with the page still alive and no wait in between, so
        // closing itself has to finish the write.
        QCOMPARE(WorkspaceStore(filePath()).load().workspace.cardSize, CardSize::tiny);
    }

    void restoreDefaultsAsksFirst()
    {
        // Each setting here differs from the first start's, so the checks at the end can tell a
        // restored default from a value that was never loaded.
        writeFile(R"({"version": 1, "texts": [{"text": "mine"}], "backgroundImage": "none",)"
                  R"( "cardSize": "medium", "sortType": "favorites", "category": "serif"})");
        auto page = std::make_unique<FontPreviewPage>(dependencies());
        page->resize(1280, 720);
        page->show();
        FontPreviewPageState& state = page->state();
        QCOMPARE(state.cardSize(), CardSize::medium);
        auto* button = page->settingsPanel()->findChild<QAbstractButton*>("restoreDefaultsButton");
        QVERIFY(button);
        const AppLocalizations& l10n = AppLocalizations::current();

        // Plays one round of the question: clicks the button, finds the box, presses the button in
        // it whose label is the given choice, and waits for the box to go.
        const auto answer = [&](const QString& choice) {
            button->click();
            // Reached while the question is still open, so showing the box must not block the
            // click that opened it.
            auto* box = page->findChild<QMessageBox*>("restoreDefaultsQuestion");
            QVERIFY(box);
            QTRY_VERIFY(box->isVisible());
            QCOMPARE(box->text(), l10n.restoreDefaultsQuestion());
            const auto buttons = box->buttons();
            const auto chosen = std::find_if(buttons.begin(), buttons.end(),
                                             [&](QAbstractButton* b) { return b->text() == choice; });
            QVERIFY(chosen != buttons.end());
            (*chosen)->click();
            // Waits until the box is no longer a child of the page, so that the next round cannot
            // find the old one.
            QTRY_VERIFY(!page->findChild<QMessageBox*>("restoreDefaultsQuestion"));
        };
        answer(l10n.cancel());
        // A failed check inside the lambda returns from the lambda only; without this test the
        // function would run on.
        if (QTest::currentTestFailed())
            return;
        // Cancelling leaves the loaded values as they were: medium cards and the single text.
        QCOMPARE(state.cardSize(), CardSize::medium);
        QCOMPARE(state.previewTexts().size(), 1);

        answer(l10n.restoreDefaults());
        QCOMPARE(state.previewTexts(), PreviewTextConfig::initialTexts(l10n.helloWorld(), l10n.sampleText()));
        QCOMPARE(state.backgroundImage().kind(), BackgroundImage::Kind::bytes);
        QCOMPARE(state.cardSize(), CardSize::small);
        QCOMPARE(state.sortType(), FontSortType::name);
        QCOMPARE(state.selectedCategory(), FontCategory::all);
        QVERIFY(state.isSettingsPanelOpen());
        // The category change must also reach the font source, so the newest request asks for all
        // fonts.
        QCOMPARE(m_fonts.requests.back().category, std::optional<FontCategory>(FontCategory::all));
        // Restoring saves in the background; the file may be read only once that write is done.
        m_store->waitForSaves();
        // A default workspace with just the texts filled in, so the comparison demands first-start
        // values for all its other fields.
        SavedWorkspace firstStart;
        firstStart.texts = state.previewTexts();
        QCOMPARE(WorkspaceStore(filePath()).load().workspace, firstStart);
    }
};

// The Q_OBJECT class is defined in a source file and not in a header, so its moc output is
// included at the end, after the class.
GLYPHORA_TEST_MAIN(TestWorkspacePersistence)
#include "tst_workspace_persistence.moc"
