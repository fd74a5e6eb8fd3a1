#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

struct Options {
    QCommandLineParser parser;
    QCommandLineOption list{
        QStringLiteral("list"),
        QStringLiteral("Print what each installed font, or each FILE given, is, and exit.")};
    QCommandLineOption similar{
        QStringLiteral("similar"),
        QStringLiteral(
            "Print the installed fonts that look most like NAME (a card's name as --list prints it, or a "
            "font file), nearest first, and exit."),
        QStringLiteral("NAME")};
    QCommandLineOption limit{QStringLiteral("limit"),
                             QStringLiteral("With --similar: how many to print (10)."), QStringLiteral("N"),
                             QStringLiteral("10")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("With --list or --similar: print one JSON array.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};

    Options()
    {
        parser.setApplicationDescription(
            QStringLiteral("Glyphora shows the installed fonts as preview cards of your own texts.\n"
                           "Font files, folders and images given open in the window."));
        parser.addOptions({list, similar, limit, json, help, version});
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Font files or folders to open."),
                                     QStringLiteral("[FILE…]"));
    }
};

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine parsed;
    parsed.files = arguments.mid(1);
    Options options;
    const bool understood = options.parser.parse(arguments);
    const bool terminal = options.parser.isSet(options.list) || options.parser.isSet(options.similar) ||
                          options.parser.isSet(options.help) || options.parser.isSet(options.version);
    if (!terminal)
        return parsed;
    if (!understood) {
        parsed.action = Action::error;
        parsed.error = options.parser.errorText();
        return parsed;
    }
    if (options.parser.isSet(options.help)) {
        parsed.action = Action::help;
    } else if (options.parser.isSet(options.version)) {
        parsed.action = Action::version;
    } else if (options.parser.isSet(options.similar)) {
        parsed.action = Action::similar;
        parsed.similarTo = options.parser.value(options.similar);
        bool number = false;
        parsed.limit = options.parser.value(options.limit).toInt(&number);
        if (!number || parsed.limit < 1) {
            parsed.action = Action::error;
            parsed.error = QStringLiteral("--limit takes a number of 1 or more");
        }
    } else {
        parsed.action = Action::list;
    }
    parsed.json = options.parser.isSet(options.json);
    parsed.files = options.parser.positionalArguments();
    return parsed;
}

QString CommandLine::helpText()
{
    return Options().parser.helpText();
}

QString CommandLine::versionText()
{
    return QStringLiteral("glyphora_app %1\n").arg(QStringLiteral(GLYPHORA_VERSION));
}
