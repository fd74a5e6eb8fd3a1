#pragma once

#include "models/preview_text_config.h"

#include <QRgb>
#include <QWidget>

#include <limits>
#include <optional>

class ColorPickerButton;
class FontSizeField;
class QLabel;
class QPushButton;
class QToolButton;
class TypographySettings;
class ValueSlider;
class WordingField;

// Which of a text's two colours an action is for.
enum class TextColorRole { fill, outline };

// The editor of one sample text in the settings panel: wording, size, weight, centring, fill colour,
// outline and, in a collapsed section, typography. Each control reports its new value without the text's
// index; the panel adds it.
class TextSettingsItem final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        // 0-based; the heading shows it 1-based.
        int index = 0;
        PreviewTextConfig config;
        bool canDelete = false;
        bool hasBackgroundImage = false;
        // The longest wording the field takes, in UTF-16 units: what the cards draw.
        qsizetype maxWordingLength = std::numeric_limits<qsizetype>::max();
        // The width in pixels the size is a share of: the background image's own width when one is set
        // (what an export at that size gets), else the card's. Zero hides the typed size.
        double referenceWidth = 0.0;
        // The low end of the text's contrast over the image; nothing hides the line.
        std::optional<double> contrast;

        bool operator==(const Values&) const = default;
    };

    explicit TextSettingsItem(const Values& values, QWidget* parent = nullptr);
    ~TextSettingsItem() override;

    // Updates the controls in place. The field takes the config's wording only when it shows other
    // wording, so the echo of the user's own typing keeps its focus, cursor and undo history.
    void setValues(const Values& values);
    int index() const { return m_values->index; }

    // Size ratio 0.02 to 0.5 in steps of 0.01; weight 100 to 900 in steps of 100; outline 0 to 5 in
    // steps of 0.1. Exposed so the workspace and tests share one definition of the sliders' steps.
    static int fontSizeStep(double ratio);
    static double fontSizeRatio(int step);
    static int fontWeightStep(int weight);
    static int fontWeight(int step);
    static int outlineWidthStep(double width);
    static double outlineWidth(int step);
    // "2.5": one decimal, halves away from zero.
    static QString outlineWidthText(double width);
    // "4.5:1": one decimal, rounded down, so a figure shown as 3.0:1 is never below 3:1.
    static QString contrastText(double ratio);

signals:
    void textChanged(const QString& text);
    void fontSizeRatioChanged(double ratio);
    void fontWeightChanged(int weight);
    void fontColorChanged(QRgb color);
    void outlineWidthChanged(double width);
    void outlineColorChanged(QRgb color);
    void typographyChanged(const TextTypography& typography);
    void centerRequested();
    // The eyedropper of the text's fill or outline colour was pressed.
    void eyedropperRequested(TextColorRole role);
    void deleteRequested();

private:
    void reportWording();
    void fitFieldHeight();
    void showCut();

    std::optional<Values> m_values;
    // The wording last reported or given; only a change from it is an edit.
    QString m_wording;

    QLabel* m_heading;
    WordingField* m_field;
    // Shown while the field holds a wording cut to the limit.
    QLabel* m_cutNotice;
    QToolButton* m_deleteButton;
    FontSizeField* m_fontSizeField;
    ValueSlider* m_fontSizeSlider;
    QLabel* m_fontWeightValue;
    ValueSlider* m_fontWeightSlider;
    QWidget* m_centerRow;
    ColorPickerButton* m_fontColorButton;
    QLabel* m_outlineWidthValue;
    ValueSlider* m_outlineWidthSlider;
    ColorPickerButton* m_outlineColorButton;
    TypographySettings* m_typography;
    // The text's contrast over the image, and the warning when it is low.
    QLabel* m_contrast;
};
