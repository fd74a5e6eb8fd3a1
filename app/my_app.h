#pragma once

#include <QLocale>
#include <QStringList>

#include <memory>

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

    QLocale::Language language() const { return m_language; }
    QString title() const;

    // The workspace screen, the one and only screen.
    std::unique_ptr<QWidget> createHomeScreen() const;

private:
    QLocale::Language m_language;
    std::unique_ptr<QTranslator> m_qtTranslator;
};
