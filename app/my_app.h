#pragma once

#include <QLocale>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class InterfaceFontFallback;
class QApplication;
class QTranslator;
class QWidget;

// The root of Glyphora's interface: picks the language, installs the message catalogue and Qt's own
// translations, applies the theme and makes the single screen.
class MyApp final {
public:
    // preferredLanguages: the system's preferred languages, most preferred first.
    explicit MyApp(QApplication& application,
                   const QStringList& preferredLanguages = QLocale::system().uiLanguages());
    ~MyApp();

    // Before the QApplication is made: Qt's font database gets the interface's own fonts only (those that
    // show every text of the catalogue, English and Japanese), read into memory here and given to Qt by the
    // constructor, not every installed font, which the cards never draw through Qt. Does nothing where fonts
    // are not found through fontconfig.
    static void useInterfaceFontsOnly();
    // Names these families after those the interface's font names already (faces given to Qt for text in
    // other scripts): every widget then lays its text out again, with them.
    static void addInterfaceFamilies(const QStringList& families);
    // First thing at start: the installed fonts' folders are scanned on a worker while the rest of the
    // start-up (the interface's fonts, the window) goes on, so the first list of cards does not wait for it.
    static void scanFontsAhead();

    QLocale::Language language() const { return m_language; }
    QString title() const;

    // The command-line arguments, UTF-8, without the program path: font files and folders to open, each
    // shown as a card that is not installed. Options (starting with "-") are left alone.
    void setArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
    const std::vector<std::string>& arguments() const { return m_arguments; }

    // The workspace screen, the one and only screen.
    std::unique_ptr<QWidget> createHomeScreen() const;
    // The arguments that name files or folders.
    QStringList pathArguments() const;
    // Whether the screen createHomeScreen made shows its first cards in their own faces (true for any
    // other widget).
    static bool isHomeScreenReady(const QWidget& screen);
    // How long the window waits, hidden, for the first cards before it shows the progress indicator instead.
    static constexpr int homeScreenWaitMs = 250;

private:
    QLocale::Language m_language;
    std::unique_ptr<QTranslator> m_qtTranslator;
    // Faces for the texts in other scripts the screen shows.
    std::unique_ptr<InterfaceFontFallback> m_fontFallback;
    std::vector<std::string> m_arguments;
};
