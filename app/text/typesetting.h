#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QList>

// How a text is set beyond its font, size and weight. The defaults set it as plain horizontal text.
struct Typesetting {
    // Added after every character, in ems; negative brings letters closer.
    double letterSpacing = 0;
    // The distance between lines (between columns in vertical text) as a multiple of the font's own.
    double lineHeight = 1;
    // OpenType features in HarfBuzz's syntax ("smcp", "liga=0"); the rest keep the shaper's defaults.
    QList<QByteArray> features;
    // Top to bottom in columns from right to left, with the font's vertical alternates and metrics.
    bool vertical = false;

    bool operator==(const Typesetting&) const = default;
    friend size_t qHash(const Typesetting& typesetting, size_t seed = 0)
    {
        return qHashMulti(seed, typesetting.letterSpacing, typesetting.lineHeight, typesetting.features,
                          typesetting.vertical);
    }
};
