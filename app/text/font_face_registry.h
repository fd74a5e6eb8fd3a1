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

    // The style's own file, always: a card shows its file's glyphs whatever the weight. Bold is synthesised
    // when a weight of 600 or above is asked of a lighter file; nothing is ever thinned. Null face when the
    // file cannot be opened.
    Choice faceFor(const TextStyle& style, int weight);
    // A face that has the character, for one the style's own face lacks; null when none is installed.
    Choice fallbackFor(char32_t character, int weight);

    std::shared_ptr<FontFace> face(const QString& filePath, int faceIndex);
    // Closes every face, the fallbacks too, and forgets which characters had none.
    void clear();

private:
    struct FaceKey {
        QString filePath;
        int faceIndex;
        bool operator==(const FaceKey&) const = default;
        friend size_t qHash(const FaceKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.filePath, key.faceIndex);
        }
    };
    static bool needsEmbolden(int faceWeight, int weight);

    FT_LibraryRec_* m_library = nullptr;
    QHash<FaceKey, std::shared_ptr<FontFace>> m_faces;
    QList<FaceKey> m_faceOrder;
    // Fallback faces found so far, asked first before the system's font matching.
    QList<std::shared_ptr<FontFace>> m_fallbacks;
    QHash<char32_t, bool> m_unmatched;
};
