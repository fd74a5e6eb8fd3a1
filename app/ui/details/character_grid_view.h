#pragma once

#include "text/character_map.h"
#include "text/text_style.h"

#include <QAbstractScrollArea>

#include <memory>

class OutlinedText;

// Every character a font maps, in code point order, in a scrolling grid of cells: the glyph drawn from the
// font's own file and its code point under it. Only the cells of the visible rows are painted, and each
// glyph is drawn once and kept, so tens of thousands of characters scroll as smoothly as a few.
class CharacterGridView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int cellWidth = 64;
    static constexpr int cellHeight = 76;
    static constexpr int glyphSize = 36;

    explicit CharacterGridView(QWidget* parent = nullptr);
    ~CharacterGridView() override;

    void setValues(const TextStyle& style, const CharacterMap& characters);
    const CharacterMap& characters() const { return m_characters; }

    int columns() const;
    // The cell of the character at index of the map, in viewport coordinates.
    QRect cellRect(qsizetype index) const;
    // The index of the character under the viewport point, -1 when none.
    qsizetype indexAt(QPoint point) const;
    // The first and one past the last index of the characters in visible rows.
    std::pair<qsizetype, qsizetype> visibleRange() const;
    void scrollToIndex(qsizetype index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void relayout();

    TextStyle m_style;
    CharacterMap m_characters;
    std::unique_ptr<OutlinedText> m_glyphs;
};
