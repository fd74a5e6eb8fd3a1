/*
 * Judges fontconfig patterns as candidates for interface text, from the pattern's own properties
 * where those suffice and from the font file where they do not. isPlainText joins the other
 * checks: writesLatin and distance read only the pattern, and drawsLetters, which opens the file,
 * comes last. No state is kept between calls, and the strings, language sets and character sets
 * got from a pattern stay the pattern's own, so they are not freed here.
 */
#include "interface_face_rules.h"

#include "text/font_file_stream.h"
#include "text/free_type_library.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

bool InterfaceFaceRules::writesLatin(FcPattern* pattern)
{
    // A pattern that says nothing of FC_SYMBOL passes this test, while one without languages or a
    // character set is refused below.
    FcBool symbol = FcFalse;
    if (FcPatternGetBool(pattern, FC_SYMBOL, 0, &symbol) == FcResultMatch && symbol)
        return false;
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) != FcResultMatch ||
        FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("en")) == FcLangDifferentLang)
        return false;
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &characters) != FcResultMatch)
        return false;
    for (char32_t letter = U'A'; letter <= U'Z'; ++letter) {
        if (!FcCharSetHasChar(characters, letter) || !FcCharSetHasChar(characters, letter + 0x20))
            return false;
    }
    return true;
}

bool InterfaceFaceRules::drawsLetters(const QString& file, int index)
{
    FT_Face opened = nullptr;
    FT_Library library = threadFreeTypeLibrary();
    if (!library || FontFileStream::openFace(library, file, index, &opened) != 0)
        return false;
    const FreeTypeFacePtr face(opened);
    if (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0)
        return false;
    // With all 52 letters named, 39 must have a letter's name (39 * 4 = 156 = 52 * 3); 38 give 152
    // and fail.
    int letters = 0;
    int named = 0;
    for (char32_t letter = U'A'; letter <= U'z'; ++letter) {
        if (letter > U'Z' && letter < U'a')
            continue;
        const FT_UInt glyph = FT_Get_Char_Index(face.get(), letter);
        if (glyph == 0)
            return false;
        char name[64] = {};
        // A glyph without a readable name enters neither count, so a face that names none is
        // accepted.
        if (!FT_HAS_GLYPH_NAMES(face.get()) || FT_Get_Glyph_Name(face.get(), glyph, name, sizeof name) != 0)
            continue;
        ++named;
        const QByteArray glyphName(name);
        const QByteArray plain(1, char(letter));
        // For 'A' the code is "0041", so "A", "A.alt", "A_B", "uni0041" and "u0041" all count as
        // letters.
        const QByteArray code = QByteArray::number(uint(letter), 16).toUpper().rightJustified(4, '0');
        if (glyphName == plain || glyphName.startsWith(plain + '.') || glyphName.startsWith(plain + '_') ||
            glyphName == "uni" + code || glyphName == "u" + code)
            ++letters;
    }
    // A few oddly named letters are a font's own business; a face whose letters mostly are not is not text.
    return named == 0 || letters * 4 >= named * 3;
}

// An empty list is satisfied by any pattern that has a character set.
bool InterfaceFaceRules::writesAll(FcPattern* pattern, const QList<char32_t>& wanted)
{
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &characters) != FcResultMatch)
        return false;
    return std::all_of(wanted.begin(), wanted.end(),
                       [characters](char32_t c) { return FcCharSetHasChar(characters, c); });
}

InterfaceFaceRules::Distance InterfaceFaceRules::distance(FcPattern* pattern, double weight)
{
    // Each value is preset because a failed get leaves it untouched: a pattern without a spacing
    // counts as proportional. Arrays compare element by element, so weight decides only between
    // faces equal in the four before it.
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    double width = FC_WIDTH_NORMAL;
    FcPatternGetDouble(pattern, FC_WIDTH, 0, &width);
    FcBool variable = FcFalse;
    FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable);
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    // A variable face's weight is a range, which reads as no number: the farthest.
    double own = 1000;
    FcPatternGetDouble(pattern, FC_WEIGHT, 0, &own);
    // Named instances have indices above 0xFFFF.
    return {double(spacing != FC_PROPORTIONAL), double(slant != FC_SLANT_ROMAN),
            std::abs(width - FC_WIDTH_NORMAL), double(variable || index > 0xFFFF), std::abs(own - weight)};
}

bool InterfaceFaceRules::isPlainText(FcPattern* pattern)
{
    const Distance d = distance(pattern, FC_WEIGHT_REGULAR);
    // Regular is 80 and medium 100 in fontconfig, so weights from 60 to 100 pass. d[3] is not
    // tested: a named instance can pass, but a weight given as a range reads as 1000 and fails.
    if (!writesLatin(pattern) || d[0] != 0 || d[1] != 0 || d[2] != 0 ||
        d[4] > FC_WEIGHT_MEDIUM - FC_WEIGHT_REGULAR)
        return false;
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    return FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch &&
           drawsLetters(QFile::decodeName(reinterpret_cast<const char*>(file)), index);
}
