#include "font_configuration.h"

#ifdef GLYPHORA_HAVE_FONTCONFIG

#include "free_type_library.h"
#include "interface_face_rules.h"
#include "interface_font_memo.h"
#include "startup_font_index.h"
#include "thread_priority.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcInterfaceFonts, "glyphora.fonts")

// The configuration of every installed font, loaded once for the process, by the first caller that needs it
// or on a thread of its own while the window starts.
class InstalledFonts {
public:
    // Never destroyed: a thread still indexing at exit must not find it gone.
    static InstalledFonts& instance()
    {
        static auto* fonts = new InstalledFonts;
        // The configuration itself is released at exit unless it is still being built, so that leak checkers
        // (fontconfig keeps its patterns through offsets they cannot follow) see nothing left behind.
        static const ReleaseAtExit release{fonts};
        return *fonts;
    }

    // Whether the caller is the one to load the configuration (and then must publish it).
    bool claim()
    {
        const std::lock_guard lock(m_mutex);
        return !std::exchange(m_claimed, true);
    }

    // keeping: the publisher goes on to use the configuration (choosing or writing the interface's faces to
    // keep for the next start), and says when it is done.
    void publish(FcConfig* config, bool keeping = false)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_config = config;
            m_ready = true;
            m_keeping = keeping && config;
        }
        m_readyChanged.notify_all();
    }

    void doneKeeping()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_keeping = false;
        }
        m_readyChanged.notify_all();
    }

    // Fontconfig indexing every installed font takes seconds: ifReady() gives null meanwhile instead of
    // waiting.
    void setIndexing()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_indexing = true;
        }
        m_readyChanged.notify_all();
    }

    FcConfig* wait(bool whileIndexing = true)
    {
        if (claim())
            publish(FcInitLoadConfigAndFonts());
        std::unique_lock lock(m_mutex);
        m_readyChanged.wait(lock, [&] { return m_ready || (m_indexing && !whileIndexing); });
        return m_config;
    }

    FcConfig* ifReady() { return wait(false); }

    QStringList folders()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_folders)
                return *m_folders;
        }
        // Read without the lock: the start-up's own reading of the configuration does not wait for this.
        FcConfig* config = FcInitLoadConfig();
        const QStringList folders = config ? StartupFontIndex::folders(config) : QStringList();
        if (config)
            FcConfigDestroy(config);
        const std::lock_guard lock(m_mutex);
        if (!m_folders)
            m_folders = folders;
        return *m_folders;
    }

    void setFolders(const QStringList& folders)
    {
        const std::lock_guard lock(m_mutex);
        m_folders = folders;
    }

private:
    struct ReleaseAtExit {
        InstalledFonts* fonts;
        ~ReleaseAtExit()
        {
            // The faces being chosen for the next start are worth a moment of the exit; a thread slower than
            // that keeps the configuration.
            std::unique_lock lock(fonts->m_mutex);
            const bool kept = fonts->m_readyChanged.wait_for(lock, std::chrono::seconds(2),
                                                             [&] { return !fonts->m_keeping; });
            if (kept && fonts->m_ready && fonts->m_config) {
                FcConfigDestroy(fonts->m_config);
                fonts->m_config = nullptr;
            }
        }
    };

    std::mutex m_mutex;
    std::condition_variable m_readyChanged;
    bool m_claimed = false;
    bool m_ready = false;
    bool m_indexing = false;
    bool m_keeping = false;
    FcConfig* m_config = nullptr;
    std::optional<QStringList> m_folders;
};

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

struct CharSetDeleter {
    void operator()(FcCharSet* characters) const { FcCharSetDestroy(characters); }
};
using CharSet = std::unique_ptr<FcCharSet, CharSetDeleter>;

struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

FontConfiguration::Face faceOf(FcPattern* pattern)
{
    FontConfiguration::Face face;
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) {
        face.file = QFile::decodeName(reinterpret_cast<const char*>(file));
        FcPatternGetInteger(pattern, FC_INDEX, 0, &face.index);
    }
    return face;
}

// The face fontconfig matches for what `pattern` asks, substituted as the configuration says; `characters`,
// when given, gets the characters it has.
FontConfiguration::Face bestMatch(FcConfig* config, FcPattern* pattern, CharSet* characters = nullptr)
{
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FontConfiguration::Face face;
    if (match) {
        face = faceOf(match);
        FcCharSet* set = nullptr;
        if (characters && FcPatternGetCharSet(match, FC_CHARSET, 0, &set) == FcResultMatch)
            characters->reset(FcCharSetCopy(set));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

FcPattern* sansSerif(int weight)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    return pattern;
}

FcPattern* covering(const QList<char32_t>& characters, const char* language)
{
    FcPattern* pattern = sansSerif(FC_WEIGHT_REGULAR);
    FcCharSet* set = FcCharSetCreate();
    for (char32_t character : characters)
        FcCharSetAddChar(set, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    FcCharSetDestroy(set);
    if (language)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    return pattern;
}

bool isJapanese(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool covers(const std::vector<CharSet>& sets, char32_t character)
{
    return std::any_of(sets.begin(), sets.end(),
                       [character](const CharSet& set) { return FcCharSetHasChar(set.get(), character); });
}

// Every font of the configuration, in the order fontconfig sorts them for sans-serif, each the
// configuration's own pattern.
FontSet sortedForSansSerif(FcConfig* config)
{
    FcPattern* pattern = sansSerif(FC_WEIGHT_REGULAR);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FontSet sorted(FcFontSort(config, pattern, FcFalse, nullptr, &result));
    FcPatternDestroy(pattern);
    return sorted;
}

// The fonts fontconfig's trimmed sort for sans-serif keeps: each adds characters the ones before it lack,
// so together they write every character the installed fonts have, in a few hundred faces at most. Text
// typed into the interface's fields in any script then has a face, as it had before Qt's database held
// only the interface's fonts. Walked here over the untrimmed sort, to the same fonts in the same order:
// fontconfig's walk merges the character map of each of tens of thousands of fonts, while fonts that share
// one (its cache stores each distinct map once, and the styles of a family mostly have the same) need it
// merged once.
QList<FcPattern*> coveringFonts(const FcFontSet* sorted)
{
    QList<FcPattern*> kept;
    const CharSet all(FcCharSetCreate());
    std::unordered_set<const FcCharSet*> merged;
    for (int i = 0; sorted && all && i < sorted->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch)
            continue;
        FcBool adds = FcFalse;
        if (merged.insert(characters).second)
            FcCharSetMerge(all.get(), characters, &adds);
        if (i == 0 || adds)
            kept.append(sorted->fonts[i]);
    }
    return kept;
}

// Each face's own pattern in the sorted set, or null: the faces matched for sans-serif are near its top.
QList<FcPattern*> findIn(const FcFontSet* sorted, const QList<FontConfiguration::Face>& faces)
{
    QList<FcPattern*> found(faces.size(), nullptr);
    QList<QByteArray> files;
    for (const FontConfiguration::Face& face : faces)
        files.append(QFile::encodeName(face.file));
    qsizetype left = faces.size();
    for (int i = 0; sorted && left > 0 && i < sorted->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
        for (qsizetype at = 0; at < faces.size(); ++at) {
            if (!found[at] && faces[at].index == index && files[at] == reinterpret_cast<const char*>(file)) {
                found[at] = sorted->fonts[i];
                --left;
            }
        }
    }
    return found;
}

QString familyOf(FcPattern* pattern)
{
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

// The nearest face (see InterfaceFaceRules::distance) of those that pass whose glyphs are letters, the
// earliest in fontconfig's order among equals; the nearest that passes when none of them draws letters.
// Only the faces that would be chosen are opened, from the nearest on.
template <typename Passes>
FcPattern* nearest(const FcFontSet* sorted, double weight, Passes passes)
{
    std::vector<std::pair<InterfaceFaceRules::Distance, int>> candidates;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        if (passes(sorted->fonts[i]))
            candidates.emplace_back(InterfaceFaceRules::distance(sorted->fonts[i], weight), i);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [distance, i] : candidates) {
        const FontConfiguration::Face face = faceOf(sorted->fonts[i]);
        if (InterfaceFaceRules::drawsLetters(face.file, face.index))
            return sorted->fonts[i];
    }
    return candidates.empty() ? nullptr : sorted->fonts[candidates.front().second];
}

// The face for the Japanese characters: the nearest of those that write them all, in fontconfig's order for
// Japanese, so that kana and kanji look alike.
FcPattern* japaneseFace(FcConfig* config, const QList<char32_t>& japanese)
{
    FcPattern* pattern = covering(japanese, "ja");
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    const FontSet forJapanese(FcFontSort(config, pattern, FcFalse, nullptr, &result));
    FcPatternDestroy(pattern);
    // The configuration's own pattern, which outlives the sorted set.
    return nearest(forJapanese.get(), FC_WEIGHT_REGULAR,
                   [&](FcPattern* face) { return InterfaceFaceRules::writesAll(face, japanese); });
}

// The configuration's own patterns of the interface's faces (see FontConfiguration::interfaceFaces), in
// that order; the faces that write what they lack (for text typed in any script) only when withCovering.
QList<FcPattern*> interfacePatterns(FcConfig* config, const QString& interfaceText, bool withCovering = true)
{
    if (!config)
        return {};
    const FontSet sorted = sortedForSansSerif(config);
    if (!sorted)
        return {};

    QList<FcPattern*> patterns;
    std::vector<CharSet> characters;
    const auto add = [&](FcPattern* pattern) {
        if (!pattern || patterns.contains(pattern))
            return;
        patterns.append(pattern);
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &has) == FcResultMatch)
            characters.emplace_back(FcCharSetCopy(has));
    };
    // The same faces on every start with the same fonts: chosen by these rules from fontconfig's order,
    // never taken from its first match as it is, which can be a dingbats face on a font set without the
    // family its rules prefer.
    FcPattern* regular = nearest(sorted.get(), FC_WEIGHT_REGULAR, InterfaceFaceRules::writesLatin);
    if (!regular)
        regular = sorted->nfont > 0 ? sorted->fonts[0] : nullptr;
    add(regular);
    const QString family = regular ? familyOf(regular) : QString();
    FcPattern* bold = nearest(sorted.get(), FC_WEIGHT_BOLD, [&](FcPattern* pattern) {
        return familyOf(pattern) == family && InterfaceFaceRules::writesLatin(pattern);
    });
    // Without a bold face of its own, Qt emboldens the regular one.
    if (bold && InterfaceFaceRules::distance(bold, FC_WEIGHT_BOLD)[4] <
                    InterfaceFaceRules::distance(bold, FC_WEIGHT_REGULAR)[4])
        add(bold);

    QList<char32_t> missing;
    QSet<char32_t> seen;
    for (char32_t character : interfaceText.toUcs4()) {
        if (character > 0x20 && !seen.contains(character) && !covers(characters, character))
            missing.append(character);
        seen.insert(character);
    }
    // One face for all the Japanese texts, so kana and kanji look alike, and a proportional one where there
    // is.
    QList<char32_t> japanese;
    for (char32_t character : std::as_const(missing)) {
        if (isJapanese(character))
            japanese.append(character);
    }
    if (!japanese.isEmpty())
        add(japaneseFace(config, japanese));
    QList<FontConfiguration::Face> others;
    for (char32_t character : std::as_const(missing)) {
        if (covers(characters, character))
            continue;
        CharSet has;
        const FontConfiguration::Face face = bestMatch(config, covering({character}, nullptr), &has);
        if (face.file.isEmpty() || others.contains(face))
            continue;
        others.append(face);
        if (has)
            characters.push_back(std::move(has));
    }
    for (FcPattern* pattern : findIn(sorted.get(), others))
        add(pattern);

    if (withCovering) {
        for (FcPattern* pattern : coveringFonts(sorted.get())) {
            const FontConfiguration::Face face = faceOf(pattern);
            if (!face.file.isEmpty() && !patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    return patterns;
}

// What the interface's faces are chosen from, besides the fonts in the folders: the texts, the languages
// fontconfig prefers, its rule files with their times and the folders they name.
QByteArray interfaceFingerprint(FcConfig* config, const QStringList& folders, const QString& interfaceText)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    const auto addText = [&hash](const char* text) {
        hash.addData(QByteArrayView(text, qstrlen(text) + 1)); // with its terminator, as a separator
    };
    hash.addData(interfaceText.toUtf8());
    if (FcStrSet* languages = FcGetDefaultLangs()) {
        FcStrList* list = FcStrListCreate(languages);
        while (FcChar8* language = FcStrListNext(list))
            addText(reinterpret_cast<const char*>(language));
        FcStrListDone(list);
        FcStrSetDestroy(languages);
    }
    if (FcStrList* files = FcConfigGetConfigFiles(config)) {
        while (FcChar8* file = FcStrListNext(files)) {
            const char* path = reinterpret_cast<const char*>(file);
            struct stat status {};
            const bool found = stat(path, &status) == 0;
            addText(path);
            hash.addData(
                QByteArray::number(found ? qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec
                                         : -1) +
                '\n');
        }
        FcStrListDone(files);
    }
    for (const QString& folder : folders)
        addText(QFile::encodeName(folder).constData());
    return hash.result();
}

// The configuration's font folders as fontconfig spells them; once it is built, their subfolders too.
QList<QByteArray> fontDirs(FcConfig* config)
{
    QList<QByteArray> dirs;
    if (FcStrList* list = FcConfigGetFontDirs(config)) {
        while (FcChar8* dir = FcStrListNext(list))
            dirs.append(QByteArray(reinterpret_cast<const char*>(dir)));
        FcStrListDone(list);
    }
    return dirs;
}

// Each folder (as fontconfig spells it) with the time it last changed.
QList<InterfaceFontMemo::Folder> foldersNow(const QList<QByteArray>& folders)
{
    QList<InterfaceFontMemo::Folder> stamped;
    for (const QByteArray& folder : folders) {
        InterfaceFontMemo::Folder entry{folder};
        struct stat status {};
        if (stat(entry.path.constData(), &status) == 0)
            entry.changed = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        stamped.append(entry);
    }
    return stamped;
}

// The kept faces' patterns while every face's file is still there (a file, not a FIFO or a device in its
// place), none otherwise; the caller destroys
// them. `changed` tells whether a font folder changed since they were kept (a font added or removed), so
// that they may no longer be the ones to choose.
QList<FcPattern*> keptPatterns(const InterfaceFontMemo::Contents& kept, bool& changed)
{
    QList<QByteArray> folders;
    for (const InterfaceFontMemo::Folder& folder : kept.folders)
        folders.append(folder.path);
    if (kept.faces.isEmpty())
        return {};
    changed = foldersNow(folders) != kept.folders;
    QList<FcPattern*> patterns;
    for (const QByteArray& face : kept.faces) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.constData()));
        FcChar8* file = nullptr;
        struct stat status {};
        if (!pattern || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch ||
            access(reinterpret_cast<const char*>(file), R_OK) != 0 ||
            stat(reinterpret_cast<const char*>(file), &status) != 0 || !S_ISREG(status.st_mode)) {
            if (pattern)
                FcPatternDestroy(pattern);
            for (FcPattern* parsed : std::as_const(patterns))
                FcPatternDestroy(parsed);
            return {};
        }
        patterns.append(pattern);
    }
    // Kept by an older program, or under other rules: the interface's first face must write Latin text.
    const FontConfiguration::Face first = faceOf(patterns.first());
    if (!InterfaceFaceRules::writesLatin(patterns.first()) ||
        !InterfaceFaceRules::drawsLetters(first.file, first.index)) {
        for (FcPattern* parsed : std::as_const(patterns))
            FcPatternDestroy(parsed);
        return {};
    }
    return patterns;
}

// Fills `config` (FcInitLoadConfig's) with every installed font from the caches given, already mapped, or by
// indexing the folders, and publishes it (see InstalledFonts::publish for `keeping`). Returns it, or null.
FcConfig* loadInstalled(FcConfig* config, const QList<FcCache*>& caches, InstalledFonts& installedFonts,
                        bool keeping = false)
{
    const bool built = FcConfigBuildFonts(config);
    for (FcCache* cache : caches)
        FcDirCacheUnload(cache);
    if (!built)
        FcConfigDestroy(config);
    installedFonts.publish(built ? config : nullptr, keeping);
    return built ? config : nullptr;
}

// Keeps the faces chosen among every installed font (`full`) for the next start, unless a font folder changed
// while they were loaded (`before`, the folders' times taken before): its fonts may be newer than those
// chosen from.
void keepFaces(const InterfaceFontMemo& memo, const QByteArray& fingerprint,
               const QList<InterfaceFontMemo::Folder>& before, FcConfig* full,
               const QList<FcPattern*>& patterns)
{
    if (fingerprint.isEmpty() || patterns.isEmpty())
        return;
    InterfaceFontMemo::Contents contents{foldersNow(fontDirs(full)), {}};
    for (FcPattern* pattern : patterns) {
        FcChar8* text = pattern ? FcNameUnparse(pattern) : nullptr;
        if (!text)
            continue;
        contents.faces.append(QByteArray(reinterpret_cast<const char*>(text)));
        FcStrFree(text);
    }
    const bool unchanged = std::all_of(before.begin(), before.end(), [&](const InterfaceFontMemo::Folder& f) {
        return contents.folders.contains(f);
    });
    if (unchanged)
        memo.write(fingerprint, contents);
}

// The interface's faces as Qt gets them: each file's bytes, read once before the application is made.
// Qt's own engine opens a face it knows by path with FreeType, which maps the file: a font editor saving
// in place, `cp` onto the file or a truncation then ends the program with SIGBUS at the next glyph it
// draws. From data, FreeType reads its own copy in memory.
struct InterfaceFontData {
    QList<QByteArray> files;
    QStringList families;
};

InterfaceFontData& interfaceFontData()
{
    static InterfaceFontData data;
    return data;
}

// Larger than any face the interface needs (a CJK collection is about 20 MB): a file this long is not one.
constexpr qint64 maxInterfaceFileBytes = 64 << 20;

// Whether FreeType opens the face from the bytes read (a file being written can be cut short): Qt would
// take none from them, and the interface would be left without that face.
bool opensFromMemory(const QByteArray& bytes, int index)
{
    FT_Library library = threadFreeTypeLibrary();
    FT_Face face = nullptr;
    if (bytes.isEmpty() || !library ||
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.constData()),
                           FT_Long(bytes.size()), FT_Long(index & 0xFFFF), &face) != 0)
        return false;
    FT_Done_Face(face);
    return true;
}

// A face's file, read whole, or nothing when it is not a font FreeType opens from memory. A FIFO or a device
// in a face's place would block or never end, and a file growing while it is read stops at the bound.
QByteArray readFace(const FontConfiguration::Face& face)
{
    QFile file(face.file);
    QByteArray bytes;
    if (QFileInfo(face.file).isFile() && file.open(QIODevice::ReadOnly) &&
        file.size() <= maxInterfaceFileBytes)
        bytes = file.read(maxInterfaceFileBytes + 1);
    if (bytes.size() > maxInterfaceFileBytes || !opensFromMemory(bytes, face.index)) {
        qCDebug(lcInterfaceFonts).noquote() << "An interface font cannot be read:" << face.file;
        return {};
    }
    return bytes;
}

// What Qt's database holds, for the whole process: the files given to it as data (each once) and the
// characters of the faces chosen from them. Never destroyed: a thread reading faces may outlive the exit.
struct GivenFaces {
    static GivenFaces& instance()
    {
        static auto* faces = new GivenFaces;
        return *faces;
    }

    // Whether Qt's database holds only what it was given; else it reaches every installed font by path.
    bool active = false;
    QSet<QString> files;
    std::vector<CharSet> characters;
    // Characters faces were looked for, whether one was found or not: each is looked for once.
    QSet<char32_t> sought;
    std::mutex mutex;
};

void noteGiven(GivenFaces& given, FcPattern* pattern)
{
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &has) == FcResultMatch)
        given.characters.emplace_back(FcCharSetCopy(has));
}

// Reads the faces' files and makes the current configuration one without any font, so that Qt's database
// and its fallback reach no face by path: the interface's faces reach it as data (addInterfaceFonts).
bool useOnly(const QList<FcPattern*>& patterns)
{
    InterfaceFontData data;
    QStringList read;
    QList<FcPattern*> given;
    for (FcPattern* pattern : patterns) {
        const FontConfiguration::Face face = pattern ? faceOf(pattern) : FontConfiguration::Face();
        if (face.file.isEmpty())
            continue;
        if (!read.contains(face.file)) {
            const QByteArray bytes = readFace(face);
            if (bytes.isEmpty())
                continue;
            data.files.append(bytes);
            read.append(face.file);
        }
        given.append(pattern);
        const QString family = familyOf(pattern);
        if (!family.isEmpty() && !data.families.contains(family))
            data.families.append(family);
    }
    if (data.files.isEmpty())
        return false;
    std::unique_ptr<FcConfig, ConfigDeleter> empty(FcConfigCreate());
    if (!empty || !FcConfigBuildFonts(empty.get()) || !FcConfigSetCurrent(empty.get()))
        return false;
    qCDebug(lcInterfaceFonts).noquote()
        << "The interface's fonts, read into memory:" << read.join(QStringLiteral(", "));
    interfaceFontData() = std::move(data);
    GivenFaces& faces = GivenFaces::instance();
    const std::lock_guard lock(faces.mutex);
    faces.active = true;
    faces.files = QSet<QString>(read.begin(), read.end());
    faces.characters.clear();
    for (FcPattern* pattern : std::as_const(given))
        noteGiven(faces, pattern);
    return true;
}

// Characters that need no face of their own: spaces, controls, format characters and variation selectors
// take the face of the text around them.
bool drawsNothing(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return c <= 0x20 || category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || category == QChar::Other_Surrogate ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Faces for text in other scripts are read whole into memory: one of at most this size is preferred where
// one writes the character, since most scripts' faces are far smaller and a CJK or colour emoji file is
// ten to twenty times this.
constexpr qint64 preferredExtraFileBytes = 4 << 20;

// The face for a character the interface's faces lack, as they are chosen for its own texts: the first in
// fontconfig's order for the character that writes it, unless its file is larger than preferred and a
// later one that writes it is not. Null when no installed face writes it.
FcPattern* faceWriting(FcConfig* config, char32_t character)
{
    FcPattern* pattern = covering({character}, nullptr);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    const FontSet sorted(FcFontSort(config, pattern, FcFalse, nullptr, &result));
    FcPatternDestroy(pattern);
    FcPattern* first = nullptr;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* face = sorted->fonts[i];
        FcCharSet* characters = nullptr;
        // Sorted by how much of the pattern's characters a face has: past the first that lacks it, all do.
        if (FcPatternGetCharSet(face, FC_CHARSET, 0, &characters) != FcResultMatch ||
            !FcCharSetHasChar(characters, character))
            break;
        const qint64 bytes = QFileInfo(faceOf(face).file).size();
        if (bytes <= preferredExtraFileBytes)
            return face;
        if (!first && bytes <= maxInterfaceFileBytes)
            first = face;
    }
    return first;
}

} // namespace

_FcConfig* FontConfiguration::installed()
{
    return InstalledFonts::instance().wait();
}

_FcConfig* FontConfiguration::installedIfReady()
{
    return InstalledFonts::instance().ifReady();
}

QStringList FontConfiguration::fontFolders()
{
    return InstalledFonts::instance().folders();
}

QList<FontConfiguration::Face> FontConfiguration::interfaceFaces(const QString& interfaceText)
{
    QList<Face> faces;
    for (FcPattern* pattern : interfacePatterns(installed(), interfaceText))
        faces.append(faceOf(pattern));
    return faces;
}

QList<char32_t> FontConfiguration::lackedCharacters(const QString& text)
{
    GivenFaces& given = GivenFaces::instance();
    const std::lock_guard lock(given.mutex);
    QList<char32_t> lacked;
    if (!given.active)
        return lacked;
    for (char32_t character : text.toUcs4()) {
        if (!drawsNothing(character) && !given.sought.contains(character) &&
            !covers(given.characters, character) && !lacked.contains(character))
            lacked.append(character);
    }
    return lacked;
}

QList<FontConfiguration::ExtraFace> FontConfiguration::readFacesWriting(const QList<char32_t>& characters)
{
    FcConfig* config = installed();
    GivenFaces& given = GivenFaces::instance();
    QList<ExtraFace> read;
    if (!config)
        return read;
    std::unique_lock lock(given.mutex);
    QList<char32_t> lacked;
    QList<char32_t> japanese;
    for (char32_t character : characters) {
        if (given.sought.contains(character) || covers(given.characters, character))
            continue;
        given.sought.insert(character);
        lacked.append(character);
        if (isJapanese(character))
            japanese.append(character);
    }
    lock.unlock();
    // Chosen without the lock: matching among every installed font takes milliseconds each.
    QList<FcPattern*> patterns;
    std::vector<CharSet> chosen;
    const auto choose = [&](FcPattern* pattern) {
        FcCharSet* has = nullptr;
        if (!pattern || patterns.contains(pattern) ||
            FcPatternGetCharSet(pattern, FC_CHARSET, 0, &has) != FcResultMatch)
            return;
        patterns.append(pattern);
        chosen.emplace_back(FcCharSetCopy(has));
    };
    if (!japanese.isEmpty())
        choose(japaneseFace(config, japanese));
    for (char32_t character : std::as_const(lacked)) {
        if (!covers(chosen, character))
            choose(faceWriting(config, character));
    }
    for (FcPattern* pattern : std::as_const(patterns)) {
        const Face face = faceOf(pattern);
        lock.lock();
        const bool isNew = !face.file.isEmpty() && !given.files.contains(face.file);
        if (isNew)
            given.files.insert(face.file);
        lock.unlock();
        // Another face of a collection Qt holds already: Qt took every face of it.
        ExtraFace extra{face.file, isNew ? readFace(face) : QByteArray(), familyOf(pattern)};
        if (isNew && extra.bytes.isEmpty())
            continue;
        lock.lock();
        noteGiven(given, pattern);
        lock.unlock();
        read.append(std::move(extra));
    }
    return read;
}

QStringList FontConfiguration::addExtraFaces(const QList<ExtraFace>& faces)
{
    QStringList families;
    QStringList files;
    for (const ExtraFace& face : faces) {
        if (!face.bytes.isEmpty()) {
            if (QFontDatabase::addApplicationFontFromData(face.bytes) < 0) {
                qCDebug(lcInterfaceFonts)
                    << "Qt does not take an interface font of" << face.bytes.size() << "bytes";
                continue;
            }
            files.append(face.file);
        }
        if (!face.family.isEmpty() && !families.contains(face.family))
            families.append(face.family);
    }
    if (!files.isEmpty())
        qCDebug(lcInterfaceFonts).noquote() << "Interface fonts for text in other scripts, read into memory:"
                                            << files.join(QStringLiteral(", "));
    return families;
}

QStringList FontConfiguration::addInterfaceFonts()
{
    InterfaceFontData& data = interfaceFontData();
    QStringList families;
    for (const QByteArray& file : std::as_const(data.files)) {
        if (QFontDatabase::addApplicationFontFromData(file) < 0)
            qCDebug(lcInterfaceFonts) << "Qt does not take an interface font of" << file.size() << "bytes";
    }
    if (!data.files.isEmpty())
        families = data.families;
    // Qt's database holds its own reference to each file's bytes.
    data = {};
    return families;
}

bool FontConfiguration::useInterfaceFontsOnly(const QString& interfaceText, const QString& memoPath)
{
    InstalledFonts& installedFonts = InstalledFonts::instance();
    if (!installedFonts.claim()) {
        FcConfig* full = installed();
        return full && useOnly(interfacePatterns(full, interfaceText, false));
    }
    FcConfig* unindexed = FcInitLoadConfig();
    if (!unindexed) {
        installedFonts.publish(nullptr);
        return false;
    }
    const QStringList folders = StartupFontIndex::folders(unindexed);
    installedFonts.setFolders(folders);
    const InterfaceFontMemo memo(memoPath);
    const QByteArray fingerprint =
        memo.path().isEmpty() ? QByteArray() : interfaceFingerprint(unindexed, folders, interfaceText);

    bool folderChanged = false;
    const QList<FcPattern*> kept = keptPatterns(memo.read(fingerprint), folderChanged);
    if (!kept.isEmpty()) {
        // The installed fonts are loaded meanwhile, for fallback matching, behind the window's first cards:
        // a text that needs them waits for them, and the processor it leaves is theirs. After a font was
        // added or removed the kept faces still serve this start (choosing them anew among tens of thousands
        // of fonts would hold up the window), and are chosen anew behind it for the next one.
        std::thread([unindexed, &installedFonts, folderChanged, memo, fingerprint, interfaceText] {
            ThreadPriority::lowerCurrent(10);
            const QList<InterfaceFontMemo::Folder> before =
                folderChanged ? foldersNow(fontDirs(unindexed)) : QList<InterfaceFontMemo::Folder>();
            QList<FcCache*> caches;
            if (!StartupFontIndex::isCached(unindexed, caches)) {
                for (FcCache* cache : std::as_const(caches))
                    FcDirCacheUnload(cache);
                caches.clear();
                installedFonts.setIndexing();
            }
            FcConfig* full = loadInstalled(unindexed, caches, installedFonts, folderChanged);
            if (!folderChanged)
                return;
            if (full)
                keepFaces(memo, fingerprint, before, full, interfacePatterns(full, interfaceText, false));
            installedFonts.doneKeeping();
        }).detach();
        const bool used = useOnly(kept);
        for (FcPattern* pattern : kept)
            FcPatternDestroy(pattern);
        return used;
    }

    // Taken before the fonts are loaded, so that a folder changing meanwhile is found changed next time.
    const QList<InterfaceFontMemo::Folder> before = foldersNow(fontDirs(unindexed));
    FcConfig* full = nullptr;
    std::unique_ptr<FcConfig, ConfigDeleter> startup;
    QList<FcCache*> caches;
    const bool cached = StartupFontIndex::isCached(unindexed, caches);
    if (cached) {
        loadInstalled(unindexed, caches, installedFonts, !fingerprint.isEmpty());
        full = installed();
    } else {
        for (FcCache* cache : std::as_const(caches))
            FcDirCacheUnload(cache);
        installedFonts.setIndexing();
        // Indexing every installed font takes seconds: the window does not wait for it.
        std::thread([unindexed, &installedFonts] {
            // Behind the window's first cards.
            ThreadPriority::lowerCurrent(10);
            loadInstalled(unindexed, {}, installedFonts);
        }).detach();
        startup.reset(StartupFontIndex::load(interfaceText));
        full = startup.get();
    }
    if (!full)
        return false;
    const QList<FcPattern*> patterns = interfacePatterns(full, interfaceText, false);
    // Kept between starts only for every installed font: the faces chosen before the index is built are a
    // stopgap. Written behind the window, since only the next start reads them.
    if (cached && !fingerprint.isEmpty()) {
        std::thread([&installedFonts, memo, fingerprint, before, full, patterns] {
            ThreadPriority::lowerCurrent(10);
            keepFaces(memo, fingerprint, before, full, patterns);
            installedFonts.doneKeeping();
        }).detach();
    }
    return useOnly(patterns);
}

#else

_FcConfig* FontConfiguration::installed()
{
    return nullptr;
}

_FcConfig* FontConfiguration::installedIfReady()
{
    return nullptr;
}

QStringList FontConfiguration::fontFolders()
{
    return {};
}

QList<FontConfiguration::Face> FontConfiguration::interfaceFaces(const QString&)
{
    return {};
}

QList<char32_t> FontConfiguration::lackedCharacters(const QString& text)
{
    GivenFaces& given = GivenFaces::instance();
    const std::lock_guard lock(given.mutex);
    QList<char32_t> lacked;
    if (!given.active)
        return lacked;
    for (char32_t character : text.toUcs4()) {
        if (!drawsNothing(character) && !given.sought.contains(character) &&
            !covers(given.characters, character) && !lacked.contains(character))
            lacked.append(character);
    }
    return lacked;
}

QList<FontConfiguration::ExtraFace> FontConfiguration::readFacesWriting(const QList<char32_t>& characters)
{
    FcConfig* config = installed();
    GivenFaces& given = GivenFaces::instance();
    QList<ExtraFace> read;
    if (!config)
        return read;
    std::unique_lock lock(given.mutex);
    QList<char32_t> lacked;
    QList<char32_t> japanese;
    for (char32_t character : characters) {
        if (given.sought.contains(character) || covers(given.characters, character))
            continue;
        given.sought.insert(character);
        lacked.append(character);
        if (isJapanese(character))
            japanese.append(character);
    }
    lock.unlock();
    // Chosen without the lock: matching among every installed font takes milliseconds each.
    QList<FcPattern*> patterns;
    std::vector<CharSet> chosen;
    const auto choose = [&](FcPattern* pattern) {
        FcCharSet* has = nullptr;
        if (!pattern || patterns.contains(pattern) ||
            FcPatternGetCharSet(pattern, FC_CHARSET, 0, &has) != FcResultMatch)
            return;
        patterns.append(pattern);
        chosen.emplace_back(FcCharSetCopy(has));
    };
    if (!japanese.isEmpty())
        choose(japaneseFace(config, japanese));
    for (char32_t character : std::as_const(lacked)) {
        if (!covers(chosen, character))
            choose(faceWriting(config, character));
    }
    for (FcPattern* pattern : std::as_const(patterns)) {
        const Face face = faceOf(pattern);
        lock.lock();
        const bool isNew = !face.file.isEmpty() && !given.files.contains(face.file);
        if (isNew)
            given.files.insert(face.file);
        lock.unlock();
        // Another face of a collection Qt holds already: Qt took every face of it.
        ExtraFace extra{face.file, isNew ? readFace(face) : QByteArray(), familyOf(pattern)};
        if (isNew && extra.bytes.isEmpty())
            continue;
        lock.lock();
        noteGiven(given, pattern);
        lock.unlock();
        read.append(std::move(extra));
    }
    return read;
}

QStringList FontConfiguration::addExtraFaces(const QList<ExtraFace>& faces)
{
    QStringList families;
    QStringList files;
    for (const ExtraFace& face : faces) {
        if (!face.bytes.isEmpty()) {
            if (QFontDatabase::addApplicationFontFromData(face.bytes) < 0) {
                qCDebug(lcInterfaceFonts)
                    << "Qt does not take an interface font of" << face.bytes.size() << "bytes";
                continue;
            }
            files.append(face.file);
        }
        if (!face.family.isEmpty() && !families.contains(face.family))
            families.append(face.family);
    }
    if (!files.isEmpty())
        qCDebug(lcInterfaceFonts).noquote() << "Interface fonts for text in other scripts, read into memory:"
                                            << files.join(QStringLiteral(", "));
    return families;
}

QStringList FontConfiguration::addInterfaceFonts()
{
    return {};
}

bool FontConfiguration::useInterfaceFontsOnly(const QString&, const QString&)
{
    return false;
}

QList<char32_t> FontConfiguration::lackedCharacters(const QString&)
{
    return {};
}

QList<FontConfiguration::ExtraFace> FontConfiguration::readFacesWriting(const QList<char32_t>&)
{
    return {};
}

QStringList FontConfiguration::addExtraFaces(const QList<ExtraFace>&)
{
    return {};
}

#endif
