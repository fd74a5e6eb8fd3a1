#pragma once

#include "text/text_style.h"

#include <QList>
#include <QString>

struct FaceFacts;

// Which of a typographic family's files a family card draws each sample text from. By default a text takes
// the file whose weight and slant are nearest its own, so a text of weight 900 shows the family's Black
// file, never a thickened Regular; a variable file reaches every weight of its axis and, through an italic
// or slant axis, the italic. A style chosen from the card's menu makes the card show that style: every
// sample text carries a weight of its own (and none a slant), so the chosen style is drawn on every text
// at its own weight rather than each text's. Any thread; no state.
class FamilyStyles final {
public:
    // What one text is drawn with: the file, and where on a variable file's axes when its slant is reached
    // through an axis (empty: the text engine follows the weight and the size).
    struct TextFace {
        TextStyle style;
        QList<double> coordinates;
        // The weight the text is drawn at in place of its own (a chosen style's); 0 keeps the text's.
        int weight = 0;
        bool operator==(const TextFace&) const = default;
    };

    // One style as a family card's menu and details list it.
    struct Style {
        QString name;
        int weight = 400;
        int width = 5;
        bool italic = false;
        QString filePath;
        int faceIndex = 0;
        bool operator==(const Style&) const = default;
    };

    // Of these faces, the one whose weight and slant are nearest; null for none. A file of the asked slant
    // wins over one that reaches it through an axis at the same weight.
    static const FaceFacts* nearest(const QList<const FaceFacts*>& faces, int weight, bool italic);
    static TextFace textFace(const QList<const FaceFacts*>& faces, int weight, bool italic);
    // The face of each text by its weight, given in the texts' order; chosen: the style name picked from
    // the card's menu, empty (or unknown) for none: every text upright at its own weight.
    static QList<TextFace> textFaces(const QList<const FaceFacts*>& faces, const QString& chosen,
                                     const QList<int>& weights);
    // The face of that style name; null when the family has none.
    static const FaceFacts* styleNamed(const QList<const FaceFacts*>& faces, const QString& name);
    // The faces as a menu and the details list them: by width, weight, then upright before italic.
    static QList<Style> listed(const QList<const FaceFacts*>& faces);
    // What the text engine draws a face with.
    static TextStyle textStyle(const FaceFacts& face);
};
