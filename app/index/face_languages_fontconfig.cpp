/*
 * Finds the languages a face can write by testing its character set against fontconfig's character
 * set for each language. The table of orthographies is built on the first call, sorted by tag, and
 * shared by later calls, so read() gets a sorted result simply by walking it.
 */
#include "face_languages.h"

#include <ft2build.h>
#include FT_FREETYPE_H
// fcfreetype.h needs fontconfig.h first.
#include <fontconfig/fontconfig.h>

#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct Orthography {
    QString tag;
    const FcCharSet* characters;
};

// fontconfig's orthographies, read once; they are static data of the library.
const std::vector<Orthography>& orthographies()
{
    // Initialising a local static is thread-safe in C++, so concurrent first calls build the table
    // once.
    static const std::vector<Orthography> all = [] {
        std::vector<Orthography> read;
        FcStrSet* languages = FcGetLangs();
        if (!languages)
            return read;
        FcStrList* list = FcStrListCreate(languages);
        while (FcChar8* language = FcStrListNext(list)) {
            if (const FcCharSet* characters = FcLangGetCharSet(language)) {
                read.push_back(
                    {FaceLanguages::bcp47(QString::fromUtf8(reinterpret_cast<const char*>(language))),
                     characters});
            }
        }
        // The iterator goes before the set it walks; the tags were already copied into QStrings.
        FcStrListDone(list);
        FcStrSetDestroy(languages);
        std::sort(read.begin(), read.end(),
                  [](const Orthography& a, const Orthography& b) { return a.tag < b.tag; });
        return read;
    }();
    return all;
}

} // namespace

QStringList FaceLanguages::read(FT_FaceRec_* face)
{
    const std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> characters(FcFreeTypeCharSet(face, nullptr),
                                                                             &FcCharSetDestroy);
    QStringList written;
    if (!characters)
        return written;
    for (const Orthography& orthography : orthographies()) {
        // One missing character is enough to leave a language out.
        if (FcCharSetIsSubset(orthography.characters, characters.get()))
            written.append(orthography.tag);
    }
    return written;
}
