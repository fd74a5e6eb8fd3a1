/*
 * Chooses between the English and Japanese catalogues and fills numbers and names into their
 * texts. resolveLanguage() reduces the preferred languages to one of the two, install() has
 * lookup() make that catalogue, and current() returns it, installing English if nothing was
 * installed before.
 */
#include "app_localizations.h"

#include <stdexcept>

namespace {
std::unique_ptr<AppLocalizations>& installed()
{
    static std::unique_ptr<AppLocalizations> catalogue;
    return catalogue;
}
} // namespace

QString AppLocalizations::textLabel(int number) const
{
    return textLabel() + QLatin1Char(' ') + QString::number(number);
}

QString AppLocalizations::foreignCharacters(int count) const
{
    // Only exactly 1 takes the singular wording; 0 takes the plural one.
    return count == 1 ? oneForeignCharacter() : foreignCharacters().arg(count);
}

QString AppLocalizations::familyStyleCount(const QString& family, int count) const
{
    // Both values go in through one arg() call, so a "%1" inside a family name is not mistaken for
    // the place of the count.
    return count == 1 ? familyOneStyle().arg(family) : familyStyleCount().arg(family, QString::number(count));
}

bool AppLocalizations::isSupported(const QLocale& locale)
{
    return locale.language() == QLocale::English || locale.language() == QLocale::Japanese;
}

std::unique_ptr<AppLocalizations> AppLocalizations::lookup(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::English:
        return std::make_unique<AppLocalizationsEn>();
    case QLocale::Japanese:
        return std::make_unique<AppLocalizationsJa>();
    default:
        break;
    }
    const QString message =
        QStringLiteral(
            "AppLocalizations.delegate failed to load unsupported locale \"%1\". This is likely an issue "
            "with the localizations generation tool. Please file an issue on GitHub with a reproducible "
            "sample app and the gen-l10n configuration that was used.")
            .arg(locale.name());
    throw std::invalid_argument(message.toStdString());
}

QLocale::Language AppLocalizations::resolveLanguage(const QStringList& preferredLanguages)
{
    for (const QString& tag : preferredLanguages) {
        // A tag Qt cannot read becomes the C locale, which is passed over like any unsupported
        // language: "fr-FR", "ja_JP", "en-GB" gives Japanese.
        const QLocale locale(tag);
        if (isSupported(locale))
            return locale.language();
    }
    return QLocale::English;
}

const AppLocalizations& AppLocalizations::current()
{
    if (!installed())
        install(QLocale::English);
    return *installed();
}

void AppLocalizations::install(QLocale::Language language)
{
    // This destroys the previous catalogue, so a reference from current() must not be kept across
    // it. If lookup() throws, the old one stays.
    installed() = lookup(QLocale(language));
}
