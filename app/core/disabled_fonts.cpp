/*
 * Reads and edits a fontconfig configuration file whose rejectfont entries name font files to
 * hide. parse() turns the bytes into a tree of Node and write() turns it back, so unrelated
 * content passes through an edit. entries() and rewrite() work on bytes alone, while files() and
 * change() wrap them in file access. disable() and enable() both call change(), which locks,
 * reads, rewrites and saves only when the bytes differ. An edit demands the marker comment and a
 * fontconfig root, whereas reading does not ask for the marker.
 */
#include "disabled_fonts.h"

#include "base/logging.h"
#include "durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace {

// What tells this program's file from one the user or another program wrote under the same name.
constexpr QLatin1StringView marker{"Written by Glyphora"};
// A file this large was not written by us.
constexpr qint64 maxFileSize = 4 * 1024 * 1024;
// As for favourites: a save holds the lock for milliseconds; a dead writer's lock is taken over.
constexpr int staleLockMs = 10 * 1000;
constexpr int lockWaitMs = 35 * 1000;

// Parsed like a file from disk, so it must hold the marker and a fontconfig root or ourDocument()
// would refuse it. The white space in rejectfont sets the indent of the first entry.
const QByteArray newFile =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
    "<!-- Written by Glyphora: the fonts switched off there, for every program that uses "
    "fontconfig. Glyphora changes this file as fonts are switched off and on again; "
    "whatever else is added here is kept. -->\n"
    "<fontconfig>\n"
    "\t<selectfont>\n"
    "\t\t<rejectfont>\n"
    "\t\t</rejectfont>\n"
    "\t</selectfont>\n"
    "</fontconfig>\n";

// The file as a tree of what the reader saw, written back token by token, so a hand edit's comments, order
// and spacing stay as they were.
struct Node {
    // Stays NoToken for the document node that holds the top level, which write() handles in its
    // default branch.
    QXmlStreamReader::TokenType type = QXmlStreamReader::NoToken;
    QString name; // element, processing instruction's target, entity reference
    QXmlStreamAttributes attributes;
    QString text; // characters, comment, DTD, processing instruction's data, document's version
    bool cdata = false;
    std::vector<Node> children;

    bool isElement(QLatin1StringView elementName) const
    {
        return type == QXmlStreamReader::StartElement && name == elementName;
    }
    bool isWhitespace() const
    {
        // A CDATA section counts as content even when blank, so it is never copied or erased as
        // indentation.
        return type == QXmlStreamReader::Characters && !cdata && text.trimmed().isEmpty();
    }
    QString innerText() const
    {
        // Joins direct text only, which a comment may split: /a, a comment, then /b gives /a/b.
        // Text in nested elements is left out.
        QString all;
        for (const Node& child : children) {
            if (child.type == QXmlStreamReader::Characters)
                all += child.text;
        }
        return all;
    }
};

Node element(const QString& name, std::vector<Node> children = {}, QXmlStreamAttributes attributes = {})
{
    return {QXmlStreamReader::StartElement, name, std::move(attributes), {}, false, std::move(children)};
}

Node characters(const QString& text)
{
    return {QXmlStreamReader::Characters, {}, {}, text, false, {}};
}

std::optional<Node> parse(const QByteArray& bytes, QString* error)
{
    QXmlStreamReader reader(bytes);
    Node document;
    // The stack of open elements, innermost last. Its pointers stay valid because only the
    // innermost element gains children: the vectors that hold the open elements do not grow until
    // those are closed.
    std::vector<Node*> open{&document};
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType type = reader.readNext();
        Node& parent = *open.back();
        switch (type) {
        case QXmlStreamReader::StartDocument:
            // The version is empty when the file has no XML declaration, and write() then adds
            // none.
            parent.children.push_back({type, {}, {}, reader.documentVersion().toString(), false, {}});
            break;
        case QXmlStreamReader::StartElement:
            parent.children.push_back(element(reader.qualifiedName().toString(), {}, reader.attributes()));
            open.push_back(&parent.children.back());
            break;
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            parent.children.push_back({type, {}, {}, reader.text().toString(), reader.isCDATA(), {}});
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::DTD:
            parent.children.push_back({type, {}, {}, reader.text().toString(), false, {}});
            break;
        // An entity the reader could not resolve is kept by name, so it is written back as a
        // reference.
        case QXmlStreamReader::EntityReference:
            parent.children.push_back({type, reader.name().toString(), {}, {}, false, {}});
            break;
        case QXmlStreamReader::ProcessingInstruction:
            parent.children.push_back({type,
                                       reader.processingInstructionTarget().toString(),
                                       {},
                                       reader.processingInstructionData().toString(),
                                       false,
                                       {}});
            break;
        default:
            break;
        }
    }
    // An error also makes atEnd() true, so the loop ends the same way and the two cases are told
    // apart here; the partial tree is dropped.
    if (reader.hasError()) {
        *error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return std::nullopt;
    }
    return document;
}

void write(QXmlStreamWriter& writer, const Node& node)
{
    switch (node.type) {
    case QXmlStreamReader::StartDocument:
        if (!node.text.isEmpty())
            writer.writeStartDocument(node.text);
        break;
    case QXmlStreamReader::StartElement:
        writer.writeStartElement(node.name);
        writer.writeAttributes(node.attributes);
        for (const Node& child : node.children)
            write(writer, child);
        writer.writeEndElement();
        break;
    case QXmlStreamReader::Characters:
        if (node.cdata)
            writer.writeCDATA(node.text);
        else
            writer.writeCharacters(node.text);
        break;
    case QXmlStreamReader::Comment:
        writer.writeComment(node.text);
        break;
    case QXmlStreamReader::DTD:
        writer.writeDTD(node.text);
        break;
    case QXmlStreamReader::EntityReference:
        writer.writeEntityReference(node.name);
        break;
    case QXmlStreamReader::ProcessingInstruction:
        writer.writeProcessingInstruction(node.name, node.text);
        break;
    default:
        // The reader keeps no spacing outside the root element: each item of the prolog gets a line.
        for (const Node& child : node.children) {
            write(writer, child);
            if (child.type == QXmlStreamReader::DTD || child.type == QXmlStreamReader::Comment ||
                child.type == QXmlStreamReader::ProcessingInstruction)
                writer.writeCharacters(QStringLiteral("\n"));
        }
        break;
    }
}

bool isGlobPattern(const QString& text)
{
    // fontconfig's globs know `*` and `?` and no escape for them; `[` is an ordinary character to them.
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// The file an entry of a rejectfont names: a glob that is a plain path, or a pattern matching one file.
QString fileOf(const Node& entry)
{
    // An empty result means the entry does not stand for one file, and callers leave it alone. A
    // glob such as /fonts/A* is one of those.
    if (entry.isElement(QLatin1StringView("glob"))) {
        const QString text = entry.innerText();
        return isGlobPattern(text) ? QString() : text;
    }
    if (!entry.isElement(QLatin1StringView("pattern")))
        return {};
    const Node* only = nullptr;
    for (const Node& child : entry.children) {
        if (child.type != QXmlStreamReader::StartElement)
            continue;
        // A second element would add a condition, so the pattern would no longer mean the file
        // alone.
        if (only)
            return {};
        only = &child;
    }
    if (!only || !only->isElement(QLatin1StringView("patelt")) ||
        only->attributes.value(QLatin1StringView("name")) != QLatin1StringView("file"))
        return {};
    const Node* value = nullptr;
    for (const Node& child : only->children) {
        if (child.type != QXmlStreamReader::StartElement)
            continue;
        if (value)
            return {};
        value = &child;
    }
    return value && value->isElement(QLatin1StringView("string")) ? value->innerText() : QString();
}

// A plain path is named by a glob, as users write these entries; one holding a glob's characters by a
// pattern that matches that file only.
Node entryFor(const QString& file)
{
    // Must stay the inverse of fileOf(), or an entry written here could not be found again.
    // /f/a.ttf becomes a glob; /f/a*.ttf becomes a pattern, since as a glob it would also hide
    // /f/ab.ttf.
    if (!isGlobPattern(file))
        return element(QStringLiteral("glob"), {characters(file)});
    QXmlStreamAttributes name;
    name.append(QStringLiteral("name"), QStringLiteral("file"));
    return element(
        QStringLiteral("pattern"),
        {element(QStringLiteral("patelt"), {element(QStringLiteral("string"), {characters(file)})}, name)});
}

// Looks at any depth but only in comments, so the same words in an element's text do not count.
bool hasMarker(const Node& node)
{
    if (node.type == QXmlStreamReader::Comment && node.text.contains(marker))
        return true;
    for (const Node& child : node.children) {
        if (hasMarker(child))
            return true;
    }
    return false;
}

Node* rootOf(Node& document)
{
    // Only the first element is judged, as XML allows one root. The result points into document
    // and lasts while its child list is unchanged.
    for (Node& child : document.children) {
        if (child.type == QXmlStreamReader::StartElement)
            return child.isElement(QLatin1StringView("fontconfig")) ? &child : nullptr;
    }
    return nullptr;
}

// Every rejectfont of the file's selectfonts, in order.
std::vector<Node*> rejectLists(Node& root)
{
    // The pointers reach into the selectfonts' child vectors: appending an entry to a rejectfont
    // keeps them valid, adding a rejectfont beside it may not.
    std::vector<Node*> lists;
    for (Node& select : root.children) {
        if (!select.isElement(QLatin1StringView("selectfont")))
            continue;
        for (Node& reject : select.children) {
            if (reject.isElement(QLatin1StringView("rejectfont")))
                lists.push_back(&reject);
        }
    }
    return lists;
}

// Appends node to parent's children before its closing whitespace, indented as the entry before it or one
// step further than the closing tag.
void appendIndented(Node& parent, Node node)
{
    std::vector<Node>& children = parent.children;
    // The last child must be white space, as it places the closing tag; where there is none, a
    // line feed is added.
    QString closing = QStringLiteral("\n");
    if (!children.empty() && children.back().isWhitespace())
        closing = children.back().text;
    else
        children.push_back(characters(closing));
    QString indent = closing + QLatin1Char('\t');
    // Looks back for the last element and copies the white space before it: if A stands behind
    // three tabs and the closing tag behind two, B also gets three. In a list holding nothing but
    // its closing white space the loop does not run, and the indent is that plus one tab. Stopping
    // at 2 keeps both indices in range.
    for (std::size_t i = children.size() - 1; i >= 2; --i) {
        if (children[i - 1].type == QXmlStreamReader::StartElement) {
            if (children[i - 2].isWhitespace())
                indent = children[i - 2].text;
            break;
        }
    }
    children.insert(children.end() - 1, characters(indent));
    children.insert(children.end() - 1, std::move(node));
}

std::optional<Node> ourDocument(const QByteArray& current, QString* error)
{
    // A missing or blank file starts from the template, which passes the same checks as any other.
    const bool fresh = current.trimmed().isEmpty();
    std::optional<Node> document = parse(fresh ? newFile : current, error);
    if (!document)
        return std::nullopt;
    if (!hasMarker(*document)) {
        *error = QStringLiteral("it was not written by Glyphora");
        return std::nullopt;
    }
    // A document returned from here has a root, which rewrite() relies on when it dereferences
    // rootOf() unchecked.
    if (!rootOf(*document)) {
        *error = QStringLiteral("it is not a fontconfig configuration");
        return std::nullopt;
    }
    return document;
}

} // namespace

bool DisabledFonts::isSupported()
{
#if defined(GLYPHORA_HAVE_FONTCONFIG) && !defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

QString DisabledFonts::defaultPath()
{
    // fontconfig's own rule, not QStandardPaths': its test mode would hide the file from fontconfig.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative value falls back: XDG_CONFIG_HOME=conf gives .config in the home
    // folder.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    // fontconfig loads only names that begin with a digit and end in .conf from such a folder.
    return config + QStringLiteral("/fontconfig/conf.d/90-glyphora-disabled.conf");
}

DisabledFonts::DisabledFonts(QString path) : m_path(std::move(path)) {}

QString DisabledFonts::unwritable(const QString& file)
{
    // A path the local file name encoding cannot carry comes back changed from this round trip and
    // is refused. So is an empty one, which fileOf() uses to mean no file.
    if (file.isEmpty() || !file.isValidUtf16() || QFile::decodeName(QFile::encodeName(file)) != file)
        return QStringLiteral("%1: the path is not valid text").arg(file);
    // Works on UTF-16 units; surrogates need no test here, as isValidUtf16() has already made sure
    // they come in pairs.
    for (const QChar c : file) {
        // XML cannot carry other control characters; a carriage return would come back as a line feed.
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            return QStringLiteral("%1: the path holds a control character").arg(file);
        if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return QStringLiteral("%1: the path holds a character XML cannot carry").arg(file);
    }
    return {};
}

std::optional<QSet<QString>> DisabledFonts::entries(const QByteArray& bytes, QString* error)
{
    std::optional<Node> document = parse(bytes, error);
    if (!document)
        return std::nullopt;
    QSet<QString> files;
    // Well-formed XML with another root gives an empty set, not an error; null is kept for input
    // that does not parse.
    Node* root = rootOf(*document);
    if (!root)
        return files;
    for (const Node* reject : rejectLists(*root)) {
        for (const Node& entry : reject->children) {
            if (const QString file = fileOf(entry); !file.isEmpty())
                files.insert(file);
        }
    }
    return files;
}

std::optional<QByteArray> DisabledFonts::rewrite(const QByteArray& current, const QStringList& add,
                                                 const QStringList& remove, QString* error)
{
    std::optional<Node> document = ourDocument(current, error);
    if (!document)
        return std::nullopt;
    Node& root = *rootOf(*document);
    const QSet<QString> removed(remove.begin(), remove.end());
    QSet<QString> present;
    // Entries in all the lists count, so a removal finds each copy and an addition makes no second
    // one.
    std::vector<Node*> lists = rejectLists(root);
    for (Node* reject : lists) {
        std::vector<Node>& children = reject->children;
        for (std::size_t i = 0; i < children.size();) {
            const QString file = fileOf(children[i]);
            if (file.isEmpty() || !removed.contains(file)) {
                if (!file.isEmpty())
                    present.insert(file);
                ++i;
                continue;
            }
            // The entry's line goes with it.
            const bool indented = i > 0 && children[i - 1].isWhitespace();
            const auto at = children.begin() + qsizetype(i);
            // With indent, A, indent, B and A at index 1, indices 0 and 1 are erased and i falls
            // to 0, now the indent before B. Without an indent i stays, as the next child has
            // moved into its place.
            children.erase(indented ? at - 1 : at, at + 1);
            if (indented)
                --i;
        }
    }
    for (const QString& file : add) {
        // A path in both lists ends up removed. Repeats within add are caught too, since present
        // grows as entries are written.
        if (present.contains(file) || removed.contains(file))
            continue;
        if (lists.empty()) {
            Node select = element(QStringLiteral("selectfont"), {characters(QStringLiteral("\n\t"))});
            appendIndented(select,
                           element(QStringLiteral("rejectfont"), {characters(QStringLiteral("\n\t"))}));
            appendIndented(root, std::move(select));
            // Fetched only once the new selectfont sits in root, as the pointers must reach into
            // the document itself.
            lists = rejectLists(root);
        }
        // Growing the rejectfont's children does not move the rejectfont, so lists stays valid for
        // the next path.
        appendIndented(*lists.front(), entryFor(file));
        present.insert(file);
    }
    QByteArray bytes;
    // Automatic formatting stays off, which is the writer's default: the tree's own white space is
    // the layout.
    QXmlStreamWriter writer(&bytes);
    write(writer, *document);
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    return bytes;
}

QSet<QString> DisabledFonts::files(QString* error) const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return {};
    QString why;
    // Checked before opening, since a FIFO would block and a huge file would be read whole.
    if (!info.isFile() || info.size() > maxFileSize) {
        why = QStringLiteral("it is not a file Glyphora wrote");
    } else {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly)) {
            if (std::optional<QSet<QString>> read = entries(file.readAll(), &why))
                return *read;
        } else {
            why = file.errorString();
        }
    }
    qCWarning(lcFonts).noquote() << "Could not read the fonts switched off from" << m_path << why;
    if (error)
        *error = QStringLiteral("Could not read %1: %2").arg(m_path, why);
    return {};
}

QString DisabledFonts::disable(const QStringList& files)
{
    // Every path is checked before anything is written, so one bad path refuses the whole list.
    for (const QString& file : files) {
        if (const QString why = unwritable(file); !why.isEmpty())
            return why;
    }
    return change(files, {});
}

QString DisabledFonts::enable(const QStringList& files)
{
    // Paths are not checked here: one without an entry simply removes nothing.
    return change({}, files);
}

QString DisabledFonts::change(const QStringList& add, const QStringList& remove)
{
    if (!isSupported())
        return QStringLiteral("Fonts are switched off through fontconfig, which this system does not use");
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return QStringLiteral("Could not make the folder %1").arg(folder);
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(staleLockMs);
    if (!lock.tryLock(lockWaitMs)) {
        if (lock.error() == QLockFile::LockFailedError)
            return QStringLiteral("Could not lock %1 to change it").arg(m_path);
        return QStringLiteral("Could not write in the folder %1").arg(folder);
    }
    QByteArray current;
    // Looked at under the lock, as another process may have written or replaced the file during
    // the wait. The lock is held until the return, so no other holder can write between this read
    // and the write below.
    if (const QFileInfo now(m_path); now.exists()) {
        if (!now.isFile())
            return QStringLiteral("%1 is not a regular file; it is left as it is").arg(m_path);
        if (now.size() > maxFileSize)
            return QStringLiteral("%1 was not written by Glyphora; it is left as it is").arg(m_path);
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("Could not read %1: %2").arg(m_path, file.errorString());
        current = file.readAll();
    }
    // Switching fonts on needs no file: without this, a template with no entries would be written.
    if (current.isEmpty() && add.isEmpty())
        return {};
    QString why;
    const std::optional<QByteArray> bytes = rewrite(current, add, remove, &why);
    if (!bytes)
        return QStringLiteral("%1 is left as it is: %2").arg(m_path, why);
    // Disabling a font already listed can end here, with the file left alone.
    if (*bytes == current)
        return {};
    if (const QString failed = DurableFile::write(m_path, *bytes); !failed.isEmpty())
        return QStringLiteral("Could not write %1: %2").arg(m_path, failed);
    return {};
}
