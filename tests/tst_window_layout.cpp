/*
 * Builds the real preview page on fake fonts and a fake documents folder, brings it to a given
 * size and state, and measures the widgets it then shows. One helper makes the page and returns it
 * once loading, the panel's animation and pending layouts are over, since geometry read earlier
 * would be that of a passing state. The tests check how narrow the page can get, that wide sizes
 * keep their arrangement, and that controls are neither cut nor overlapping. Rectangles are
 * compared in the page's coordinates, reduced to what the widgets' ancestors let through.
 */
#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "l10n/app_localizations.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/filter/folding_row_layout.h"
#include "ui/filter/font_filter_bar.h"
#include "ui/grid/font_grid_view.h"
#include "ui/pages/font_preview_page.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {
bool isControl(const QWidget* widget)
{
    // Has to come first: a scroll bar is a QAbstractSlider too and would be accepted below.
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

// The part of the window a widget can show itself in: its ancestors' rectangles, one inside the other.
QRect shownArea(const QWidget* widget, const QWidget* window)
{
    // The result is in the window's coordinates and does not take in the widget's own rectangle,
    // so a caller can tell a cut widget by comparing the two. For a widget in a viewport that
    // covers y 100 to 400 of a window 480 high, the area is those 300 pixels. It is empty when two
    // ancestors do not meet.
    QRect area = window->rect();
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        area &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    return area;
}

bool insideAScrollArea(const QWidget* widget, const QWidget* window)
{
    // The walk ends before the window, so a window that is a scroll area itself would not count.
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(parent))
            return true;
    }
    return false;
}

// A control inside another (the clear button of a field, the field of a spin box) is a part of it.
bool related(const QWidget* a, const QWidget* b)
{
    return a->isAncestorOf(b) || b->isAncestorOf(a);
}

QString describe(const QWidget* widget)
{
    // Names a widget in failure messages: a button with the object name "save" and the text "Save"
    // becomes: QPushButton save "Save". The accessible name steps in when there is neither an
    // object name nor a text.
    QString name = widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    if (name.isEmpty())
        name = widget->accessibleName();
    return QStringLiteral("%1 %2").arg(QLatin1String(widget->metaObject()->className()), name);
}
} // namespace

// The window at the sizes of common screens: every control it shows lies whole inside it, none lies over
// another, and no button's text is cut.
class TestWindowLayout final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The favourites are built on the folder, and the page is given the favourites and the fonts.
    // Members are destroyed in reverse order, so the page has to stay the last of them.
    std::unique_ptr<FakeDocumentsFolder> m_folder;
    std::unique_ptr<FavoritesManager> m_favorites;
    FakeFontSource m_fonts;
    std::unique_ptr<FontPreviewPage> m_page;

    // Gives a settled page with twelve families, the first "selected" of them ticked, so the
    // number must not exceed 12. The page belongs to the fixture, and the reference holds until
    // cleanup() or the next call.
    FontPreviewPage& makePage(QSize size, bool panelOpen, int selected)
    {
        m_page = TestPage::show(m_fonts, m_favorites.get());
        QStringList families;
        for (int i = 0; i < 12; ++i)
            families.append(QStringLiteral("Family %1").arg(i));
        m_fonts.finishLast(families);
        FontPreviewPageState& state = m_page->state();
        // On failure QTRY_VERIFY leaves its function with a plain return, which a function
        // returning a reference cannot contain. The lambda takes that return; the failure is
        // recorded and the code after it still runs.
        [&] { QTRY_VERIFY(!state.isLoading()); }();
        for (int i = 0; i < selected; ++i)
            state.setSelected(families.at(i), true);
        // There is just a toggle, so it may be used only when the panel is not yet as wanted.
        if (state.isSettingsPanelOpen() != panelOpen)
            state.toggleSettingsPanel();
        m_page->resize(size);
        // While the panel slides its width changes from frame to frame, and measurements would
        // depend on timing.
        [&] { QTRY_COMPARE(m_page->settingsPanelAnimation()->state(), QAbstractAnimation::Stopped); }();
        // Layouts are redone through posted events. Sending them here makes the geometry final
        // without going back to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return *m_page;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<FakeDocumentsFolder>(m_dir.path());
        m_favorites = std::make_unique<FavoritesManager>(m_folder.get());
    }
    void cleanup()
    {
        // Runs after each data row. The page goes before init() replaces the favourites and the
        // folder it was given; the font source lives on, so its recorded requests are emptied for
        // the next row.
        m_page.reset();
        m_fonts.requests.clear();
    }

    void minimumWidthFitsASmallScreen_data()
    {
        QTest::addColumn<QSize>("start");
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("wording");
        // W is among the widest letters, so 200 of them would push the page far beyond 640 pixels
        // if the text took part in its minimum width.
        const QString longWording(200, QLatin1Char('W'));
        const QSize small(800, 600);
        QTest::newRow("panel open, cards ticked") << small << true << 2 << QString();
        QTest::newRow("panel closed, cards ticked") << small << false << 2 << QString();
        QTest::newRow("a long text typed") << small << true << 2 << longWording;
        QTest::newRow("a long text, panel closed") << small << false << 0 << longWording;
        // A window manager may halve a wide window in one step.
        QTest::newRow("from a wide window, panel open") << QSize(1920, 1080) << true << 2 << QString();
    }

    void minimumWidthFitsASmallScreen()
    {
        QFETCH(QSize, start);
        QFETCH(bool, panelOpen);
        QFETCH(int, selected);
        QFETCH(QString, wording);
        FontPreviewPage& page = makePage(start, panelOpen, selected);
        if (!wording.isEmpty())
            page.state().changeText(0, {.text = wording});
        // The text was changed after makePage() had settled the layout, so the new requests have
        // to be handled before the hint is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int minimum = page.minimumSizeHint().width();
        QVERIFY2(minimum <= 640, qPrintable(QString::number(minimum)));
        // The window goes down to it: a window manager may give it that much and no more.
        page.resize(640, 480);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // A window with a layout is not made smaller than the layout's minimum, so a width of
        // exactly 640 shows that nothing holds it wider.
        QCOMPARE(page.width(), 640);
    }

    // At the window's designed size and wider nothing moves: the filter bar keeps to one row with cards
    // ticked (two more buttons) and the settings panel to its share of the width.
    void wideWindowKeepsItsLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("selected");
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
            for (const int selected : {0, 2})
                QTest::addRow("%dx%d, %d selected", size.width(), size.height(), selected)
                    << size << selected;
        }
    }

    void wideWindowKeepsItsLayout()
    {
        QFETCH(QSize, size);
        QFETCH(int, selected);
        FontPreviewPage& page = makePage(size, true, selected);
        // Makes sure that the page really got the size from which the panel's share is worked out.
        QCOMPARE(page.size(), size);
        const auto* bar = dynamic_cast<const FoldingRowLayout*>(page.filterBar()->layout());
        QVERIFY(bar);
        QCOMPARE(bar->rowCount(), 1);
        const auto* panel = page.findChild<QWidget*>(QStringLiteral("sidePlace"));
        QVERIFY(panel);
        // Three tenths of the width, without a fraction: 384 pixels of 1280 and 576 of 1920.
        QCOMPARE(panel->width(), int(size.width() * 0.3));
    }

    void everyControlWholeAndApart_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<int>("selected");
        const QList<QSize> sizes{QSize(640, 480), QSize(800, 600), QSize(1024, 768), QSize(1280, 720),
                                 QSize(1920, 1080)};
        // Two languages, five sizes, the panel open or closed and no or two cards ticked make 40
        // rows. The language matters because the wording decides how wide the buttons need to be.
        for (const QLocale::Language language : {QLocale::English, QLocale::Japanese}) {
            for (const QSize size : sizes) {
                for (const bool open : {true, false}) {
                    for (const int selected : {0, 2}) {
                        QTest::addRow("%s, %dx%d, panel %s, %d selected",
                                      language == QLocale::English ? "en" : "ja", size.width(), size.height(),
                                      open ? "open" : "closed", selected)
                            << language << size << open << selected;
                    }
                }
            }
        }
    }

    void everyControlWholeAndApart()
    {
        QFETCH(QLocale::Language, language);
        // The controls take their wording when they are made.
        AppLocalizations::install(language);
        // A failed check returns from the test early; the guard puts English back then too, so
        // later rows and tests do not inherit Japanese.
        const auto english = qScopeGuard([] { AppLocalizations::install(QLocale::English); });
        QFETCH(QSize, size);
        QFETCH(bool, panelOpen);
        QFETCH(int, selected);
        FontPreviewPage& page = makePage(size, panelOpen, selected);
        // If the page's minimum were larger than the asked size, the page would be larger too, and
        // the checks below would measure another case than the row names.
        QCOMPARE(page.size(), size);

        QList<QWidget*> shown;
        for (QWidget* widget : page.findChildren<QWidget*>()) {
            // isVisibleTo() asks whether the widget is hidden anywhere between itself and the
            // page. Popups and dialogs are windows of their own and do not take part in the page's
            // layout.
            if (!isControl(widget) || !widget->isVisibleTo(&page) || widget->isWindow())
                continue;
            const QRect rect(widget->mapTo(&page, QPoint(0, 0)), widget->size());
            const QRect area = shownArea(widget, &page);
            if (!rect.intersects(area))
                continue; // scrolled away
            if (insideAScrollArea(widget, &page)) {
                // A scrolled column may cut a control at its top or bottom, never at its sides.
                QVERIFY2(rect.left() >= area.left() && rect.right() <= area.right(),
                         qPrintable(describe(widget) + QStringLiteral(" is cut at a side")));
            } else {
                QVERIFY2(area.contains(rect), qPrintable(describe(widget) + QStringLiteral(" is cut")));
            }
            // The size hint is the width the button wants for its text, icon and margins; less
            // than that cuts the text. Buttons without a text are left out.
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
                button && !button->text().isEmpty())
                QVERIFY2(button->sizeHint().width() <= button->width(),
                         qPrintable(describe(widget) + QStringLiteral(" is too narrow for its text: %1 < %2")
                                                           .arg(button->width())
                                                           .arg(button->sizeHint().width())));
            shown.append(widget);
        }
        // With no controls found, the loop over pairs would pass without comparing anything.
        QVERIFY(!shown.isEmpty());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Starting behind i compares each pair once: 20 controls give 190 pairs.
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                if (related(shown[i], shown[j]))
                    continue;
                const QRect a(shown[i]->mapTo(&page, QPoint(0, 0)), shown[i]->size());
                const QRect b(shown[j]->mapTo(&page, QPoint(0, 0)), shown[j]->size());
                // Only what both really show counts. A control at y 380 to 420 in a scroll area
                // that ends at 400 shares 20 pixels with a button that starts at 400, but those
                // are clipped away, so nothing overlaps on screen.
                const QRect overlap = a & b & shownArea(shown[i], &page) & shownArea(shown[j], &page);
                QVERIFY2(overlap.isEmpty(),
                         qPrintable(describe(shown[i]) + QStringLiteral(" lies over ") + describe(shown[j])));
            }
        }
    }
};

GLYPHORA_TEST_MAIN(TestWindowLayout)
#include "tst_window_layout.moc"
