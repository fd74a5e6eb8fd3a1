#pragma once

#include "models/card_size.h"
#include "models/preview_text_config.h"

#include <QList>
#include <QPointer>
#include <QRgb>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QTextDocument;
class QVBoxLayout;
class TextSettingsItem;

// The panel in which the user sets the background image, the card size and the sample texts. It shows
// the values it is given and reports every action through a signal; the workspace changes its state and
// hands the new values back through setValues.
class SettingsPanel final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        QList<PreviewTextConfig> texts;
        // One per text, in the same order, owned by the workspace: each editor's field shows and edits its
        // document, so wording, cursor and undo history outlive every update. A document without a
        // plain-text layout is given one.
        QList<QTextDocument*> textControllers;
        bool hasBackgroundImage = false;
        CardSize cardSize = CardSize::small;

        bool operator==(const Values&) const = default;
    };

    explicit SettingsPanel(QWidget* parent = nullptr);
    ~SettingsPanel() override;

    // Updates what changed and nothing else: editors stay in place (an editor follows its text's document
    // when texts are removed), so the one being typed in keeps its focus and cursor, and a slider being
    // dragged is left alone.
    void setValues(const Values& values);
    const Values& values() const { return m_values; }

signals:
    void closeRequested();
    void selectImageRequested();
    void deleteImageRequested();
    void cardSizeChanged(CardSize size);
    void resetTextsRequested();
    void addTextRequested();

    // Per text; index is the text's 0-based place in the values last given.
    void deleteTextRequested(int index);
    void textChanged(int index, const QString& text);
    void fontSizeRatioChanged(int index, double ratio);
    void fontWeightChanged(int index, int weight);
    void fontColorChanged(int index, QRgb color);
    void outlineWidthChanged(int index, double width);
    void outlineColorChanged(int index, QRgb color);
    void centerRequested(int index);

private:
    QWidget* buildImageSection();
    QWidget* buildSizeSection();
    QWidget* buildTextSection();
    TextSettingsItem* createItem(int index);
    void updateTexts();
    void arrangeItems();
    bool controllersAlive() const;

    Values m_values;
    bool m_hasValues = false;
    // The controllers of m_values as long as they live: a document disposed of and a new one made at the
    // same address would otherwise look like no change at all.
    QList<QPointer<QTextDocument>> m_controllerGuards;

    QAbstractButton* m_deleteImageButton = nullptr;
    QButtonGroup* m_cardSizes = nullptr;
    QVBoxLayout* m_itemsLayout = nullptr;
    QList<TextSettingsItem*> m_items;
    QList<QWidget*> m_dividers;
    QWidget* m_addBox = nullptr;
};
