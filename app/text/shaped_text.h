#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "typesetting.h"

#include <memory>

class FontFace;
class FontFaceRegistry;
struct TextStyle;

// A sample text laid out for one face, size and box: shaped runs broken into lines at the box width,
// each line aligned within the block, lines past the box height left out. Vertical text is broken into
// columns at the box height, set from the right, and columns past the box width are left out.
class ShapedText final {
public:
    struct Glyph {
        FontFace* face;
        unsigned id;
        bool embolden;
        // Pen position on the baseline, in logical pixels from the block's top-left corner.
        QPointF origin;
        // Turned a quarter clockwise about its origin: a horizontal run inside vertical text.
        bool sideways = false;
    };

    struct Request {
        QString text;
        double pixelSize = 0;
        int weight = 400;
        // Lines wrap at the width; what lies below the height is cut off.
        QSizeF maxSize;
        // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight; in vertical text, top, middle or bottom.
        Qt::Alignment alignment = Qt::AlignHCenter;
        Typesetting typesetting;
        // The instance of a variable file, one value per axis; empty follows the weight and pixel size.
        QList<double> coordinates;
    };

    // How much of one paragraph is laid out at most: a card shows a screenful of text at best. Counted in
    // characters that leave ink, as white space and joiners take little or no room, and bounded in all
    // characters too, so a paragraph of nothing but spaces is not shaped to its end.
    static constexpr qsizetype maxInkedCharacters = 16384;
    static constexpr qsizetype maxCharacters = 8 * maxInkedCharacters;

    static ShapedText shape(FontFaceRegistry& registry, const TextStyle& style, const Request& request);
    // The length of the text's start that holds this many characters that leave ink, and no more than
    // limit characters in all; the whole text when it holds fewer. It never ends inside a surrogate pair.
    static qsizetype inkedLength(const QString& text, qsizetype inked, qsizetype limit);

    // False when the style's file cannot be opened: nothing to draw and no size.
    bool isValid() const { return !m_faces.isEmpty(); }
    // The laid-out block, already cut to the maximum height.
    QSizeF size() const { return m_size; }
    bool isCut() const { return m_cut; }
    double pixelSize() const { return m_pixelSize; }
    const QList<Glyph>& glyphs() const { return m_glyphs; }

private:
    QSizeF m_size;
    bool m_cut = false;
    double m_pixelSize = 0;
    QList<Glyph> m_glyphs;
    // Keeps every face the glyphs point at alive.
    QList<std::shared_ptr<FontFace>> m_faces;
};
