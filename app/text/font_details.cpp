/*
 * Turns one face of a font file into a FontDetails value, with FreeType reading the names, counts
 * and variation axes and HarfBuzz the layout features. The path is checked and the face opened
 * first; everything after that borrows the same open face. Names are gathered before the axes,
 * because axis and instance names are looked up among them by name ID. A file that cannot be
 * opened gives back a partly filled value with isReadable false instead of an error. No results
 * are kept between calls.
 */
#include "font_details.h"

#include "font_file_stream.h"
#include "free_type_library.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H
#include FT_COLOR_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Name table platforms, encodings and languages (OpenType "name" table).
constexpr FT_UShort platformUnicode = 0;
constexpr FT_UShort platformMacintosh = 1;
constexpr FT_UShort platformWindows = 3;
constexpr FT_UShort windowsSymbol = 0;
constexpr FT_UShort windowsUnicodeBmp = 1;
constexpr FT_UShort windowsUnicodeFull = 10;
constexpr FT_UShort windowsEnglishUs = 0x0409;
constexpr FT_UShort windowsJapanese = 0x0411;
constexpr FT_UShort macintoshRoman = 0;
constexpr FT_UShort macintoshEnglish = 0;

// Lower is better; -1: a record that is not read.
int rank(const FT_SfntName& name, bool japanese)
{
    // These three encodings hold UTF-16BE text, which decode() relies on. Windows records in older
    // encodings such as Shift-JIS match no branch here and end at -1.
    if (name.platform_id == platformWindows &&
        (name.encoding_id == windowsUnicodeBmp || name.encoding_id == windowsUnicodeFull ||
         name.encoding_id == windowsSymbol)) {
        if (name.language_id == windowsJapanese)
            return japanese ? 0 : 3;
        // The low byte of a Windows language ID is the primary language: British English 0x0809
        // gives 0x09 just as 0x0409 does and ranks 2, while German 0x0407 ranks 4.
        if (name.language_id == windowsEnglishUs)
            return 1;
        // Other English variants before other languages.
        return (name.language_id & 0xFF) == (windowsEnglishUs & 0xFF) ? 2 : 4;
    }
    if (name.platform_id == platformUnicode)
        return 5;
    // Other Macintosh scripts are left out because decode() reads this platform's bytes as
    // Latin-1, which would garble them.
    if (name.platform_id == platformMacintosh && name.encoding_id == macintoshRoman &&
        name.language_id == macintoshEnglish)
        return 6;
    return -1;
}

// Expects a record that rank() accepted; the result can be empty.
QString decode(const FT_SfntName& name)
{
    // The record's string has no terminator, and its length counts bytes, not characters.
    const QByteArrayView bytes(reinterpret_cast<const char*>(name.string), name.string_len);
    QString text;
    if (name.platform_id == platformMacintosh) {
        // Mac Roman agrees with Latin-1 on ASCII, which is what such names hold in practice.
        text = QString::fromLatin1(bytes);
    } else {
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        text = utf16(bytes);
    }
    // Trimming does not count U+0000 as a space, so NULs go first; otherwise a space in front of a
    // trailing NUL would stay.
    text.remove(QChar(0));
    return text.trimmed();
}

} // namespace

// One pass over the records, with ranks holding the rank of the text now in names for each ID; the
// two must change together.
QHash<unsigned, QString> FontDetails::readNames(FT_Face face, bool japanese)
{
    QHash<unsigned, QString> names;
    QHash<unsigned, int> ranks;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || !name.string)
            continue;
        const int r = rank(name, japanese);
        // On equal ranks the first record stays. For one ID, Macintosh English (6), then Windows
        // German (4), then US English (1) each replace the one before, and a British record (2)
        // after them is skipped.
        if (r < 0 || (ranks.contains(name.name_id) && ranks.value(name.name_id) <= r))
            continue;
        // Decoded before the rank is stored, so that a preferred but blank record cannot displace
        // a usable one of lower preference.
        const QString text = decode(name);
        if (text.isEmpty())
            continue;
        names.insert(name.name_id, text);
        ranks.insert(name.name_id, r);
    }
    return names;
}

namespace {

void readVariations(FT_Face face, const QHash<unsigned, QString>& names, FontDetails& details)
{
    if (!FT_HAS_MULTIPLE_MASTERS(face))
        return;
    // FreeType allocates this description, and FT_Done_MM_Var at the end releases it; a return
    // added in between would leak it.
    FT_MM_Var* variations = nullptr;
    if (FT_Get_MM_Var(face, &variations) != 0 || !variations)
        return;
    for (FT_UInt i = 0; i < variations->num_axis; ++i) {
        const FT_Var_Axis& axis = variations->axis[i];
        FontDetails::Axis read;
        read.tag = FontDetails::tagText(axis.tag);
        // The font's own name for the axis comes first, then FreeType's, then the bare tag, so an
        // axis is not left nameless when its name record is missing.
        read.name = names.value(FT_UShort(axis.strid), axis.name ? QString::fromUtf8(axis.name) : read.tag);
        // Axis limits are 16.16 fixed point: 26,214,400 / 65,536 = 400.
        read.minimum = axis.minimum / 65536.0;
        read.defaultValue = axis.def / 65536.0;
        read.maximum = axis.maximum / 65536.0;
        details.axes.append(read);
    }
    // In the coordinates below, -10 is stored as 0xFFF60000; taken as a signed 32-bit number that
    // is -655,360, and divided by 65,536 it is -10 again.
    for (FT_UInt i = 0; i < variations->num_namedstyles; ++i) {
        const FT_Var_Named_Style& style = variations->namedstyle[i];
        FontDetails::Instance instance;
        instance.name = names.value(FT_UShort(style.strid));
        // Signed 16.16 values, but FreeType 2.12 reads them from the file unsigned: a slant of -10 arrives
        // as 65,526. The low 32 bits hold the value either way.
        for (FT_UInt a = 0; a < variations->num_axis; ++a)
            instance.coordinates.append(std::int32_t(std::uint32_t(style.coords[a])) / 65536.0);
        details.instances.append(instance);
    }
    details.isVariable = variations->num_axis > 0;
    FT_Done_MM_Var(threadFreeTypeLibrary(), variations);
}

} // namespace

QStringList FontDetails::readFeatures(FT_Face face)
{
    // Takes its own reference to the FreeType face, so destroying it below leaves the caller's
    // face open.
    hb_face_t* shaping = hb_ft_face_create_referenced(face);
    QSet<QString> tags;
    for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        hb_tag_t found[64];
        unsigned start = 0;
        // Reads the tags in pages of 64; count goes in as the room and comes back as the number
        // written. 150 tags take pages of 64, 64 and 22; exactly 64 take a second, empty page to
        // end the loop.
        for (;;) {
            unsigned count = 64;
            hb_ot_layout_table_get_feature_tags(shaping, table, start, &count, found);
            // A tag is listed again for other scripts and languages, and may be in both tables;
            // the set keeps one.
            for (unsigned i = 0; i < count; ++i)
                tags.insert(FontDetails::tagText(found[i]));
            if (count < 64)
                break;
            start += count;
        }
    }
    hb_face_destroy(shaping);
    QStringList sorted(tags.begin(), tags.end());
    sorted.sort();
    return sorted;
}

QString FontDetails::tagText(unsigned long tag)
{
    QString text;
    // Takes the highest byte first: 0x77676874 gives "wght".
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QChar(char16_t((tag >> shift) & 0xFF));
    return text.trimmed();
}

bool FontDetails::hasTable(FT_Face face, unsigned long tag)
{
    // With no buffer and a length of 0, FreeType only reports the table's size and copies nothing.
    // A table that is present but empty counts as absent.
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

QList<FontDetails::ScriptCount> FontDetails::countScripts(const CharacterMap& characters)
{
    struct Block {
        Script script;
        char32_t first;
        char32_t last;
    };
    // The ranges must not overlap, or a character would be counted twice. Digits and ASCII
    // punctuation are in none, so they alone do not make a font Latin.
    static const QList<Block> blocks{
        {Script::latin, 'A', 'Z'},
        {Script::latin, 'a', 'z'},
        {Script::latin, 0x00C0, 0x024F},
        {Script::latin, 0x1E00, 0x1EFF},
        {Script::latin, 0x2C60, 0x2C7F},
        {Script::latin, 0xA720, 0xA7FF},
        {Script::latin, 0xAB30, 0xAB6F},
        {Script::greek, 0x0370, 0x03FF},
        {Script::greek, 0x1F00, 0x1FFF},
        {Script::cyrillic, 0x0400, 0x052F},
        {Script::cyrillic, 0x1C80, 0x1C8F},
        {Script::cyrillic, 0x2DE0, 0x2DFF},
        {Script::cyrillic, 0xA640, 0xA69F},
        {Script::armenian, 0x0530, 0x058F},
        {Script::hebrew, 0x0590, 0x05FF},
        {Script::arabic, 0x0600, 0x06FF},
        {Script::arabic, 0x0750, 0x077F},
        {Script::arabic, 0x08A0, 0x08FF},
        {Script::arabic, 0xFB50, 0xFDFF},
        {Script::arabic, 0xFE70, 0xFEFF},
        {Script::devanagari, 0x0900, 0x097F},
        {Script::thai, 0x0E00, 0x0E7F},
        {Script::hangul, 0x1100, 0x11FF},
        {Script::hangul, 0x3130, 0x318F},
        {Script::hangul, 0xAC00, 0xD7AF},
        {Script::kana, 0x3040, 0x30FF},
        {Script::kana, 0x31F0, 0x31FF},
        {Script::kana, 0xFF66, 0xFF9F},
        {Script::kanji, 0x3400, 0x4DBF},
        {Script::kanji, 0x4E00, 0x9FFF},
        {Script::kanji, 0xF900, 0xFAFF},
        {Script::kanji, 0x20000, 0x3FFFF},
    };
    QList<ScriptCount> counts;
    for (const Block& block : blocks) {
        const qsizetype count = characters.countIn(block.first, block.last);
        if (count == 0)
            continue;
        // Adds up the ranges of one script: A to Z and a to z, both complete, make a single Latin
        // entry of 52.
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const ScriptCount& c) { return c.script == block.script; });
        if (it == counts.end())
            counts.append({block.script, count});
        else
            it->count += count;
    }
    std::sort(counts.begin(), counts.end(),
              [](const ScriptCount& a, const ScriptCount& b) { return a.script < b.script; });
    return counts;
}

FontDetails FontDetails::read(const QString& filePath, int faceIndex, bool japaneseNames)
{
    FontDetails details;
    details.filePath = filePath;
    details.faceIndex = faceIndex;
    const QFileInfo file(filePath);
    // Opening a named pipe or a device for reading would wait for a writer for ever.
    if (!file.isFile() || !file.isReadable())
        return details;
    // Set before the face is opened, so a regular file that is no font still reports its size.
    details.fileSize = file.size();
    FT_Library library = threadFreeTypeLibrary();
    FT_Face rawFace = nullptr;
    if (!library || FontFileStream::openFace(library, filePath, faceIndex, &rawFace) != 0)
        return details;
    const FreeTypeFacePtr face(rawFace);
    details.isReadable = true;

    const QHash<unsigned, QString> names = readNames(face.get(), japaneseNames);
    // The typographic family and style (IDs 16 and 17) name the family as a designer knows it.
    details.family = names.value(16, names.value(1));
    // Family and style fall back separately. With IDs 1 and 2 "Foo Light" and "Regular", and 16
    // and 17 "Foo" and "Light", the result is Foo, Light; without ID 17 the style would be
    // Regular.
    details.style = names.value(17, names.value(2));
    details.fullName = names.value(4);
    details.version = names.value(5);
    details.copyright = names.value(0);
    details.vendor = names.value(8);
    details.designer = names.value(9);
    details.vendorUrl = names.value(11);
    details.designerUrl = names.value(12);
    details.licence = names.value(13);
    details.licenceUrl = names.value(14);

    const char* format = FT_Get_Font_Format(face.get());
    details.format = format ? QString::fromLatin1(format) : QString();
    // FreeType answers "CFF" for CFF2 outlines too, so only the table tells them apart.
    if (hasTable(face.get(), FT_MAKE_TAG('C', 'F', 'F', '2')))
        details.format = QStringLiteral("CFF2");
    details.faceCount = int(std::max<FT_Long>(1, face->num_faces));
    details.glyphCount = int(face->num_glyphs);
    details.unitsPerEm = face->units_per_EM;
    FT_Palette_Data palettes{};
    if (FT_Palette_Data_Get(face.get(), &palettes) == 0)
        details.palettes = palettes.num_palettes;

    details.characters = CharacterMap::fromFace(face.get());
    details.scripts = countScripts(details.characters);
    readVariations(face.get(), names, details);
    details.features = readFeatures(face.get());
    return details;
}
