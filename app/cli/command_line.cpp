#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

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
    QCommandLineOption json{QStringLiteral("json"), QStringLiteral("With --list: print one JSON array.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};

    Options()
    {
        parser.setApplicationDescription(
            QStringLiteral("Glyphora shows the installed fonts as preview cards of your own texts.\n"
                           "Font files, folders and images given open in the window."));
        parser.addOptions({list, json, disable, enable, help, version});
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
    const bool terminal = options.parser.isSet(options.list) || options.parser.isSet(options.disable) ||
                          options.parser.isSet(options.enable) || options.parser.isSet(options.help) ||
                          options.parser.isSet(options.version);
    if (!terminal)
        return parsed;
    if (!understood) {
        parsed.action = Action::error;
        parsed.error = options.parser.errorText();
        return parsed;
    }
    const int commands = int(options.parser.isSet(options.list)) +
                         int(options.parser.isSet(options.disable)) +
                         int(options.parser.isSet(options.enable));
    if (commands > 1) {
        parsed.action = Action::error;
        parsed.error = QStringLiteral("--list, --disable and --enable go one at a time");
        return parsed;
    }
    if (options.parser.isSet(options.help)) {
        parsed.action = Action::help;
    } else if (options.parser.isSet(options.version)) {
        parsed.action = Action::version;
    } else if (options.parser.isSet(options.disable)) {
        parsed.action = Action::disable;
    } else if (options.parser.isSet(options.enable)) {
        parsed.action = Action::enable;
    } else {
        parsed.action = Action::list;
        parsed.json = options.parser.isSet(options.json);
    }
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
