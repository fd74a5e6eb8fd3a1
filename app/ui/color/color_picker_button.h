#pragma once

#include "color_notation.h"

#include <QPointer>
#include <QRgb>
#include <QWidget>

class ColorNotationBox;
class ColorPickerPopup;
class ColorSwatchButton;
class QComboBox;

// A labelled colour control: a round swatch that opens the pop-up picker on press, a drop-down of
// notations and a box with the colour in that notation, which copies it on a click.
// The colour comes from the owner; the chosen notation is the button's own and starts at RGB.
class ColorPickerButton final : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerButton(const QString& caption, QWidget* parent = nullptr);
    ~ColorPickerButton() override;

    void setColor(QRgb color);
    // Whether the picker's eyedropper may be used: only while there is a background image.
    void setEyedropperEnabled(bool enabled);
    QRgb color() const { return m_color; }

    ColorFormat format() const { return m_format; }
    // "#AARRGGBB" of the current colour.
    QString hexText() const { return m_hexText; }
    // The colour in the chosen notation, as the box shows it.
    QString notationText() const;

    // Opens the picker under the whole block, starting at the current colour.
    void openPicker();
    // The open pop-up, if any.
    ColorPickerPopup* picker() const;

    // Puts the notation on the clipboard without spaces and confirms it for two seconds.
    void copyNotation();
    bool isCopyConfirmationShown() const;

signals:
    // A colour chosen in the picker; reported for every change, also while dragging.
    void colorChanged(QRgb color);
    // The picker's eyedropper was pressed; the pop-up has closed so the user can click a card's picture.
    void eyedropperRequested();

private:
    void showNotation();

    QString m_caption;
    QRgb m_color = 0xFF000000;
    ColorFormat m_format = ColorFormat::rgb;
    QString m_hexText;
    bool m_eyedropperEnabled = false;

    ColorSwatchButton* m_swatch;
    QComboBox* m_formatBox;
    ColorNotationBox* m_notationBox;
    QPointer<ColorPickerPopup> m_popup;
};
