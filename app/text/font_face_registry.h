#pragma once

#include "text_style.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class FontFace;
struct FT_LibraryRec_;

// The open font faces of the cards and of the fallback fonts for characters a card's file lacks.
// UI thread only.
class FontFaceRegistry final {
public:
    // The face a text is drawn from, and whether its weight is synthesised.
    struct Choice {
        std::shared_ptr<FontFace> face;
        bool embolden = false;
    };

    FontFaceRegistry();
    ~FontFaceRegistry();
    FontFaceRegistry(const FontFaceRegistry&) = delete;
    FontFaceRegistry& operator=(const FontFaceRegistry&) = delete;

    // The style's own file, always: a card shows its file's glyphs whatever the weight. A variable file
    // with a weight axis is drawn at the weight through it (and at the pixel size on an optical-size
    // axis); in any other file bold is synthesised when a weight of 600 or above is asked of a lighter
    // file, and nothing is ever thinned. Null face when the file cannot be opened.
    Choice faceFor(const TextStyle& style, int weight, double pixelSize = 0);
    // A face that has the character, for one the style's own face lacks; null when none is installed.
    Choice fallbackFor(char32_t character, int weight, double pixelSize = 0);

    // Coordinates, one for each axis of a variable file, choose its instance; empty is the default one.
    std::shared_ptr<FontFace> face(const QString& filePath, int faceIndex,
                                   const QList<double>& coordinates = {});
    // Closes every face, the fallbacks too, and forgets which characters had none.
    void clear();

private:
    struct FaceKey {
        QString filePath;
        int faceIndex;
        QList<double> coordinates;
        bool operator==(const FaceKey&) const = default;
        friend size_t qHash(const FaceKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.filePath, key.faceIndex, key.coordinates);
        }
    };
    static bool needsEmbolden(int faceWeight, int weight);
    // The instance of the default face for the weight and size, or the face itself with emboldening.
    Choice instanceFor(const std::shared_ptr<FontFace>& face, int weight, double pixelSize);

    FT_LibraryRec_* m_library = nullptr;
    QHash<FaceKey, std::shared_ptr<FontFace>> m_faces;
    QList<FaceKey> m_faceOrder;
    // Fallback faces found so far, asked first before the system's font matching.
    QList<std::shared_ptr<FontFace>> m_fallbacks;
    QHash<char32_t, bool> m_unmatched;
};
