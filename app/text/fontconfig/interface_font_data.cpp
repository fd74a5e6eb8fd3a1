#include "interface_font_data.h"

#include "interface_face_choice.h"
#include "mapped_font_caches.h"
#include "text/free_type_library.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QSet>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcInterfaceFonts, "glyphora.fonts")

// The interface's faces as Qt gets them: each file's bytes, read once before the application is made.
// Qt's own engine opens a face it knows by path with FreeType, which maps the file: a font editor saving
// in place, `cp` onto the file or a truncation then ends the program with SIGBUS at the next glyph it
// draws. From data, FreeType reads its own copy in memory.
struct ReadFaces {
    QList<QByteArray> files;
    QStringList families;
};

ReadFaces& readFaces()
{
    static ReadFaces data;
    return data;
}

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
// in a face's place would block or never end, and a file growing while it is read is left out.
QByteArray readFace(const FontConfiguration::Face& face)
{
    QFile file(face.file);
    QByteArray bytes;
    qint64 size = -1;
    // As much as the file holds and a byte more: asking for the limit would keep that much room with every
    // face for as long as the program runs. A byte more than the file's size means it grew while read.
    if (QFileInfo(face.file).isFile() && file.open(QIODevice::ReadOnly) &&
        file.size() <= InterfaceFaceChoice::maxFileBytes) {
        size = file.size();
        bytes = file.read(size + 1);
    }
    if (bytes.size() > size || !opensFromMemory(bytes, face.index)) {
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
        static auto* faces = [] {
            auto* made = new GivenFaces;
            // The character sets go back to fontconfig at exit: held to the end, the leak checker cannot tell
            // them from lost ones (fontconfig keeps a set's leaves as offsets). The rest stays, for threads
            // still reading it.
            std::atexit([] {
                GivenFaces& given = instance();
                const std::lock_guard lock(given.mutex);
                given.characters.clear();
            });
            return made;
        }();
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

} // namespace

bool InterfaceFontData::useOnly(const QList<FcPattern*>& patterns)
{
    ReadFaces data;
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
    readFaces() = std::move(data);
    GivenFaces& faces = GivenFaces::instance();
    const std::lock_guard lock(faces.mutex);
    faces.active = true;
    faces.files = QSet<QString>(read.begin(), read.end());
    faces.characters.clear();
    for (FcPattern* pattern : std::as_const(given))
        noteGiven(faces, pattern);
    return true;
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
            !InterfaceFaceChoice::covers(given.characters, character) && !lacked.contains(character))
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
        if (given.sought.contains(character) || InterfaceFaceChoice::covers(given.characters, character))
            continue;
        given.sought.insert(character);
        lacked.append(character);
        if (InterfaceFaceChoice::isJapanese(character))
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
        choose(InterfaceFaceChoice::japaneseFace(config, japanese));
    for (char32_t character : std::as_const(lacked)) {
        if (!InterfaceFaceChoice::covers(chosen, character))
            choose(InterfaceFaceChoice::faceWriting(config, character));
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
    // The choice read through every installed font's character set.
    if (!lacked.isEmpty())
        MappedFontCaches::releaseResidentPages();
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
    ReadFaces& data = readFaces();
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
