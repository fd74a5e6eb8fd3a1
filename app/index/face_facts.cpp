/*
 * Opens a font file with FreeType and turns its faces into flat records of facts. read() fills in
 * the file's own fields first and then opens the face: a failure leaves a text in `error` and ends
 * there, while a success goes on to readOpen(), which gathers names, style, axes, features,
 * scripts, languages and colour tables. Some of those findings also go into `declared`, which the
 * category is read from. readFile() repeats this over a collection, and Sharing afterwards lets
 * finished records hold common copies of equal values.
 */
#include "face_facts.h"

#include "face_category.h"
#include "face_languages.h"
#include "text/font_details.h"
#include "text/font_file_stream.h"
#include "text/free_type_library.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <array>

namespace {

// A collection claiming more faces than this is read for its first ones only: no real one comes near.
constexpr int maxFaces = 1024;
// Characters of a script a face must have for it to count as writing that script.
constexpr int scriptLetters = 10;

QString tagText(FT_ULong tag)
{
    return FontDetails::tagText(tag);
}

QList<FaceFacts::Axis> readAxes(FT_Face face)
{
    QList<FaceFacts::Axis> axes;
    FT_MM_Var* variations = nullptr;
    // The checks run in this order so that nothing is left to free on the early return: FreeType
    // allocates the description only when FT_Get_MM_Var succeeds.
    if (!FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &variations) != 0 || !variations)
        return axes;
    for (FT_UInt i = 0; i < variations->num_axis; ++i) {
        const FT_Var_Axis& axis = variations->axis[i];
        // Axis values are 16.16 fixed point: 26214400 / 65536.0 gives a weight of 400.
        axes.append({tagText(axis.tag), axis.minimum / 65536.0, axis.def / 65536.0, axis.maximum / 65536.0});
    }
    FT_Done_MM_Var(threadFreeTypeLibrary(), variations);
    return axes;
}

// Monospaced faces whose post table does not say so still give every Latin letter one advance.
bool equalLatinAdvances(FT_Face face)
{
    // No advance seen yet. Real ones are above 0, so -1 cannot be mistaken for one.
    FT_Fixed first = -1;
    for (const char32_t character : {U'i', U'l', U'm', U'w', U'M', U'W', U'0', U'.'}) {
        const FT_UInt glyph = FT_Get_Char_Index(face, character);
        FT_Fixed advance = 0;
        // Advances are asked for in font units, so no pixel size has to be set on the face first.
        // A missing character also means false: a face without these letters cannot be shown to be
        // monospaced this way.
        if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0 || advance <= 0)
            return false;
        if (first >= 0 && advance != first)
            return false;
        first = advance;
    }
    return true;
}

struct ScriptCounts {
    QStringList scripts;
    int latinLetters = 0;
    int otherScriptLetters = 0;
};

// Walks the whole character map once. `otherScriptLetters` is the count of the largest single
// script besides Latin, not a sum: 70 Greek and 120 Cyrillic characters give 120. It ignores the
// threshold that `scripts` applies, so 9 Greek letters still count there although Greek is not
// listed.
ScriptCounts countScripts(FT_Face face)
{
    ScriptCounts counts;
    QHash<hb_script_t, int> perScript;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    FT_UInt glyph = 0;
    // FreeType reports the end of the map through a glyph index of 0, not through the character
    // code.
    for (FT_ULong character = FT_Get_First_Char(face, &glyph); glyph != 0;
         character = FT_Get_Next_Char(face, character, &glyph)) {
        if ((character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z'))
            ++counts.latinLetters;
        const hb_script_t script = hb_unicode_script(unicode, hb_codepoint_t(character));
        // Digits, punctuation and combining marks are used by many scripts and say nothing about
        // which one a face writes.
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN)
            ++perScript[script];
    }
    for (auto it = perScript.cbegin(); it != perScript.cend(); ++it) {
        if (it.key() != HB_SCRIPT_LATIN)
            counts.otherScriptLetters = std::max(counts.otherScriptLetters, it.value());
        if (it.value() >= scriptLetters)
            counts.scripts.append(tagText(hb_script_to_iso15924_tag(it.key())));
    }
    // A QHash has no stable order; without sorting, two reads of one face could give records that
    // compare unequal.
    counts.scripts.sort();
    return counts;
}

bool onlySymbolEncoded(FT_Face face)
{
    // std::all_of is true for an empty range, so a face without character maps would otherwise
    // pass as a symbol font.
    if (face->num_charmaps == 0)
        return false;
    return std::all_of(face->charmaps, face->charmaps + face->num_charmaps,
                       [](FT_CharMap map) { return map->encoding == FT_ENCODING_MS_SYMBOL; });
}

FaceFacts readOpen(FT_Face face, FaceFacts facts)
{
    const QHash<unsigned, QString> names = FontDetails::readNames(face, false);
    // Looks up the typographic name, then the legacy one, then the name FreeType itself found,
    // which may be null.
    const auto name = [&](unsigned id, unsigned fallback, const char* own) {
        return names.value(id, names.value(fallback, own ? QString::fromUtf8(own) : QString()));
    };
    facts.family = name(16, 1, face->family_name);
    facts.style = name(17, 2, face->style_name);
    facts.version = names.value(5);
    facts.vendor = names.value(8);
    facts.designer = names.value(9);
    facts.licence = FontLicence::recognise(names.value(13), names.value(14));

    FaceCategory::Declared declared;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF, so a non-null pointer alone is not
    // enough.
    const bool hasOs2 = os2 && os2->version != 0xFFFF;
    facts.weight = hasOs2 ? os2->usWeightClass : (face->style_flags & FT_STYLE_FLAG_BOLD ? 700 : 400);
    facts.width = hasOs2 ? os2->usWidthClass : 5;
    // Bit 9 of fsSelection: oblique.
    facts.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) || (hasOs2 && (os2->fsSelection & 0x200));
    if (hasOs2) {
        declared.familyClass = os2->sFamilyClass;
        std::copy(os2->panose, os2->panose + 10, declared.panose);
        if (facts.vendor.isEmpty()) {
            // The vendor ID is four bytes without a terminator, hence the explicit length; shorter
            // IDs are padded, so "ABC " becomes "ABC".
            facts.vendor = QString::fromLatin1(reinterpret_cast<const char*>(os2->achVendID), 4).trimmed();
            facts.vendor.remove(QChar(0));
        }
    }
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    // The cheap flags come first; the advances are measured only when neither of them says fixed
    // pitch.
    facts.monospace =
        FT_IS_FIXED_WIDTH(face) || (post && post->isFixedPitch != 0) || equalLatinAdvances(face);
    facts.axes = readAxes(face);
    facts.features = FontDetails::readFeatures(face);

    const ScriptCounts scripts = countScripts(face);
    facts.scripts = scripts.scripts;
    facts.languages = FaceLanguages::read(face);
    // A table tag is always four characters, so "SVG " needs its space for the lookup and loses it
    // in the record.
    for (const char* table : {"COLR", "CPAL", "SVG ", "sbix", "CBDT"}) {
        if (FontDetails::hasTable(face, FT_MAKE_TAG(table[0], table[1], table[2], table[3])))
            facts.colour.append(QString::fromLatin1(table).trimmed());
    }
    declared.monospace = facts.monospace;
    declared.latinLetters = scripts.latinLetters;
    declared.otherScriptLetters = scripts.otherScriptLetters;
    declared.symbolEncoded = onlySymbolEncoded(face);
    facts.category = FaceCategory::read(face, declared);
    // Comes last because it sets a pixel size on the face and loads glyphs into its slot, which
    // the reads above should not see.
    facts.likeness = FaceLikeness::describe(face);
    return facts;
}

FaceFacts fileFacts(const QString& filePath, int faceIndex)
{
    FaceFacts facts;
    facts.file = filePath;
    facts.faceIndex = faceIndex;
    const QFileInfo info(filePath);
    facts.fileSize = info.size();
    facts.modified = info.lastModified().toMSecsSinceEpoch();
    return facts;
}

// Opens one face, or says why it cannot be.
FreeTypeFacePtr open(const QString& filePath, int faceIndex, QString* error)
{
    const QFileInfo info(filePath);
    // Opening a named pipe or a device for reading would wait for a writer for ever.
    if (!info.isFile() || !info.isReadable()) {
        *error = info.exists() ? QStringLiteral("not a readable file") : QStringLiteral("no such file");
        return nullptr;
    }
    FT_Library library = threadFreeTypeLibrary();
    FT_Face face = nullptr;
    if (!library) {
        *error = QStringLiteral("FreeType could not start");
        return nullptr;
    }
    if (const int code = FontFileStream::openFace(library, filePath, faceIndex, &face); code != 0) {
        // FreeType returns null here when it was built without its error strings, so the number is
        // reported instead.
        const char* text = FT_Error_String(code);
        *error =
            text ? QString::fromLatin1(text) : QStringLiteral("not a font (FreeType error %1)").arg(code);
        return nullptr;
    }
    return FreeTypeFacePtr(face);
}

} // namespace

FaceFacts FaceFacts::read(const QString& filePath, int faceIndex)
{
    FaceFacts facts = fileFacts(filePath, faceIndex);
    const FreeTypeFacePtr face = open(filePath, faceIndex, &facts.error);
    if (!face)
        return facts;
    // Bounds what readFile() loops over: a file claiming 5000 faces is recorded as holding 1024.
    facts.faceCount = int(std::clamp<FT_Long>(face->num_faces, 1, maxFaces));
    return readOpen(face.get(), std::move(facts));
}

QList<FaceFacts> FaceFacts::readFile(const QString& filePath)
{
    QList<FaceFacts> faces{read(filePath, 0)};
    // When face 0 does not open, its record stands for the whole file and no other index is tried.
    if (!faces.first().isReadable())
        return faces;
    const int count = faces.first().faceCount;
    for (int index = 1; index < count; ++index) {
        FaceFacts facts = read(filePath, index);
        // A face that failed to open still has the default count of 1; all records of a file must
        // agree.
        facts.faceCount = count;
        faces.append(std::move(facts));
    }
    return faces;
}

// insert() returns the element already in the set when an equal one is there, and assigning it
// back makes the record refer to that element's data through Qt's implicit sharing.
// FontFacetTable::setRow() profits too, as it recognises repeated lists by their data pointer.
void FaceFacts::Sharing::share(FaceFacts& facts)
{
    for (QString* text : {&facts.family, &facts.style, &facts.licence.kind, &facts.licence.text,
                          &facts.licence.url, &facts.designer, &facts.vendor, &facts.version, &facts.error}) {
        if (!text->isEmpty())
            *text = *m_texts.insert(*text);
    }
    for (QStringList* list : {&facts.features, &facts.scripts, &facts.languages, &facts.colour}) {
        if (!list->isEmpty())
            *list = *m_lists.insert(*list);
    }
    if (!facts.likeness.images.isEmpty())
        facts.likeness.images = *m_images.insert(facts.likeness.images);
}
