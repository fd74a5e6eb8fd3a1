#pragma once

#include "text/text_style.h"

#include <QList>
#include <QString>

struct FaceFacts;

// Which of a typographic family's files a family card draws each sample text from. A text takes the file
// whose weight and slant are nearest its own, so a text of weight 900 shows the family's Black file, never
// a thickened Regular; a variable file reaches every weight of its axis and, through an italic or slant
// axis, the italic. The style chosen from the card's menu stands for the texts' own choices where they
// have none: texts are upright, so its slant goes to every text, and a text at the regular weight every
// text starts with takes its weight too. Any thread; no state.
class FamilyStyles final {
public:
    // What one text is drawn with: the file, and where on a variable file's axes when its slant is reached
    // through an axis (empty: the text engine follows the weight and the size).
    struct TextFace {
        TextStyle style;
        QList<double> coordinates;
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

    // The weight a sample text has until it is given another: such a text takes the chosen style's.
    static constexpr int regularWeight = 400;

    // Of these faces, the one whose weight and slant are nearest; null for none. A file of the asked slant
    // wins over one that reaches it through an axis at the same weight.
    static const FaceFacts* nearest(const QList<const FaceFacts*>& faces, int weight, bool italic);
    static TextFace textFace(const QList<const FaceFacts*>& faces, int weight, bool italic);
    // The face of each text by its weight, given in the texts' order; chosen: the style name picked from
    // the card's menu, empty for none (every text upright at its own weight).
    static QList<TextFace> textFaces(const QList<const FaceFacts*>& faces, const QString& chosen,
                                     const QList<int>& weights);
    // The face of that style name; null when the family has none.
    static const FaceFacts* styleNamed(const QList<const FaceFacts*>& faces, const QString& name);
    // The faces as a menu and the details list them: by width, weight, then upright before italic.
    static QList<Style> listed(const QList<const FaceFacts*>& faces);
    // What the text engine draws a face with.
    static TextStyle textStyle(const FaceFacts& face);
};
