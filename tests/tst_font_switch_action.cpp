#include "core/disabled_fonts.h"
#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/actions/card_menu.h"
#include "ui/actions/font_switch_action.h"
#include "ui/grid/font_list_model.h"
#include "ui/grid/font_preview_card.h"

#include <QCheckBox>
#include <QMenu>
#include <QSignalSpy>

// "Disable" and "Enable" in a card's menu: installed cards switched off for the other programs, the ticked
// ones together, still listed and marked; an opened card has neither entry.
class TestFontSwitchAction : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_documents;
    QTemporaryDir m_fonts;

    QString file(const QString& name) const { return m_fonts.filePath(name + ".ttf"); }

    // The entry the menu of the card offers, by its object name; null when it has none.
    static QAction* entry(FontPreviewPage& page, const QString& family, const QString& name)
    {
        page.cardMenu()->popup(family, QPoint(10, 10));
        QMenu* menu = page.cardMenu()->openMenu();
        QAction* found = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name)
                found = action;
        }
        menu->close();
        return found;
    }
    static QSet<QString> marked(const FontListModel& model)
    {
        QSet<QString> families;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row), FontListModel::DisabledRole).toBool())
                families.insert(model.family(row));
        }
        return families;
    }

private slots:
    // Each case starts with every font on.
    void init() { QFile::remove(DisabledFonts::defaultPath()); }

    void switchOffAndOnFromTheMenu()
    {
        if (!FontSwitchAction::isAvailable())
            QSKIP("fonts are switched off through fontconfig only");
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(
            fonts, &favorites,
            {{"Alpha", file("Alpha")}, {"Beta", file("Beta & <Co>")}, {"Gamma", file("Gamma")}});
        FontPreviewPageState& state = page->state();
        QTRY_COMPARE(page->fontList()->rowCount(), 3);
        QSignalSpy messages(page->switchAction(), &FontSwitchAction::message);

        // The ticked cards go together; the one not ticked stays on.
        state.setSelected("Beta", true);
        state.setSelected("Gamma", true);
        QVERIFY(!entry(*page, "Beta", "enableFont"));
        entry(*page, "Beta", "disableFont")->trigger();
        const DisabledFonts written;
        QCOMPARE(written.files(), (QSet<QString>{file("Beta & <Co>"), file("Gamma")}));
        QCOMPARE(marked(*page->fontList()), (QSet<QString>{"Beta", "Gamma"}));
        QVERIFY(page->fontList()->isDisabled(page->fontList()->rowOf("Gamma")));
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().at(0).toString().contains("Beta, Gamma"));
        QVERIFY(entry(*page, "Alpha", "disableFont"));

        // Another window (or the command line) switched Alpha off: its menu reads that and offers Enable.
        QCOMPARE(DisabledFonts().disable({file("Alpha")}), QString());
        QVERIFY(entry(*page, "Alpha", "enableFont"));
        QCOMPARE(marked(*page->fontList()), (QSet<QString>{"Alpha", "Beta", "Gamma"}));

        state.setSelected("Beta", false);
        entry(*page, "Beta", "enableFont")->trigger();
        QCOMPARE(written.files(), (QSet<QString>{file("Alpha"), file("Gamma")}));
        QCOMPARE(marked(*page->fontList()), (QSet<QString>{"Alpha", "Gamma"}));
        // Every card is still listed.
        QCOMPARE(page->fontList()->rowCount(), 3);
    }

    // The "Disabled" switch of the filter bar lists the cards switched off, with the other filters, and
    // follows the fonts as they are switched.
    void disabledFilter()
    {
        if (!FontSwitchAction::isAvailable())
            QSKIP("fonts are switched off through fontconfig only");
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(
            fonts, &favorites, {{"Alpha", file("Alpha")}, {"Beta", file("Beta")}, {"Gamma", file("Gamma")}});
        FontPreviewPageState& state = page->state();
        QTRY_COMPARE(page->fontList()->rowCount(), 3);
        // Nothing to list while every font is on.
        auto* filter = page->findChild<QCheckBox*>("disabledSwitch");
        QVERIFY(filter && !filter->isVisibleTo(page.get()));
        page->switchAction()->disable({"Beta", "Gamma"});
        QVERIFY(filter->isVisibleTo(page.get()) && !filter->isChecked());
        filter->click();
        QVERIFY(filter->isChecked());
        QCOMPARE(state.displayedFonts(), (QStringList{"Beta", "Gamma"}));
        state.setSearchText("Gam");
        QCOMPARE(state.displayedFonts(), QStringList{"Gamma"});
        page->switchAction()->enable({"Gamma"});
        QCOMPARE(state.displayedFonts(), QStringList());
        state.setSearchText({});
        QCOMPARE(state.displayedFonts(), QStringList{"Beta"});
        QCOMPARE(page->fontList()->families(), QStringList{"Beta"});
        filter->click();
        QCOMPARE(state.displayedFonts(), (QStringList{"Alpha", "Beta", "Gamma"}));
        page->switchAction()->enable({"Beta"});
        QVERIFY(!filter->isVisibleTo(page.get()));
    }

    // The fontconfig folder cannot be made: a message in the bar, nothing marked.
    void failureIsTold()
    {
        if (!FontSwitchAction::isAvailable())
            QSKIP("fonts are switched off through fontconfig only");
        const QString fontconfig = QDir::home().filePath(".config/fontconfig");
        QDir().mkpath(QDir::home().filePath(".config"));
        QDir(fontconfig).removeRecursively();
        QFile blocker(fontconfig);
        QVERIFY(blocker.open(QIODevice::WriteOnly) && blocker.write("mine") == 4);
        blocker.close();
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(fonts, &favorites, {{"Alpha", file("Alpha")}});
        QTRY_COMPARE(page->fontList()->rowCount(), 1);
        QSignalSpy messages(page->switchAction(), &FontSwitchAction::message);
        entry(*page, "Alpha", "disableFont")->trigger();
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().at(0).toString().startsWith("Could not change which fonts are disabled"));
        QVERIFY(marked(*page->fontList()).isEmpty());
        QVERIFY(QFileInfo(fontconfig).isFile());
        QVERIFY(QFile::remove(fontconfig));
    }

    // An opened font is not the system's to switch off.
    void openedCardHasNoEntry()
    {
        if (!FontSwitchAction::isAvailable())
            QSKIP("fonts are switched off through fontconfig only");
        const QString dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!QFileInfo::exists(dejaVu))
            QSKIP("fonts-dejavu-core is not installed");
        QVERIFY(QFile::copy(dejaVu, m_fonts.filePath("Opened.ttf")));
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(fonts, &favorites, {{"Alpha", file("Alpha")}});
        page->state().openFonts({m_fonts.filePath("Opened.ttf")});
        QTRY_VERIFY(page->state().isOpened("Opened"));
        QVERIFY(!entry(*page, "Opened", "disableFont"));
        QVERIFY(!entry(*page, "Opened", "enableFont"));
        QVERIFY(page->switchAction()->targets("Opened") == QStringList{"Opened"});
        QVERIFY(!page->switchAction()->canSwitch("Opened"));
    }

    // The card of a switched-off file is dimmed and says so in its header, where an opened one says it is
    // not installed.
    void cardSaysItIsDisabled()
    {
        FontPreviewCard::Props props;
        props.fontFamily = "Alpha";
        props.textStyle = TextStyle();
        props.isDisabled = true;
        const FontPreviewCard card(props);
        QCOMPARE(card.labelText(), QStringLiteral("disabled"));
        const QRect cell(0, 0, 400, 300);
        QVERIFY(card.notInstalledRect(cell).width() > 0);
        QVERIFY(card.nameRect(cell).right() < card.notInstalledRect(cell).left());
        props.isDisabled = false;
        QVERIFY(FontPreviewCard(props).labelText().isEmpty());
        QCOMPARE(FontPreviewCard(props).notInstalledRect(cell).width(), 0);
    }
};

GLYPHORA_TEST_MAIN(TestFontSwitchAction)
#include "tst_font_switch_action.moc"
