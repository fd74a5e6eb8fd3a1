#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// Every option glyphora_app takes, read in one place. The options that answer on the terminal (a listing,
// the help, the version) need no window, so they are told apart before any windowing platform starts.
class CommandLine final {
public:
    enum class Action { openWindow, list, similar, render, disable, enable, help, version, error };

    Action action = Action::openWindow;
    bool json = false;
    // For Action::openWindow: a window of its own even when one is open already.
    bool newWindow = false;
    // For Action::render: the family (as its card is named) or font file drawn, where the picture goes ("-"
    // for standard output), its size (invalid: the card's own) and the texts drawn instead of the saved ones.
    QString renderFont;
    QString output;
    QSize size;
    QStringList texts;
    // For Action::similar: the face asked about, and how many of its nearest to print.
    QString similarTo;
    int limit = 10;
    // Font files (and folders, images) named on the command line, in order; for disable and enable, the
    // names of the fonts.
    QStringList files;
    // For Action::error: what was wrong, one line.
    QString error;

    // arguments: the program path first, as QCoreApplication::arguments() gives them. Anything that asks for
    // no terminal answer opens the window with every argument as a file to open, as before, so options of
    // Qt's own (-style, -platform) still reach it.
    static CommandLine parse(const QStringList& arguments);
    static QString helpText();
    static QString versionText();
};
