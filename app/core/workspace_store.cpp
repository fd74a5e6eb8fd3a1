/*
 * Converts a SavedWorkspace to JSON and back and keeps the result in one file. load checks the
 * file, passes its bytes to decode and, if that fails, reports why, has the file kept aside and
 * hands back the defaults. decode refuses a document only for bad JSON or a bad version; past that
 * point a damaged value costs only itself. save runs encode and DurableFile::write under a mutex,
 * while saveInBackground queues save on a one-thread pool, where a generation counter lets
 * outdated saves drop out.
 */
#include "workspace_store.h"

#include "base/logging.h"
#include "durable_file.h"
#include "text/text_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

// Long pasted texts belong in a workspace, but a file this large was not written by us.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

// These two words share the backgroundImage key with real file paths, so decode must compare
// against them before it takes the string for a path.
const QString defaultImageName = QStringLiteral("default");
const QString noImageName = QStringLiteral("none");

// The value among choices whose key is the JSON string, else fallback (a name this build does not know).
template <typename T>
T named(const QJsonValue& value, const QList<T>& choices, QString (*key)(T), T fallback)
{
    for (T choice : choices) {
        if (value.toString() == key(choice))
            return choice;
    }
    return fallback;
}

// NaN stands for "not a number", so a missing value or one of another kind gives the fallback,
// while a real number is pulled into the range. With limits 0 to 1, 1.7 becomes 1.0 but "left"
// becomes the fallback. The fallback itself is not clamped.
double number(const QJsonValue& value, double fallback, double low, double high)
{
    const double n = value.toDouble(std::nan(""));
    return std::isfinite(n) ? std::clamp(n, low, high) : fallback;
}

std::optional<QRgb> color(const QJsonValue& value)
{
    // JSON numbers are doubles, which hold each 32-bit colour exactly. Range and wholeness are
    // tested before the cast because converting an out-of-range double to an unsigned integer is
    // undefined. So 4278190080 gives 0xFF000000, while -1 and 0.5 give nothing and the caller
    // picks its own colour.
    const double n = value.toDouble(std::nan(""));
    if (!std::isfinite(n) || n < 0 || n > 0xFFFFFFFFu || n != std::floor(n))
        return std::nullopt;
    return QRgb(n);
}

// The keys here must match those decodeText and decodeTypography look up; one that differs would
// silently read back as a default. Colours go out as doubles because QJsonValue has no constructor
// for an unsigned 32-bit integer.
QJsonObject encodeText(const PreviewTextConfig& text)
{
    const TextTypography& typography = text.typography();
    return QJsonObject{
        {QStringLiteral("text"), text.text()},
        {QStringLiteral("x"), text.position().x()},
        {QStringLiteral("y"), text.position().y()},
        {QStringLiteral("fontSizeRatio"), text.fontSizeRatio()},
        {QStringLiteral("fontWeight"), text.fontWeight()},
        {QStringLiteral("fontColor"), double(text.fontColor())},
        {QStringLiteral("outlineColor"), double(text.outlineColor())},
        {QStringLiteral("outlineWidth"), text.outlineWidth()},
        {QStringLiteral("letterSpacing"), typography.letterSpacing},
        {QStringLiteral("lineHeight"), typography.lineHeight},
        {QStringLiteral("features"), QJsonArray::fromStringList(typography.features)},
        {QStringLiteral("vertical"), typography.vertical},
    };
}

// Files written before the typography was kept have none of its keys: those texts get the defaults.
TextTypography decodeTypography(const QJsonObject& object)
{
    TextTypography typography;
    // Clamped first and rounded after, with halves going away from zero: 2.5 becomes 3 and -2.5
    // becomes -3, limits permitting.
    typography.letterSpacing =
        int(std::lround(number(object.value(QStringLiteral("letterSpacing")), 0,
                               TextTypography::minLetterSpacing, TextTypography::maxLetterSpacing)));
    typography.lineHeight = number(object.value(QStringLiteral("lineHeight")), typography.lineHeight,
                                   TextTypography::minLineHeight, TextTypography::maxLineHeight);
    // Only an array replaces the default features. An empty array therefore means that none are
    // on, while a missing key keeps the defaults.
    if (const QJsonValue features = object.value(QStringLiteral("features")); features.isArray()) {
        typography.features.clear();
        for (const QJsonValue& tag : features.toArray())
            typography.features.append(tag.toString());
    }
    typography.vertical = object.value(QStringLiteral("vertical")).toBool(false);
    return typography.bounded();
}

// A field that is missing or of the wrong kind takes the value of a newly added text.
std::optional<PreviewTextConfig> decodeText(const QJsonValue& value)
{
    // A value that is not an object turns into an empty one, so it fails the wording test below
    // and is dropped like an entry without a text. An empty wording is still a string and is kept.
    const QJsonObject object = value.toObject();
    const QJsonValue wording = object.value(QStringLiteral("text"));
    if (!wording.isString())
        return std::nullopt;
    // Supplies the fallback for each field below. The weight is clamped and then rounded to a
    // hundred: 349 gives 300, 350 gives 400 and 1200 gives 900.
    const PreviewTextConfig plain = PreviewTextConfig::newText({});
    const QPointF position(number(object.value(QStringLiteral("x")), plain.position().x(), 0.0, 1.0),
                           number(object.value(QStringLiteral("y")), plain.position().y(), 0.0, 1.0));
    const double ratio = number(object.value(QStringLiteral("fontSizeRatio")), plain.fontSizeRatio(),
                                WorkspaceStore::minFontSizeRatio, WorkspaceStore::maxFontSizeRatio);
    // One of the nine weights the slider offers: the nearest.
    const double weight = number(object.value(QStringLiteral("fontWeight")), plain.fontWeight(), 100, 900);
    const double outline = number(object.value(QStringLiteral("outlineWidth")), plain.outlineWidth(), 0.0,
                                  WorkspaceStore::maxOutlineWidth);
    // Kept no longer than the cards draw it: the settings field lays out the whole wording at start.
    return PreviewTextConfig(
        TextLimit::capped(wording.toString()), position, ratio, int(std::lround(weight / 100.0)) * 100,
        color(object.value(QStringLiteral("fontColor"))).value_or(plain.fontColor()),
        color(object.value(QStringLiteral("outlineColor"))).value_or(plain.outlineColor()), outline,
        decodeTypography(object));
}

} // namespace

WorkspaceStore::WorkspaceStore(QString path) : m_path(std::move(path))
{
    // A single thread runs the queued saves one after another, in the order they were asked for,
    // so the latest background save is also the last to reach the file.
    m_saver.setMaxThreadCount(1);
}

WorkspaceStore::~WorkspaceStore()
{
    // Queued saves use this object's path, counters and mutex. The mutex and counters are declared
    // after the pool and so are destroyed before it; waiting here, rather than in the pool's own
    // destructor, keeps them alive until the last save ends.
    waitForSaves();
}

QString WorkspaceStore::defaultPath()
{
    // Qt builds this folder from the application's name and organisation, so those have to be set
    // before the call.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/workspace.json");
}

QByteArray WorkspaceStore::encode(const SavedWorkspace& workspace)
{
    QJsonArray texts;
    for (const PreviewTextConfig& text : workspace.texts)
        texts.append(encodeText(text));
    // The path is written only for Image::file, so a path left over beside another choice is not
    // kept. An empty path reads back as the default image.
    QString image;
    switch (workspace.image) {
    case SavedWorkspace::Image::defaultImage:
        image = defaultImageName;
        break;
    case SavedWorkspace::Image::none:
        image = noImageName;
        break;
    case SavedWorkspace::Image::file:
        image = workspace.imagePath;
        break;
    }
    QJsonObject root{
        {QStringLiteral("version"), version},
        {QStringLiteral("texts"), texts},
        {QStringLiteral("backgroundImage"), image},
        {QStringLiteral("cardSize"), CardSizes::key(workspace.cardSize)},
        {QStringLiteral("sortType"), FontSortTypes::key(workspace.sortType)},
        {QStringLiteral("category"), FontCategories::categoryKey(workspace.category)},
        {QStringLiteral("settingsPanelOpen"), workspace.settingsPanelOpen},
    };
    // Written only when set, so a workspace without them reads the same in a build that knows them not.
    if (!workspace.openedFonts.isEmpty())
        root.insert(QStringLiteral("openedFonts"), QJsonArray::fromStringList(workspace.openedFonts));
    if (workspace.textsScaleWithCard)
        root.insert(QStringLiteral("textsScaleWithCard"), true);
    // The maximised flag travels inside the window object, so without a valid geometry it is not
    // written either.
    if (workspace.windowGeometry.isValid())
        root.insert(QStringLiteral("window"),
                    QJsonObject{{QStringLiteral("x"), workspace.windowGeometry.x()},
                                {QStringLiteral("y"), workspace.windowGeometry.y()},
                                {QStringLiteral("width"), workspace.windowGeometry.width()},
                                {QStringLiteral("height"), workspace.windowGeometry.height()},
                                {QStringLiteral("maximised"), workspace.windowMaximised}});
    if (workspace.includeFontCollections)
        root.insert(QStringLiteral("includeFontCollections"), true);
    if (!workspace.palettes.isEmpty()) {
        QJsonObject palettes;
        for (auto it = workspace.palettes.constBegin(); it != workspace.palettes.constEnd(); ++it)
            palettes.insert(it.key(), it.value());
        root.insert(QStringLiteral("palettes"), palettes);
    }
    if (!workspace.finding.isEmpty())
        root.insert(QStringLiteral("finding"), workspace.finding);
    if (workspace.viewSize != ViewSize::fit)
        root.insert(QStringLiteral("viewSize"), ViewSizes::key(workspace.viewSize));
    if (workspace.checksContrast)
        root.insert(QStringLiteral("checksContrast"), true);
    if (!workspace.collection.isEmpty())
        root.insert(QStringLiteral("collection"), workspace.collection);
    QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // Qt's reader drops U+FEFF written as UTF-8 at the start of a string; escaped, it survives. Outside
    // strings the document has no such bytes.
    return bytes.replace("\xEF\xBB\xBF", "\\ufeff");
}

std::optional<SavedWorkspace> WorkspaceStore::decode(const QByteArray& bytes, QString* error)
{
    // The error pointer is written without a null test, so callers must pass a real string. It is
    // touched only on the paths that return nothing.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    // Read as a double so that a fraction such as 1.5 is refused rather than cut to 1. A missing
    // version, or one written as a string, counts as 0 and fails the test below.
    const double fileVersion = root.value(QStringLiteral("version")).toDouble(0);
    if (!document.isObject() || fileVersion < 1 || fileVersion != std::floor(fileVersion)) {
        *error = QStringLiteral("not a workspace");
        return std::nullopt;
    }
    if (fileVersion > version) {
        *error = QStringLiteral("written by a later version (format %1)").arg(fileVersion);
        return std::nullopt;
    }

    // Starts from the defaults of the struct, and the lines below pass those same defaults as
    // fallbacks. Nothing from here on makes the whole read fail.
    SavedWorkspace workspace;
    for (const QJsonValue& value : root.value(QStringLiteral("texts")).toArray()) {
        // Counts the texts accepted so far, not the entries seen: of five entries whose first two
        // are broken, the other three are still all kept.
        if (workspace.texts.size() == maxTexts)
            break;
        if (const std::optional<PreviewTextConfig> text = decodeText(value))
            workspace.texts.append(*text);
    }
    // A missing, empty or non-string value, like the word "default", matches neither branch and
    // leaves the default image. Whether the file at a path exists is not checked here.
    const QJsonValue image = root.value(QStringLiteral("backgroundImage"));
    if (image.toString() == noImageName) {
        workspace.image = SavedWorkspace::Image::none;
    } else if (image.isString() && !image.toString().isEmpty() && image.toString() != defaultImageName) {
        workspace.image = SavedWorkspace::Image::file;
        workspace.imagePath = image.toString();
    }
    workspace.cardSize =
        named(root.value(QStringLiteral("cardSize")), CardSizes::all(), CardSizes::key, workspace.cardSize);
    // Only the desktop lists are searched for the sort type and the category, so a value outside
    // them falls back to the default even though its key can be written.
    workspace.sortType = named(root.value(QStringLiteral("sortType")), FontSortTypes::desktopSortTypes(),
                               FontSortTypes::key, workspace.sortType);
    workspace.category = named(root.value(QStringLiteral("category")), FontCategories::desktopCategories(),
                               FontCategories::categoryKey, workspace.category);
    workspace.settingsPanelOpen =
        root.value(QStringLiteral("settingsPanelOpen")).toBool(workspace.settingsPanelOpen);
    // Keeps the order of the file and the first of any duplicates.
    for (const QJsonValue& value : root.value(QStringLiteral("openedFonts")).toArray()) {
        if (value.isString() && !value.toString().isEmpty() &&
            !workspace.openedFonts.contains(value.toString()))
            workspace.openedFonts.append(value.toString());
    }
    workspace.textsScaleWithCard =
        root.value(QStringLiteral("textsScaleWithCard")).toBool(workspace.textsScaleWithCard);
    const QJsonObject window = root.value(QStringLiteral("window")).toObject();
    // A missing window object gives zeros, hence an empty rectangle that the test below turns
    // away. Width and height may reach 32768; x and y are not limited, as a screen left of or
    // above the main one has negative coordinates.
    const QRect geometry(window.value(QStringLiteral("x")).toInt(), window.value(QStringLiteral("y")).toInt(),
                         window.value(QStringLiteral("width")).toInt(),
                         window.value(QStringLiteral("height")).toInt());
    // A size no screen has is a broken file, not a window to open.
    if (!geometry.isEmpty() && geometry.width() <= 1 << 15 && geometry.height() <= 1 << 15) {
        workspace.windowGeometry = geometry;
        workspace.windowMaximised = window.value(QStringLiteral("maximised")).toBool();
    }
    workspace.includeFontCollections =
        root.value(QStringLiteral("includeFontCollections")).toBool(workspace.includeFontCollections);
    const QJsonObject palettes = root.value(QStringLiteral("palettes")).toObject();
    // An entry that is not a whole number from 1 to 65535 is skipped alone: 2 is kept, while 0,
    // 2.5 and the string "2" are dropped.
    for (auto it = palettes.constBegin(); it != palettes.constEnd(); ++it) {
        // CPAL numbers its palettes with 16 bits; the first is the default and is not kept.
        const double palette = it.value().toDouble(0);
        if (!it.key().isEmpty() && palette >= 1 && palette <= 0xFFFF && palette == std::floor(palette))
            workspace.palettes.insert(it.key(), int(palette));
    }
    // Taken over unchecked; its contents are left to whoever reads them.
    workspace.finding = root.value(QStringLiteral("finding")).toObject();
    workspace.viewSize =
        named(root.value(QStringLiteral("viewSize")), ViewSizes::all(), ViewSizes::key, workspace.viewSize);
    workspace.checksContrast = root.value(QStringLiteral("checksContrast")).toBool(workspace.checksContrast);
    workspace.collection = root.value(QStringLiteral("collection")).toString();
    return workspace;
}

WorkspaceStore::Loaded WorkspaceStore::load() const
{
    Loaded loaded;
    const QFileInfo info(m_path);
    if (!info.exists())
        return loaded;
    // Set before the checks, so each failure below already has the right status; only a successful
    // decode changes it. A missing file has returned above and is neither logged nor kept aside.
    loaded.status = Loaded::Status::unreadable;
    // Never open anything but a regular file: a FIFO would block the start.
    if (!info.isFile())
        loaded.error = QStringLiteral("%1 is not a regular file").arg(m_path);
    else if (info.size() > maxFileSize)
        loaded.error = QStringLiteral("%1 is too large").arg(m_path);
    // An empty error means that the checks above passed. Size is tested before the file is opened,
    // so readAll does not pull a huge file into memory.
    if (loaded.error.isEmpty()) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            loaded.error = file.errorString();
        } else if (std::optional<SavedWorkspace> workspace = decode(file.readAll(), &loaded.error)) {
            loaded.status = Loaded::Status::read;
            loaded.workspace = std::move(*workspace);
            return loaded;
        }
    }
    // Failed checks, a failed open and a failed decode all meet here. The workspace in the result
    // still holds the defaults, and the file is kept aside so that a later save does not cost the
    // user its contents.
    qCWarning(lcWorkspace).noquote() << "Error reading the workspace:" << loaded.error;
    DurableFile::keepAside(m_path, lcWorkspace, QStringLiteral("workspace file"));
    return loaded;
}

bool WorkspaceStore::save(const SavedWorkspace& workspace, QString* error)
{
    // A direct save on the caller's thread can coincide with one on the pool's thread; the lock
    // makes them take turns from the folder check to the count.
    const QMutexLocker saveLock(&m_saveMutex);
    // Logs the message, hands it over if the caller wants it and returns false, so each failing
    // step can end with a single return.
    auto fail = [&](const QString& message) {
        qCWarning(lcWorkspace).noquote() << "Error saving the workspace:" << message;
        if (error)
            *error = message;
        return false;
    };
    const QString folder = QFileInfo(m_path).absolutePath();
    // QSaveFile says only "Unknown error" when the folder is missing.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    if (QFileInfo(m_path).isDir())
        return fail(QStringLiteral("%1 is a folder").arg(m_path));

    // An empty string from the write means success. This local error hides the parameter of the
    // same name, but the lambda above still refers to the parameter.
    if (const QString error = DurableFile::write(m_path, encode(workspace)); !error.isEmpty())
        return fail(error);
    // Reached only after a completed write, so failed and skipped saves are not counted.
    ++m_writes;
    return true;
}

QFuture<bool> WorkspaceStore::saveInBackground(const SavedWorkspace& workspace)
{
    // The number is taken on the calling thread, so it follows the order of the calls. If saves 2
    // and 3 are queued while 1 is being written, 2 finds the counter at 3 and ends without
    // writing, then 3 writes.
    const quint64 generation = ++m_generation;
    // The workspace is captured by copy, so the caller may go on changing its own. A skipped save
    // also ends with true, which therefore does not prove that this particular state was written.
    return QtConcurrent::run(&m_saver, [this, generation, workspace] {
        return generation != m_generation.load() || save(workspace);
    });
}

void WorkspaceStore::waitForSaves()
{
    // Waits for running and queued saves alike, without a time limit. Calling it from inside a
    // save on the pool would wait for itself.
    m_saver.waitForDone();
}
