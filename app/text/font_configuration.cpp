#include "font_configuration.h"

#ifdef GLYPHORA_HAVE_FONTCONFIG

#include "interface_font_memo.h"
#include "startup_font_index.h"
#include "thread_priority.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/stat.h>

namespace {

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

    void publish(FcConfig* config)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_config = config;
            m_ready = true;
        }
        m_readyChanged.notify_all();
    }

    FcConfig* wait()
    {
        if (claim())
            publish(FcInitLoadConfigAndFonts());
        std::unique_lock lock(m_mutex);
        m_readyChanged.wait(lock, [this] { return m_ready; });
        return m_config;
    }

    FcConfig* ifReady()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_claimed)
                return m_config;
        }
        return wait();
    }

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
            const std::lock_guard lock(fonts->m_mutex);
            if (fonts->m_ready && fonts->m_config) {
                FcConfigDestroy(fonts->m_config);
                fonts->m_config = nullptr;
            }
        }
    };

    std::mutex m_mutex;
    std::condition_variable m_readyChanged;
    bool m_claimed = false;
    bool m_ready = false;
    FcConfig* m_config = nullptr;
    std::optional<QStringList> m_folders;
};

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// The pattern of the face fontconfig matches for what `pattern` asks, substituted as the configuration says.
FontConfiguration::Face bestMatch(FcConfig* config, FcPattern* pattern)
{
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FontConfiguration::Face face;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            face.file = QFile::decodeName(reinterpret_cast<const char*>(file));
            FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
        }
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

// Calls visit(pattern, file, face index) for every font of the configuration's font sets, with the file as
// fontconfig spells it.
template <typename Visit>
void forEachFace(FcConfig* config, Visit visit)
{
    for (FcSetName name : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* set = FcConfigGetFonts(config, name);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            visit(set->fonts[i], reinterpret_cast<const char*>(file), index);
        }
    }
}

// The installed font's own pattern for each face, as the configuration's font sets hold them.
QList<FcPattern*> patternsOf(FcConfig* config, const QList<FontConfiguration::Face>& faces)
{
    QList<FcPattern*> found(faces.size(), nullptr);
    // By file, as fontconfig spells it, since the installed fonts may number tens of thousands and the faces
    // a few hundred.
    QSet<QByteArray> wanted;
    for (const FontConfiguration::Face& face : faces)
        wanted.insert(QFile::encodeName(face.file));
    forEachFace(config, [&](FcPattern* pattern, const char* file, int index) {
        if (!wanted.contains(QByteArray::fromRawData(file, qsizetype(qstrlen(file)))))
            return;
        const qsizetype at = faces.indexOf(FontConfiguration::Face{QFile::decodeName(file), index});
        if (at >= 0 && !found[at])
            found[at] = pattern;
    });
    return found;
}

// Whether any of the patterns has the character.
bool covers(const QList<FcPattern*>& patterns, char32_t character)
{
    for (FcPattern* pattern : patterns) {
        FcCharSet* set = nullptr;
        if (pattern && FcPatternGetCharSet(pattern, FC_CHARSET, 0, &set) == FcResultMatch &&
            FcCharSetHasChar(set, character))
            return true;
    }
    return false;
}

// The faces fontconfig's trimmed sort for sans-serif keeps: each adds characters the ones before it lack,
// so together they write every character the installed fonts have, in a few hundred faces at most. Text
// typed into the interface's fields in any script then has a face, as it had before Qt's database held
// only the interface's fonts.
QList<FontConfiguration::Face> coveringFaces(FcConfig* config)
{
    FcPattern* pattern = sansSerif(FC_WEIGHT_REGULAR);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    QList<FontConfiguration::Face> faces;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FontConfiguration::Face face{QFile::decodeName(reinterpret_cast<const char*>(file)), 0};
        FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &face.index);
        faces.append(face);
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    return faces;
}

// What the interface's faces are chosen from: every installed face, the rule files with their times, the
// languages fontconfig prefers and the texts. A changed font folder has fontconfig index it anew, which
// changes the faces listed.
QByteArray interfaceFingerprint(FcConfig* config, const QString& interfaceText)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(interfaceText.toUtf8());
    if (FcStrSet* languages = FcGetDefaultLangs()) {
        FcStrList* list = FcStrListCreate(languages);
        while (FcChar8* language = FcStrListNext(list))
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(language),
                                        qstrlen(reinterpret_cast<const char*>(language)) + 1));
        FcStrListDone(list);
        FcStrSetDestroy(languages);
    }
    if (FcStrList* files = FcConfigGetConfigFiles(config)) {
        while (FcChar8* file = FcStrListNext(files)) {
            const char* path = reinterpret_cast<const char*>(file);
            struct stat status {};
            const bool found = stat(path, &status) == 0;
            hash.addData(QByteArrayView(path, qstrlen(path) + 1));
            hash.addData(
                QByteArray::number(found ? qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec
                                         : -1) +
                '\n');
        }
        FcStrListDone(files);
    }
    forEachFace(config, [&hash](FcPattern*, const char* file, int index) {
        hash.addData(QByteArrayView(file, qstrlen(file) + 1)); // with its terminator, as a separator
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&index), sizeof index));
    });
    return hash.result();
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
    return facesIn(installed(), interfaceText);
}

QList<FontConfiguration::Face> FontConfiguration::facesIn(_FcConfig* config, const QString& interfaceText)
{
    if (!config)
        return {};
    QList<Face> faces;
    const auto add = [&faces](const Face& face) {
        if (!face.file.isEmpty() && !faces.contains(face))
            faces.append(face);
    };
    add(bestMatch(config, sansSerif(FC_WEIGHT_REGULAR)));
    add(bestMatch(config, sansSerif(FC_WEIGHT_BOLD)));

    QList<char32_t> missing;
    QSet<char32_t> seen;
    QList<FcPattern*> patterns = patternsOf(config, faces);
    for (char32_t character : interfaceText.toUcs4()) {
        if (character > 0x20 && !seen.contains(character) && !covers(patterns, character))
            missing.append(character);
        seen.insert(character);
    }
    // One face for all the Japanese texts, so kana and kanji look alike.
    QList<char32_t> japanese;
    for (char32_t character : std::as_const(missing)) {
        if (isJapanese(character))
            japanese.append(character);
    }
    if (!japanese.isEmpty()) {
        add(bestMatch(config, covering(japanese, "ja")));
        patterns = patternsOf(config, faces);
    }
    for (char32_t character : std::as_const(missing)) {
        if (covers(patterns, character))
            continue;
        add(bestMatch(config, covering({character}, nullptr)));
        patterns = patternsOf(config, faces);
    }
    for (const Face& face : coveringFaces(config))
        add(face);
    return faces;
}

bool FontConfiguration::useInterfaceFontsOnly(const QString& interfaceText, const QString& memoPath)
{
    InstalledFonts& installedFonts = InstalledFonts::instance();
    FcConfig* full = nullptr;
    std::unique_ptr<FcConfig, ConfigDeleter> startup;
    if (installedFonts.claim()) {
        FcConfig* unindexed = FcInitLoadConfig();
        if (unindexed)
            installedFonts.setFolders(StartupFontIndex::folders(unindexed));
        QList<FcCache*> caches;
        const bool cached = !unindexed || StartupFontIndex::isCached(unindexed, caches);
        if (cached && unindexed && !FcConfigBuildFonts(unindexed)) {
            FcConfigDestroy(unindexed);
            unindexed = nullptr;
        }
        for (FcCache* cache : std::as_const(caches))
            FcDirCacheUnload(cache);
        if (cached) {
            installedFonts.publish(unindexed);
            full = unindexed;
        } else {
            // Indexing every installed font takes seconds: the window does not wait for it.
            std::thread([unindexed, &installedFonts] {
                // Behind the window's first cards.
                ThreadPriority::lowerCurrent(10);
                if (FcConfigBuildFonts(unindexed))
                    return installedFonts.publish(unindexed);
                FcConfigDestroy(unindexed);
                installedFonts.publish(nullptr);
            }).detach();
            startup.reset(StartupFontIndex::load(interfaceText));
            full = startup.get();
        }
    } else {
        full = installed();
    }
    if (!full)
        return false;
    // Kept between starts only for every installed font: the faces chosen before the index is built are a
    // stopgap.
    const InterfaceFontMemo memo(full == startup.get() ? QString() : memoPath);
    const QByteArray fingerprint =
        memo.path().isEmpty() ? QByteArray() : interfaceFingerprint(full, interfaceText);
    QList<Face> faces = memo.read(fingerprint);
    QList<FcPattern*> patterns = patternsOf(full, faces);
    if (faces.isEmpty() || patterns.contains(nullptr)) {
        faces = facesIn(full, interfaceText);
        patterns = patternsOf(full, faces);
        if (!fingerprint.isEmpty() && !faces.isEmpty())
            memo.write(fingerprint, faces);
    }
    if (faces.isEmpty())
        return false;
    // A configuration without folders: its font set is filled from the installed fonts' own patterns, so
    // nothing is read again and Qt sees the faces as system fonts.
    std::unique_ptr<FcConfig, ConfigDeleter> small(FcConfigCreate());
    if (!small || !FcConfigBuildFonts(small.get()))
        return false;
    FcFontSet* set = FcConfigGetFonts(small.get(), FcSetSystem);
    if (!set)
        return false;
    for (FcPattern* pattern : std::as_const(patterns)) {
        if (!pattern)
            continue;
        FcPatternReference(pattern);
        if (!FcFontSetAdd(set, pattern))
            FcPatternDestroy(pattern);
    }
    return set->nfont > 0 && FcConfigSetCurrent(small.get());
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

QList<FontConfiguration::Face> FontConfiguration::facesIn(_FcConfig*, const QString&)
{
    return {};
}

bool FontConfiguration::useInterfaceFontsOnly(const QString&, const QString&)
{
    return false;
}

#endif
