#pragma once

#include "core/font_change_watcher.h"
#include "workspace/font_preview_page_state.h"

#include <QEasingCurve>
#include <QPair>
#include <QWidget>

class BackgroundImageLoader;
class BusyIndicator;
class CardExporter;
class CardMenu;
class CardSizeBar;
class DragDropTarget;
class FilePickers;
class FontDetailsOpener;
class FontInstallAction;
class FontSwitchAction;
class CollectionsState;
class FontRemoveAction;
class LibraryWiring;
class FontFilterBar;
class FontGridView;
class FontListModel;
class MessageBar;
class SettingsPanel;
class QLabel;
class ImageEyedropper;
class QPropertyAnimation;
class QStackedWidget;
class QToolButton;

// The workspace: the one screen of Glyphora. It draws FontPreviewPageState and forwards the user's
// actions to it.
class FontPreviewPage final : public QWidget {
    Q_OBJECT
    // How far the settings panel has slid open, 0 to 1 at an even pace; the panel's width follows it on
    // the ease-in-out curve.
    Q_PROPERTY(double settingsPanelProgress READ settingsPanelProgress WRITE setSettingsPanelProgress)
public:
    explicit FontPreviewPage(FontPreviewPageState::Dependencies dependencies = {}, QWidget* parent = nullptr);
    ~FontPreviewPage() override;

    FontPreviewPageState& state() { return *m_state; }
    FontGridView* grid() const { return m_grid; }
    FontListModel* fontList() const { return m_fontList; }
    MessageBar* messageBar() const { return m_messageBar; }
    QToolButton* settingsTab() const { return m_settingsTab; }
    CardSizeBar* cardSizeBar() const { return m_cardSizeBar; }
    QWidget* sidePlace() const { return m_sidePlace; }
    SettingsPanel* settingsPanel() const { return m_settingsPanel; }
    FontFilterBar* filterBar() const { return m_filterBar; }
    DragDropTarget* dropTarget() const { return m_dropTarget; }
    CardMenu* cardMenu() const { return m_cardMenu; }
    // Null where fonts cannot be switched off (Windows, macOS).
    FontSwitchAction* switchAction() const { return m_switchAction; }
    CollectionsState* collections() const { return m_collections; }
    // Collections and duplicates on the page.
    LibraryWiring* library() const { return m_library; }
    FontRemoveAction* removeAction() const { return m_removeAction; }
    FontDetailsOpener* detailsOpener() const { return m_detailsOpener; }
    CardExporter* cardExporter() const { return m_cardExporter; }
    FontInstallAction* installAction() const { return m_installAction; }
    FilePickers* filePickers() const { return m_filePickers; }
    ImageEyedropper* eyedropper() const { return m_eyedropper; }
    QToolButton* openFontsButton() const { return m_openFonts; }
    QToolButton* closeOpenedFontsButton() const { return m_closeOpened; }
    BackgroundImageLoader* imageLoader() const { return m_state->imageLoader(); }
    QPropertyAnimation* settingsPanelAnimation() const { return m_panelAnimation; }

    // The font list is loaded and every card on screen has its face and its drawn sample texts.
    bool isFirstScreenReady() const;

    double settingsPanelProgress() const { return m_panelProgress; }
    void setSettingsPanelProgress(double progress);
    // The side place's share of the panel's width, 0 to 1, on the ease-in-out curve.
    double settingsPanelFactor() const;

    // Reloads the font list, as the reload button does, whenever the fonts installed in these folders
    // change (on Windows: whenever the system reports a font change).
    void reloadOnFontChanges(const QStringList& folders, int settleMs = FontChangeWatcher::defaultSettleMs);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildBody();
    void render(FontPreviewPageState::Aspects aspects);
    void updateGrid();
    void updateSizeField();
    // Hands the legibility check what the first card on screen shows, to measure on its worker.
    void measureLegibility();
    void updateFontList(FontPreviewPageState::Aspects aspects);
    void updatePanel();
    void updateDisabledFilter();
    void slidePanel();
    void updateSettingsPanel();
    void updateFilterBar();
    void placeFloatingControls();

    FontPreviewPageState* m_state;
    QPropertyAnimation* m_panelAnimation;
    FilePickers* m_filePickers;
    QEasingCurve m_panelCurve{QEasingCurve::BezierSpline};
    double m_panelProgress = 0.0;
    FontFilterBar* m_filterBar = nullptr;
    DragDropTarget* m_dropTarget = nullptr;
    QStackedWidget* m_content = nullptr;
    BusyIndicator* m_busy = nullptr;
    QLabel* m_noFonts = nullptr;
    FontGridView* m_grid = nullptr;
    FontListModel* m_fontList = nullptr;
    QWidget* m_sidePlace = nullptr;
    SettingsPanel* m_settingsPanel = nullptr;
    QToolButton* m_settingsTab = nullptr;
    CardSizeBar* m_cardSizeBar = nullptr;
    MessageBar* m_messageBar = nullptr;
    FontChangeWatcher* m_fontWatcher = nullptr;
    CardMenu* m_cardMenu = nullptr;
    FontDetailsOpener* m_detailsOpener = nullptr;
    CardExporter* m_cardExporter = nullptr;
    FontInstallAction* m_installAction = nullptr;
    FontSwitchAction* m_switchAction = nullptr;
    CollectionsState* m_collections = nullptr;
    LibraryWiring* m_library = nullptr;
    FontRemoveAction* m_removeAction = nullptr;
    QToolButton* m_openFonts = nullptr;
    QToolButton* m_closeOpened = nullptr;
    ImageEyedropper* m_eyedropper = nullptr;
    // The "More Like This" family the grid was last scrolled up for, and whether its order was known then.
    QPair<QString, bool> m_likeShown;
};
