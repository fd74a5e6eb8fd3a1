#pragma once

#include "text_style.h"

#include <QString>

#include <optional>

// Opens a font file far enough to know what it declares (name tables and one glyph, never the whole
// file) and prepares the style its card is drawn with. Safe to call from any thread at once.
class FontFaceLoader final {
public:
    struct Result {
        std::optional<TextStyle> style;
        // Why the file cannot be drawn from; empty when style is set.
        QString error;
    };

    static Result load(const QString& filePath, int faceIndex = 0);
};
