#pragma once

#include "text/character_map.h"
#include "text/text_style.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <QList>

#include <memory>

class FontFace;
class FontFaceRegistry;

// Every character a font maps, in code point order, in a scrolling grid of cells: the glyph drawn from the
// font's own file and its code point under it. Scrolling moves the rows already drawn and paints only the
// rows that come into view; each glyph is rasterised once from its outline and kept as a small image, so
// tens of thousands of characters scroll as smoothly as a few.
class CharacterGridView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int cellWidth = 64;
    static constexpr int cellHeight = 76;
    static constexpr int glyphSize = 36;

    explicit CharacterGridView(QWidget* parent = nullptr);
    ~CharacterGridView() override;

    // Coordinates, one for each axis of a variable file, choose the instance drawn; empty draws the
    // regular weight.
    void setValues(const TextStyle& style, const CharacterMap& characters,
                   const QList<double>& coordinates = {});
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
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Glyph {
        // Premultiplied, carrying the device pixel ratio; null for a character without ink.
        QImage image;
        // Where the image's top-left corner lies from the pen position, in device pixels.
        QPoint origin;
    };

    void relayout();
    const Glyph* glyph(char32_t character, qreal devicePixelRatio);

    TextStyle m_style;
    CharacterMap m_characters;
    QList<double> m_coordinates;
    std::unique_ptr<FontFaceRegistry> m_faces;
    std::shared_ptr<FontFace> m_face;
    bool m_faceOpened = false;
    qreal m_glyphRatio = 0;
    QCache<char32_t, Glyph> m_glyphs;
};
