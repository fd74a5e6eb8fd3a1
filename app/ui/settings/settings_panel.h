#pragma once

#include "models/card_size.h"
#include "models/preview_text_config.h"
#include "models/view_size.h"
#include "text_settings_item.h"

#include <QList>
#include <QRgb>
#include <QWidget>

#include <limits>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class ElidedLabel;
class QScrollArea;
class QVBoxLayout;

// The panel in which the user sets the background image, the card size and the sample texts. It shows
// the values it is given and reports every action through a signal; the workspace changes its state and
// hands the new values back through setValues.
class SettingsPanel final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        QList<PreviewTextConfig> texts;
        bool hasBackgroundImage = false;
        CardSize cardSize = CardSize::small;
        bool includeFontCollections = false;
        // The longest wording a text's field takes, in UTF-16 units: what the cards draw.
        qsizetype maxWordingLength = std::numeric_limits<qsizetype>::max();
        // The width in pixels the texts' sizes are shares of: the background image's own width when one is
        // set, else the card's. The editors show each size in these pixels.
        double referenceWidth = 0.0;
        // The size the cards' pictures are seen at.
        ViewSize viewSize = ViewSize::fit;
        // Whether each text's editor shows its contrast over the image, and the figures, by text (nothing
        // for a text not measured).
        bool checksContrast = false;
        QList<std::optional<double>> contrasts;
        bool textsScaleWithCard = false;
        // The picked background image's file; empty for the default image or none.
        QString backgroundImagePath;

        bool operator==(const Values&) const = default;
    };

    explicit SettingsPanel(QWidget* parent = nullptr);
    ~SettingsPanel() override;

    // Updates what changed and nothing else: editors stay in place (when one text is gone and the others
    // are as they were, the others keep their editors), so the one being typed in keeps its focus and
    // cursor, and a slider being dragged is left alone.
    void setValues(const Values& values);
    const Values& values() const { return m_values; }

    // The narrowest the panel can be with every control whole. The scroll area around its column does
    // not pass the column's minimum on, so the panel's own minimum size does not say it.
    int narrowestWidth() const;

signals:
    void closeRequested();
    void selectImageRequested();
    void deleteImageRequested();
    void cardSizeChanged(CardSize size);
    void resetTextsRequested();
    void addTextRequested();
    // Asks for the first start's settings back; the workspace confirms first.
    void restoreDefaultsRequested();
    // The user switched whether the faces of installed collections are listed.
    void includeFontCollectionsChanged(bool include);
    void viewSizeChanged(ViewSize size);
    void checksContrastChanged(bool on);
    // The user switched whether a text's size follows the card's own width.
    void textsScaleWithCardChanged(bool scale);

    // Per text; index is the text's 0-based place in the values last given.
    void deleteTextRequested(int index);
    void textChanged(int index, const QString& text);
    void fontSizeRatioChanged(int index, double ratio);
    void fontWeightChanged(int index, int weight);
    void fontColorChanged(int index, QRgb color);
    void outlineWidthChanged(int index, double width);
    void outlineColorChanged(int index, QRgb color);
    void typographyChanged(int index, const TextTypography& typography);
    void centerRequested(int index);
    // The user wants to take this text's fill or outline colour from a point of the background image.
    void eyedropperRequested(int index, TextColorRole role);

private:
    QWidget* buildImageSection();
    QWidget* buildSizeSection();
    QWidget* buildTextSection();
    TextSettingsItem* createItem(int index);
    void updateTexts(const QList<PreviewTextConfig>& shownTexts);
    void retireItem(TextSettingsItem* item);
    void arrangeItems();

    Values m_values;
    bool m_hasValues = false;

    QAbstractButton* m_deleteImageButton = nullptr;
    ElidedLabel* m_imageName = nullptr;
    QButtonGroup* m_cardSizes = nullptr;
    QVBoxLayout* m_itemsLayout = nullptr;
    QList<TextSettingsItem*> m_items;
    QList<QWidget*> m_dividers;
    QWidget* m_addBox = nullptr;
    QCheckBox* m_collections = nullptr;
    QComboBox* m_viewSizes = nullptr;
    QCheckBox* m_contrastCheck = nullptr;
    QCheckBox* m_textsScale = nullptr;
    QScrollArea* m_scroll = nullptr;
};
