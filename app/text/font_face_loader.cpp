#include "font_face_loader.h"

#include "free_type_face_info.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThreadPool>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <memory>
#include <mutex>

#ifdef GLYPHORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// FreeType objects must not be shared between threads, so every loading thread keeps its own library.
FT_Library threadLibrary()
{
    thread_local std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library = [] {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0)
            raw = nullptr;
        return std::unique_ptr<FT_LibraryRec_, LibraryDeleter>(raw);
    }();
    return library.get();
}

QString freeTypeError(FT_Error error)
{
    switch (error) {
    case FT_Err_Unknown_File_Format:
        return QStringLiteral("not a font file");
    case FT_Err_Invalid_File_Format:
    case FT_Err_Invalid_Table:
    case FT_Err_Table_Missing:
        return QStringLiteral("broken font file");
    case FT_Err_Cannot_Open_Resource:
        return QStringLiteral("cannot open the file");
    case FT_Err_Invalid_Argument:
        return QStringLiteral("no such face in the file");
    case FT_Err_Out_Of_Memory:
        return QStringLiteral("out of memory");
    default:
        if (const char* text = FT_Error_String(error))
            return QString::fromLatin1(text).toLower();
        return QStringLiteral("broken font file (FreeType error %1)").arg(error);
    }
}

#ifdef GLYPHORA_HAVE_FONTCONFIG
struct InstalledFace {
    QString filePath;
    int faceIndex;
    int weight;
    int width;
    bool italic;
};

// Every installed face by lower-cased family name. fontconfig's cache already holds all of it, so one
// pass at the first load is cheaper than a query per file.
const QHash<QString, QList<InstalledFace>>& installedFamilies()
{
    static QHash<QString, QList<InstalledFace>> families;
    static std::once_flag once;
    std::call_once(once, [] {
        // The configuration's own font sets, read in place: a listing would copy and de-duplicate every
        // pattern first, which costs more than all the rest at many thousands of fonts. The reference keeps
        // the sets alive should the configuration be replaced meanwhile.
        FcConfig* config = FcConfigReference(nullptr);
        if (!config)
            return;
        for (const FcSetName which : {FcSetSystem, FcSetApplication}) {
            const FcFontSet* set = FcConfigGetFonts(config, which);
            if (!set)
                continue;
            for (int i = 0; i < set->nfont; ++i) {
                FcPattern* font = set->fonts[i];
                FcChar8* file = nullptr;
                FcBool outline = FcFalse;
                if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
                    (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline))
                    continue;
                int index = 0, slant = FC_SLANT_ROMAN;
                double weight = FC_WEIGHT_REGULAR, width = FC_WIDTH_NORMAL;
                FcPatternGetInteger(font, FC_INDEX, 0, &index);
                FcPatternGetDouble(font, FC_WEIGHT, 0, &weight);
                FcPatternGetDouble(font, FC_WIDTH, 0, &width);
                FcPatternGetInteger(font, FC_SLANT, 0, &slant);
                // Variable-font instances share their file; only the default instance is drawn.
                if (index >> 16)
                    continue;
                const InstalledFace face{QFile::decodeName(reinterpret_cast<const char*>(file)), index,
                                         int(FcWeightToOpenTypeDouble(weight)), qRound(width),
                                         slant != FC_SLANT_ROMAN};
                FcChar8* family = nullptr;
                for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n)
                    families[QString::fromUtf8(reinterpret_cast<const char*>(family)).toLower()].append(face);
            }
        }
        FcConfigDestroy(config);
    });
    return families;
}
#endif

QList<TextStyle::Face> otherWeights(const TextStyle& style, int width)
{
    QList<TextStyle::Face> faces;
#ifdef GLYPHORA_HAVE_FONTCONFIG
    const QString self = QFileInfo(style.filePath).canonicalFilePath();
    QList<int> weights{style.weight};
    for (const InstalledFace& face : installedFamilies().value(style.declaredFamily.toLower())) {
        // One file per weight; the card's own file already stands for its weight.
        if (face.italic != style.italic || qAbs(face.width - width) > 5 || weights.contains(face.weight))
            continue;
        if (face.faceIndex == style.faceIndex && QFileInfo(face.filePath).canonicalFilePath() == self)
            continue;
        weights.append(face.weight);
        faces.append({face.filePath, face.faceIndex, face.weight});
    }
#else
    Q_UNUSED(style)
    Q_UNUSED(width)
#endif
    return faces;
}

} // namespace

void FontFaceLoader::prepareInstalledFaces()
{
#ifdef GLYPHORA_HAVE_FONTCONFIG
    static std::atomic_flag started = ATOMIC_FLAG_INIT;
    if (!started.test_and_set())
        QThreadPool::globalInstance()->start([] { installedFamilies(); });
#endif
}

FontFaceLoader::Result FontFaceLoader::load(const QString& filePath, int faceIndex)
{
    const QFileInfo info(filePath);
    if (!info.exists())
        return {std::nullopt, QStringLiteral("file not found")};
    if (!info.isFile() || !info.isReadable())
        return {std::nullopt, QStringLiteral("cannot read the file")};
    if (info.size() == 0)
        return {std::nullopt, QStringLiteral("empty file")};
    FT_Library library = threadLibrary();
    if (!library)
        return {std::nullopt, QStringLiteral("font engine unavailable")};

    FT_Face rawFace = nullptr;
    // FreeType maps the file and reads the tables it is asked for, never the whole file.
    if (const FT_Error error =
            FT_New_Face(library, QFile::encodeName(filePath).constData(), faceIndex, &rawFace))
        return {std::nullopt, freeTypeError(error)};
    const std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
    if (!FT_IS_SCALABLE(face.get()) || face->num_glyphs <= 0 || face->units_per_EM == 0)
        return {std::nullopt, QStringLiteral("no scalable outlines")};
    // A truncated file often keeps intact name tables; one real glyph shows whether the outlines are there.
    FT_UInt probe = FT_Get_Char_Index(face.get(), 'A');
    if (probe == 0)
        probe = FT_Get_Char_Index(face.get(), 0x3042);
    if (const FT_Error error = FT_Load_Glyph(face.get(), probe, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP))
        return {std::nullopt, freeTypeError(error)};

    const FreeTypeFaceInfo declared = FreeTypeFaceInfo::read(face.get());
    TextStyle style;
    style.filePath = filePath;
    style.faceIndex = faceIndex;
    style.declaredFamily = declared.family;
    style.declaredStyle = declared.style;
    style.italic = declared.italic;
    style.weight = declared.weight;
    style.otherWeights = otherWeights(style, declared.width);
    return {std::move(style), {}};
}
