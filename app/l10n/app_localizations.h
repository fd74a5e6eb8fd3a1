#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

// The catalogue of every user-visible text. Two variants exist, English and Japanese; the one for the
// language chosen at start is installed once and read through current().
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    virtual QLocale::Language language() const = 0;

#define GLYPHORA_MESSAGE(key, en, ja) virtual QString key() const = 0;
#include "app_messages.h"
#undef GLYPHORA_MESSAGE

    // "Text 2" / "テキスト 2": the heading of a sample text's settings, one-based.
    QString textLabel(int number) const;
    // "3 characters from another font": how many characters of the sample texts a card's file lacks.
    QString foreignCharacters(int count) const;
    // "Noto Sans · 18 styles": a family card's header.
    QString familyStyleCount(const QString& family, int count) const;

    // The variant for a locale whose language is English or Japanese (country and script ignored).
    static bool isSupported(const QLocale& locale);
    // Throws std::invalid_argument for any other language; callers check isSupported first.
    static std::unique_ptr<AppLocalizations> lookup(const QLocale& locale);

    // The first English or Japanese entry of a preferred-language list ("ja_JP", "en-GB", ...), else English.
    static QLocale::Language resolveLanguage(const QStringList& preferredLanguages);

    static const AppLocalizations& current();
    static void install(QLocale::Language language);
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    using AppLocalizations::familyStyleCount;
    using AppLocalizations::foreignCharacters;
    using AppLocalizations::textLabel;
    QLocale::Language language() const override { return QLocale::English; }
// clang-format off
#define GLYPHORA_MESSAGE(key, en, ja) QString key() const override { return QStringLiteral(en); }
// clang-format on
#include "app_messages.h"
#undef GLYPHORA_MESSAGE
};

class AppLocalizationsJa final : public AppLocalizations {
public:
    using AppLocalizations::familyStyleCount;
    using AppLocalizations::foreignCharacters;
    using AppLocalizations::textLabel;
    QLocale::Language language() const override { return QLocale::Japanese; }
// clang-format off
#define GLYPHORA_MESSAGE(key, en, ja) QString key() const override { return QStringLiteral(ja); }
// clang-format on
#include "app_messages.h"
#undef GLYPHORA_MESSAGE
};
