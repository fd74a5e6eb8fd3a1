#include "my_app.h"

#include "base/logging.h"
#include "core/font_manager.h"
#include "core/workspace_store.h"
#include "l10n/app_localizations.h"
#include "text/font_configuration.h"
#include "text/fontconfig/interface_font_memo.h"
#include "text/interface_font_fallback.h"
#include "ui/app_theme.h"
#include "ui/pages/font_preview_page.h"
#include "ui/pages/window_placement_keeper.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

MyApp::MyApp(QApplication& application, const QStringList& preferredLanguages)
    : m_language(AppLocalizations::resolveLanguage(preferredLanguages)),
      m_fontFallback(std::make_unique<InterfaceFontFallback>())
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
    QObject::connect(m_fontFallback.get(), &InterfaceFontFallback::familiesAdded, &addInterfaceFamilies);
}

// Defined here because the header only declares QTranslator, and destroying the unique_ptr needs
// the complete type.
MyApp::~MyApp() = default;

void MyApp::scanFontsAhead()
{
    FontManager::instance().scanAhead();
}

void MyApp::useInterfaceFontsOnly()
{
#ifdef GLYPHORA_HAVE_FONTCONFIG
    // The macro appends each message in both languages, so a message added to the catalogue is
    // covered without a change here.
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

void MyApp::addInterfaceFamilies(const QStringList& families)
{
    QFont font = QApplication::font();
    QStringList named = font.families();
    for (const QString& family : families) {
        if (!named.contains(family))
            named.append(family);
    }
    if (named == font.families())
        return;
    font.setFamilies(named);
    QApplication::setFont(font);
    // Qt 6.4 passes the new font on to no widget made before it; a widget that never set a font of its own
    // takes it by being given none (its children inherit it from there), and lays its text out again.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (!widget->testAttribute(Qt::WA_SetFont))
            widget->setFont(QFont());
    }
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
    // The wordings and the search are typed in any script, and messages name files in any script.
    const FontPreviewPageState* state = &page->state();
    InterfaceFontFallback* fallback = m_fontFallback.get();
    const auto showTexts = [state, fallback] {
        QStringList texts{state->searchText()};
        for (const PreviewTextConfig& text : state->previewTexts())
            texts.append(text.text());
        fallback->show(texts);
    };
    QObject::connect(state, &FontPreviewPageState::changed, fallback,
                     [showTexts](FontPreviewPageState::Aspects aspects) {
                         if (aspects & (FontPreviewPageState::Texts | FontPreviewPageState::Filters))
                             showTexts();
                     });
    QObject::connect(state, &FontPreviewPageState::message, fallback,
                     [fallback](const QString& text) { fallback->show({text}); });
    showTexts();
    page->state().openFonts(pathArguments());
    new WindowPlacementKeeper(*page, page->state());
    return page;
}

QStringList MyApp::pathArguments() const
{
    QStringList paths;
    for (const std::string& argument : m_arguments) {
        const QString path = QString::fromStdString(argument);
        // "-v" is skipped and "fonts/a.ttf" is kept; a file whose own name starts with a dash has
        // to be given as "./-a.ttf".
        if (!path.isEmpty() && !path.startsWith(QLatin1Char('-')))
            paths.append(path);
    }
    return paths;
}

bool MyApp::isHomeScreenReady(const QWidget& screen)
{
    // The cast gives null for any other widget, which then counts as ready, so nobody waits for
    // it.
    const auto* page = qobject_cast<const FontPreviewPage*>(&screen);
    return !page || page->isFirstScreenReady();
}
