/*
 * Turns the argument list into one CommandLine value that says which action to take and with what.
 * The arguments are parsed once against a fixed set of options, then sorted into those that need a
 * terminal answer and those that open the window. Terminal commands are checked here, and a misuse
 * comes back as Action::error with its message instead of being printed. The render command has
 * rules of its own, so a separate helper checks it and fills in its fields.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The parser and its options live together because parse() asks about each option through the same
// object that was registered. Members are initialised in order of declaration, so every option
// exists before the constructor body hands it to the parser.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption list{
        QStringLiteral("list"),
        QStringLiteral("Print what each installed font, or each FILE given, is, and exit.")};
    QCommandLineOption disable{
        QStringLiteral("disable"),
        QStringLiteral(
            "Switch the installed fonts NAME… off for every program that uses fontconfig, and exit.\n"
            "A NAME is a card's name as --list prints it, a family (all its files) or a file.")};
    QCommandLineOption enable{QStringLiteral("enable"),
                              QStringLiteral("Switch the fonts NAME… on again, and exit.")};
    QCommandLineOption similar{
        QStringLiteral("similar"),
        QStringLiteral(
            "Print the installed fonts that look most like NAME (a card's name as --list prints it, or a "
            "font file), nearest first, and exit."),
        QStringLiteral("NAME")};
    // The default is text like any other value, so value() yields "10" when the option is absent
    // and parse() needs no special case for that.
    QCommandLineOption limit{QStringLiteral("limit"),
                             QStringLiteral("With --similar: how many to print (10)."), QStringLiteral("N"),
                             QStringLiteral("10")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("With --list or --similar: print one JSON array.")};
    QCommandLineOption newWindow{
        QStringLiteral("new-window"),
        QStringLiteral("Open a window of its own, even when Glyphora is open already.")};
    QCommandLineOption render{
        QStringLiteral("render"),
        QStringLiteral(
            "Save the card picture of FONT (a family as its card is named, or a font file) with the "
            "saved workspace's texts and background, and exit."),
        QStringLiteral("FONT")};
    // Two names for one option: isSet() and value() answer the same for -o and --output.
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("With --render: the PNG file to write, - for standard output."),
                              QStringLiteral("OUT")};
    QCommandLineOption size{
        QStringLiteral("size"),
        QStringLiteral("With --render: the picture's size in pixels; without it, the background "
                       "image's own size, as Export Image's."),
        QStringLiteral("WxH")};
    QCommandLineOption text{
        QStringLiteral("text"),
        QStringLiteral("With --render: a text drawn instead of the saved ones; up to three times."),
        QStringLiteral("TEXT")};
    // Help and version are declared as plain options, and parse() on the parser neither prints nor
    // exits, so both come back to the caller as actions.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};

    Options()
    {
        parser.setApplicationDescription(
            QStringLiteral("Glyphora shows the installed fonts as preview cards of your own texts.\n"
                           "Font files, folders and images given open in the window."));
        parser.addOptions({list, similar, limit, json, disable, enable, newWindow, render, output, size, text,
                           help, version});
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Font files or folders to open."),
                                     QStringLiteral("[FILE…]"));
    }
};

// WxH, both from 1 to 16384 pixels, as Export Image's sizes are.
QSize parseSize(const QString& text)
{
    // The split is on a lower-case x only: "800x600" gives two parts, while "800X600" gives one
    // and "1x2x3" gives three, and both of those are refused.
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    // toInt() returns 0 on failure, so these flags tell text that is no number; in "x600" the
    // first part is empty and wide stays false.
    bool wide = false;
    bool high = false;
    const int width = parts.at(0).toInt(&wide);
    const int height = parts.at(1).toInt(&high);
    constexpr int largest = 16384;
    if (!wide || !high || width < 1 || height < 1 || width > largest || height > largest)
        return {};
    // Every refusal above returns a default QSize, which is invalid, and the caller tests for that
    // with isValid().
    return {width, height};
}

// Takes the half-filled result by value and returns it completed. Options that belong to other
// commands are not looked at here.
CommandLine parseRender(const Options& options, CommandLine parsed)
{
    parsed.files = options.parser.positionalArguments();
    parsed.renderFont = options.parser.value(options.render);
    parsed.output = options.parser.value(options.output);
    parsed.texts = options.parser.values(options.text);
    // The action starts as error, and only the last branch below, reached when no check objected,
    // turns it into render. The first failing check gives the one message, so with both the font
    // and the output missing the user reads about the font. The size is parsed inside its own
    // check and stays invalid when --size is not given.
    parsed.action = CommandLine::Action::error;
    if (parsed.renderFont.isEmpty())
        parsed.error = QStringLiteral("--render needs a family or a font file.");
    else if (parsed.output.isEmpty())
        parsed.error = QStringLiteral("--render needs -o OUT (a PNG file, or - for standard output).");
    else if (!parsed.files.isEmpty())
        parsed.error = QStringLiteral("--render draws one font; unexpected: %1").arg(parsed.files.first());
    else if (parsed.texts.size() > 3)
        parsed.error = QStringLiteral("--render draws up to three texts.");
    else if (options.parser.isSet(options.size) &&
             !(parsed.size = parseSize(options.parser.value(options.size))).isValid())
        parsed.error = QStringLiteral("--size takes WxH, from 1x1 to 16384x16384: %1")
                           .arg(options.parser.value(options.size));
    else
        parsed.action = CommandLine::Action::render;
    return parsed;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine parsed;
    // Everything after the program path counts as a file for now. This stands when the window is
    // opened with options the parser does not know.
    parsed.files = arguments.mid(1);
    Options options;
    // parse() returns false on a mistake such as an unknown option, yet still records the options
    // it did recognise, so the isSet() calls below work either way.
    const bool understood = options.parser.parse(arguments);
    // The options that change the outcome from opening a window to answering on the terminal.
    // Those that only refine another command, such as --json or --limit, are left out, so alone
    // they still open the window.
    const bool terminal = options.parser.isSet(options.list) || options.parser.isSet(options.similar) ||
                          options.parser.isSet(options.disable) || options.parser.isSet(options.enable) ||
                          options.parser.isSet(options.help) || options.parser.isSet(options.version) ||
                          options.parser.isSet(options.render);
    if (!terminal) {
        if (understood) {
            parsed.files = options.parser.positionalArguments();
            parsed.newWindow = options.parser.isSet(options.newWindow);
        } else {
            // The arguments were not understood, so the parser's own split is not used and the
            // flag is looked for by its exact spelling. It also stays in the file list, along with
            // everything else.
            parsed.newWindow = parsed.files.contains(QStringLiteral("--new-window"));
        }
        return parsed;
    }
    // A terminal command is strict where the window is lenient: one unknown option beside --list
    // ends in an error, not in a window.
    if (!understood) {
        parsed.action = Action::error;
        parsed.error = options.parser.errorText();
        return parsed;
    }
    // Each flag counts as 0 or 1, so --list with --disable makes 2 and is refused. The remaining
    // terminal options are not counted; among them the order of the branches below decides.
    const int commands = int(options.parser.isSet(options.list)) +
                         int(options.parser.isSet(options.disable)) +
                         int(options.parser.isSet(options.enable));
    if (commands > 1) {
        parsed.action = Action::error;
        parsed.error = QStringLiteral("--list, --disable and --enable go one at a time");
        return parsed;
    }
    // The first match wins: --help beats --version, which beats --render, then --similar, then the
    // three counted above. The last branch needs no test, since only --list can be left.
    if (options.parser.isSet(options.help)) {
        parsed.action = Action::help;
    } else if (options.parser.isSet(options.version)) {
        parsed.action = Action::version;
    } else if (options.parser.isSet(options.render)) {
        // Returns at once because parseRender() fills in the files itself, and the json flag has
        // no part in a render.
        return parseRender(options, std::move(parsed));
    } else if (options.parser.isSet(options.similar)) {
        parsed.action = Action::similar;
        parsed.similarTo = options.parser.value(options.similar);
        bool number = false;
        // "abc" gives 0 with number false, and "0" converts well but fails the test for 1 or more;
        // both end in the same error.
        parsed.limit = options.parser.value(options.limit).toInt(&number);
        if (!number || parsed.limit < 1) {
            parsed.action = Action::error;
            parsed.error = QStringLiteral("--limit takes a number of 1 or more");
        }
    } else if (options.parser.isSet(options.disable)) {
        parsed.action = Action::disable;
    } else if (options.parser.isSet(options.enable)) {
        parsed.action = Action::enable;
    } else {
        parsed.action = Action::list;
    }
    parsed.json = options.parser.isSet(options.json);
    parsed.files = options.parser.positionalArguments();
    return parsed;
}

QString CommandLine::helpText()
{
    // Builds a fresh set of options for the text, so it can be asked for without parsing any
    // arguments first.
    return Options().parser.helpText();
}

QString CommandLine::versionText()
{
    // QStringLiteral works on string literals only, so the build has to define GLYPHORA_VERSION
    // with its quotes.
    return QStringLiteral("glyphora_app %1\n").arg(QStringLiteral(GLYPHORA_VERSION));
}
