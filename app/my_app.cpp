#include "my_app.h"

#include "base/logging.h"
#include "core/font_manager.h"
#include "core/workspace_store.h"
#include "l10n/app_localizations.h"
#include "text/font_configuration.h"
#include "text/interface_font_memo.h"
#include "ui/app_theme.h"
#include "ui/pages/font_preview_page.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

MyApp::MyApp(QApplication& application, const QStringList& preferredLanguages)
    : m_language(AppLocalizations::resolveLanguage(preferredLanguages))
{
    const QStringList interfaceFamilies = FontConfiguration::addInterfaceFonts();
    if (!interfaceFamilies.isEmpty()) {
        // Named in order, so that Latin text comes from the Latin face and Japanese from the Japanese one.
        QFont font = QApplication::font();
        font.setFamilies(interfaceFamilies);
        QApplication::setFont(font);
    }
    AppLocalizations::install(m_language);
    const QLocale locale(m_language);
    QLocale::setDefault(locale);

    // Qt's own texts (dialog buttons, context menus) in the same language as ours.
    if (m_language != QLocale::English) {
        m_qtTranslator = std::make_unique<QTranslator>();
        if (m_qtTranslator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            application.installTranslator(m_qtTranslator.get());
        else
            qCDebug(lcApp) << "Qt's own translations are not installed for" << locale.name();
    }

    application.setStyle(QStringLiteral("Fusion"));
    application.setPalette(AppTheme::palette());
}

MyApp::~MyApp() = default;

void MyApp::scanFontsAhead()
{
    FontManager::instance().scanAhead();
}

void MyApp::useInterfaceFontsOnly()
{
#ifdef GLYPHORA_HAVE_FONTCONFIG
    QString text;
    // clang-format off
#define GLYPHORA_MESSAGE(key, en, ja) text += QStringLiteral(en) + QStringLiteral(ja);
#include "l10n/app_messages.h"
#undef GLYPHORA_MESSAGE
    // clang-format on
    // Digits and punctuation that values and Qt's own Japanese texts show.
    text += QStringLiteral("0123456789%+-/:;()[]…・「」、。ー");
    if (!FontConfiguration::useInterfaceFontsOnly(text, InterfaceFontMemo::defaultPath()))
        qCDebug(lcApp) << "No interface fonts found; Qt's font database keeps every installed font";
#endif
}

QString MyApp::title() const
{
    return AppLocalizations::current().appTitle();
}

std::unique_ptr<QWidget> MyApp::createHomeScreen() const
{
    auto page = std::make_unique<FontPreviewPage>(FontPreviewPageState::Dependencies{
        .workspaceStore = std::make_shared<WorkspaceStore>(WorkspaceStore::defaultPath())});
    page->reloadOnFontChanges(FontManager::platformFontFolders());
    page->state().openFonts(pathArguments());
    return page;
}

QStringList MyApp::pathArguments() const
{
    QStringList paths;
    for (const std::string& argument : m_arguments) {
        const QString path = QString::fromStdString(argument);
        if (!path.isEmpty() && !path.startsWith(QLatin1Char('-')))
            paths.append(path);
    }
    return paths;
}

bool MyApp::isHomeScreenReady(const QWidget& screen)
{
    const auto* page = qobject_cast<const FontPreviewPage*>(&screen);
    return !page || page->isFirstScreenReady();
}
