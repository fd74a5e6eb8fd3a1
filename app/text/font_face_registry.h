#pragma once

#include "text_style.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class FontFace;
struct FT_LibraryRec_;

// The open font faces of the cards and of the fallback fonts for characters a card's file lacks. Only the
// faces used most recently stay open (a face costs its file's tables and outlines, hundreds of kilobytes for
// a large one); a face dropped is opened again from its file when next asked for. UI thread only.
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

    // A colour emoji face that has the character, for emoji presentation: the fonts fontconfig names for
    // the emoji family first, then any colour face covering it. Null face when none is installed.
    Choice emojiFor(char32_t character);

    // Coordinates, one for each axis of a variable file, choose its instance; empty is the default one.
    std::shared_ptr<FontFace> face(const QString& filePath, int faceIndex,
                                   const QList<double>& coordinates = {});
    // Closes every face, the fallbacks too, and forgets which characters had none.
    void clear();

    // How many faces stay open, each instance of a variable file counting as one, at least one. Those used
    // least recently are closed first; the fallbacks are never closed.
    void setMaxOpenFaces(qsizetype count);
    qsizetype maxOpenFaces() const { return m_maxOpenFaces; }
    qsizetype openFaces() const { return m_faces.size(); }
    // The same by the faces' memory (FreeType's for them and the tables HarfBuzz read), fallbacks included,
    // at least the face used last.
    void setMaxOpenFaceBytes(qsizetype bytes);
    qsizetype maxOpenFaceBytes() const { return m_maxOpenFaceBytes; }
    qsizetype openFaceBytes() const;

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
    struct Entry {
        // Null for a file that could not be opened, so it is not tried again on every frame.
        std::shared_ptr<FontFace> face;
        quint64 lastUse = 0;
    };
    static bool needsEmbolden(int faceWeight, int weight);
    void closeLeastRecentlyUsed();
    // The instance of the default face for the weight and size, or the face itself with emboldening.
    Choice instanceFor(const std::shared_ptr<FontFace>& face, int weight, double pixelSize);

    struct FreeTypeMemory;
    std::unique_ptr<FreeTypeMemory> m_memory;
    FT_LibraryRec_* m_library = nullptr;
    QHash<FaceKey, Entry> m_faces;
    quint64 m_uses = 0;
    qsizetype m_maxOpenFaces;
    qsizetype m_maxOpenFaceBytes;
    // Fallback faces found so far, asked first before the system's font matching.
    QList<std::shared_ptr<FontFace>> m_fallbacks;
    QHash<char32_t, bool> m_unmatched;
    QList<std::shared_ptr<FontFace>> m_emojiFaces;
    QHash<char32_t, bool> m_unmatchedEmoji;
};
