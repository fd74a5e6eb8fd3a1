#pragma once

#include "family_style_list.h"
#include "models/preview_text_config.h"
#include "text/font_details.h"
#include "text/text_style.h"

#include <QDialog>
#include <QImage>

class AxisSliders;
class CharacterGridView;
class QComboBox;
class QFormLayout;
class QLabel;
class QScrollArea;
class QTabWidget;
class WaterfallView;

// The details of one card's font: what the file says about itself, a waterfall of the first sample text,
// and every character the font maps. It shows the values it is given; "Show in Folder" is reported.
class FontDetailsDialog final : public QDialog {
    Q_OBJECT
public:
    struct Values {
        // The family as the card lists it.
        QString family;
        FontDetails details;
        TextStyle style;
        // The first sample text of the workspace.
        PreviewTextConfig sampleText = PreviewTextConfig::newText(QString());
        QImage background;
        // The colour palette the family's card draws with; 0 is the font's first.
        int palette = 0;
        // The listed families that look most like this one, nearest first; none hides the strip.
        QStringList similar;
        // A card standing for its whole typographic family: the family's styles; none hides the list.
        FamilyStyleList::Values familyStyles;
    };

    explicit FontDetailsDialog(QWidget* parent = nullptr);

    void setValues(Values values);
    const Values& values() const { return m_values; }

    // The text shown for a field of the information page, by its label's key ("family", "licence", ...).
    QString fieldText(const QString& key) const;
    QTabWidget* tabs() const { return m_tabs; }
    WaterfallView* waterfall() const { return m_waterfall; }
    CharacterGridView* characterGrid() const { return m_characters; }
    // Null for a font without variable axes.
    AxisSliders* axisSliders() const { return m_axisSliders; }
    // Null for a font with fewer than two colour palettes.
    QComboBox* paletteChoice() const { return m_palettes; }
    // The strip of the similar families' names, each a link.
    QLabel* similarStrip() const { return m_similar; }
    // Null for a card of one style.
    FamilyStyleList* familyStyles() const { return m_familyStyles; }

    // What a field of the details shows: "—" for nothing.
    static QString valueOrDash(const QString& value);
    // "TrueType, variable, face 2 of 4".
    static QString formatText(const FontDetails& details);

signals:
    void showInFolderRequested(const QString& filePath);
    // The user moved the axes to these coordinates, one per axis; empty when they went back to the
    // sample text's weight.
    void coordinatesChanged(const QList<double>& coordinates);
    // The user chose another of the font's colour palettes for the family's card.
    void paletteChanged(int palette);
    // A name in the strip of similar families was clicked.
    void similarChosen(const QString& family);
    // A style of the family was clicked: the card is to show it.
    void familyStyleChosen(const QString& style);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillInformation();
    void fitInformation();
    void showCoordinates(const QList<double>& coordinates);
    void fillSimilar();

    Values m_values;
    QTabWidget* m_tabs;
    QScrollArea* m_informationScroll = nullptr;
    QWidget* m_information;
    QFormLayout* m_form = nullptr;
    WaterfallView* m_waterfall;
    CharacterGridView* m_characters;
    AxisSliders* m_axisSliders = nullptr;
    QComboBox* m_palettes = nullptr;
    FamilyStyleList* m_familyStyles = nullptr;
    QWidget* m_similarRow;
    QLabel* m_similar;
    // Where the waterfall and the characters are drawn on the axes; empty at the sample text's weight.
    QList<double> m_shownCoordinates;
};
