#include "font_face_registry.h"

#include "font_configuration.h"
#include "font_face.h"

#include <QFile>

#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#ifdef GLYPHORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {
// Two screens of the smallest cards on a large screen, a few instances each, so scrolling back costs nothing.
constexpr qsizetype defaultMaxOpenFaces = 256;
// The faces' own memory, FreeType's and their tables', whichever is reached first.
constexpr qsizetype defaultMaxOpenFaceBytes = 64 << 20;

// Before each block FreeType is given, its size: FreeType frees a block without saying how large it was.
// Sixteen bytes keep the block aligned for anything.
constexpr size_t headerBytes = 16;
} // namespace

// FreeType's memory for this registry's faces, counted: what a face costs beyond its tables (character
// maps, the offsets of a CFF font's glyphs) is only known to FreeType.
struct FontFaceRegistry::FreeTypeMemory {
    FT_MemoryRec_ record{};
    qsizetype bytes = 0;

    static void* allocate(FT_Memory memory, long size)
    {
        auto* block = static_cast<unsigned char*>(std::malloc(headerBytes + size_t(size)));
        if (!block)
            return nullptr;
        *reinterpret_cast<size_t*>(block) = size_t(size);
        static_cast<FreeTypeMemory*>(memory->user)->bytes += size;
        return block + headerBytes;
    }
    static void free(FT_Memory memory, void* pointer)
    {
        if (!pointer)
            return;
        unsigned char* block = static_cast<unsigned char*>(pointer) - headerBytes;
        static_cast<FreeTypeMemory*>(memory->user)->bytes -= qsizetype(*reinterpret_cast<size_t*>(block));
        std::free(block);
    }
    static void* reallocate(FT_Memory memory, long, long size, void* pointer)
    {
        if (!pointer)
            return allocate(memory, size);
        unsigned char* block = static_cast<unsigned char*>(pointer) - headerBytes;
        const auto before = qsizetype(*reinterpret_cast<size_t*>(block));
        auto* moved = static_cast<unsigned char*>(std::realloc(block, headerBytes + size_t(size)));
        if (!moved)
            return nullptr;
        *reinterpret_cast<size_t*>(moved) = size_t(size);
        static_cast<FreeTypeMemory*>(memory->user)->bytes += size - before;
        return moved + headerBytes;
    }
};

FontFaceRegistry::FontFaceRegistry()
    : m_memory(std::make_unique<FreeTypeMemory>()), m_maxOpenFaces(defaultMaxOpenFaces),
      m_maxOpenFaceBytes(defaultMaxOpenFaceBytes)
{
    m_memory->record.user = m_memory.get();
    m_memory->record.alloc = &FreeTypeMemory::allocate;
    m_memory->record.free = &FreeTypeMemory::free;
    m_memory->record.realloc = &FreeTypeMemory::reallocate;
    // What FT_Init_FreeType does, with this registry's memory.
    if (FT_New_Library(&m_memory->record, &m_library) != 0) {
        m_library = nullptr;
        return;
    }
    FT_Add_Default_Modules(m_library);
    FT_Set_Default_Properties(m_library);
}

FontFaceRegistry::~FontFaceRegistry()
{
    m_faces.clear();
    m_fallbacks.clear();
    m_emojiFaces.clear();
    // Not FT_Done_FreeType, which would hand the memory record itself to its free function.
    if (m_library)
        FT_Done_Library(m_library);
}

std::shared_ptr<FontFace> FontFaceRegistry::face(const QString& filePath, int faceIndex,
                                                 const QList<double>& coordinates)
{
    const FaceKey key{filePath, faceIndex, coordinates};
    if (auto it = m_faces.find(key); it != m_faces.end()) {
        it->lastUse = ++m_uses;
        return it->face;
    }
    std::shared_ptr<FontFace> face = FontFace::open(m_library, filePath, faceIndex, coordinates);
    m_faces.insert(key, {face, ++m_uses});
    // The new entry has the highest stamp, so it goes only when the other entries are all
    // fallbacks. Even then the local pointer keeps the face alive for the caller.
    closeLeastRecentlyUsed();
    return face;
}

void FontFaceRegistry::clear()
{
    m_faces.clear();
    m_fallbacks.clear();
    m_unmatched.clear();
    m_emojiFaces.clear();
    m_unmatchedEmoji.clear();
}

void FontFaceRegistry::setMaxOpenFaces(qsizetype count)
{
    m_maxOpenFaces = qMax<qsizetype>(1, count);
    closeLeastRecentlyUsed();
}

void FontFaceRegistry::setMaxOpenFaceBytes(qsizetype bytes)
{
    m_maxOpenFaceBytes = qMax<qsizetype>(0, bytes);
    closeLeastRecentlyUsed();
}

qsizetype FontFaceRegistry::openFaceBytes() const
{
    qsizetype bytes = m_memory->bytes;
    for (const Entry& entry : m_faces) {
        if (entry.face)
            bytes += entry.face->tableBytes();
    }
    return bytes;
}

void FontFaceRegistry::closeLeastRecentlyUsed()
{
    // The face used last stays open whatever it weighs: it is being drawn.
    while (m_faces.size() > m_maxOpenFaces || (m_faces.size() > 1 && openFaceBytes() > m_maxOpenFaceBytes)) {
        auto oldest = m_faces.end();
        for (auto it = m_faces.begin(); it != m_faces.end(); ++it) {
            // A fallback stays open through m_fallbacks anyway; dropping it here would open a second copy.
            const bool fallback =
                it->face && (m_fallbacks.contains(it->face) || m_emojiFaces.contains(it->face));
            if (!fallback && it->lastUse != m_uses &&
                (oldest == m_faces.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        if (oldest == m_faces.end())
            return;
        m_faces.erase(oldest);
    }
}

bool FontFaceRegistry::needsEmbolden(int faceWeight, int weight)
{
    // A 400 face asked for 700 is emboldened; asked for 500, or a 600 face asked for 700, it is
    // not.
    return weight >= 600 && faceWeight < 600;
}

FontFaceRegistry::Choice FontFaceRegistry::instanceFor(const std::shared_ptr<FontFace>& face, int weight,
                                                       double pixelSize)
{
    if (face->axes().isEmpty())
        return {face, needsEmbolden(face->weight(), weight)};
    const bool throughAxis = face->hasWeightAxis();
    const QList<double> coordinates = face->coordinatesFor(weight, pixelSize);
    // When the wanted coordinates are the face's own, it is reused, since asking by explicit
    // coordinates would open the same instance under a second key.
    std::shared_ptr<FontFace> instance = coordinates == face->coordinates()
                                             ? face
                                             : this->face(face->filePath(), face->faceIndex(), coordinates);
    if (!instance)
        instance = face;
    // A file whose axes do not include weight still gets synthetic bold: at 400, asked for 700, it
    // is emboldened.
    return {instance, !throughAxis && needsEmbolden(face->weight(), weight)};
}

FontFaceRegistry::Choice FontFaceRegistry::faceFor(const TextStyle& style, int weight, double pixelSize)
{
    std::shared_ptr<FontFace> own = face(style.filePath, style.faceIndex);
    if (!own)
        return {};
    return instanceFor(own, weight, pixelSize);
}

FontFaceRegistry::Choice FontFaceRegistry::fallbackFor(char32_t character, int weight, double pixelSize)
{
    for (const std::shared_ptr<FontFace>& fallback : std::as_const(m_fallbacks)) {
        if (fallback->hasCharacter(character))
            return instanceFor(fallback, weight, pixelSize);
    }
    if (m_unmatched.contains(character))
        return {};
#ifdef GLYPHORA_HAVE_FONTCONFIG
    // Any installed font may fill in, not only those of the interface (the current configuration). While
    // the installed fonts are still being indexed (an empty cache), the interface's fonts fill in meanwhile
    // and a character they lack is looked up again later.
    FcConfig* installed = FontConfiguration::installedIfReady();
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(400));
    FcConfigSubstitute(installed, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(installed, pattern, &result);
    FontConfiguration::releaseInstalledPages();
    std::shared_ptr<FontFace> found;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        FcCharSet* matchCharacters = nullptr;
        // The best match need not cover the character when no installed font does.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &matchCharacters) == FcResultMatch &&
            FcCharSetHasChar(matchCharacters, character)) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            found = face(QFile::decodeName(reinterpret_cast<const char*>(file)), index & 0xFFFF);
        }
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(characters);
    FcPatternDestroy(pattern);
    if (found && found->hasCharacter(character)) {
        m_fallbacks.append(found);
        return instanceFor(found, weight, pixelSize);
    }
    if (!installed)
        return {};
#endif
    m_unmatched.insert(character, true);
    return {};
}

FontFaceRegistry::Choice FontFaceRegistry::emojiFor(char32_t character)
{
    for (const std::shared_ptr<FontFace>& emoji : std::as_const(m_emojiFaces)) {
        if (emoji->hasCharacter(character))
            return {emoji, false};
    }
    if (m_unmatchedEmoji.contains(character))
        return {};
#ifdef GLYPHORA_HAVE_FONTCONFIG
    FcConfig* installed = FontConfiguration::installedIfReady();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("emoji"));
    FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcCharSetDestroy(characters);
    FcConfigSubstitute(installed, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The sort puts the emoji family's own fonts first; past them, the first colour face that has the
    // character.
    FcFontSet* sorted = FcFontSort(installed, pattern, FcFalse, nullptr, &result);
    FontConfiguration::releaseInstalledPages();
    std::shared_ptr<FontFace> found;
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
        FcPattern* candidate = sorted->fonts[i];
        FcBool color = FcFalse;
        FcChar8* file = nullptr;
        FcCharSet* covered = nullptr;
        if (FcPatternGetBool(candidate, FC_COLOR, 0, &color) != FcResultMatch || !color ||
            FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet(candidate, FC_CHARSET, 0, &covered) != FcResultMatch ||
            !FcCharSetHasChar(covered, character))
            continue;
        int index = 0;
        FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
        std::shared_ptr<FontFace> opened =
            face(QFile::decodeName(reinterpret_cast<const char*>(file)), index & 0xFFFF);
        if (opened && opened->hasColor() && opened->hasCharacter(character))
            found = opened;
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    if (found) {
        m_emojiFaces.append(found);
        return {found, false};
    }
    if (!installed)
        return {};
#endif
    m_unmatchedEmoji.insert(character, true);
    return {};
}
