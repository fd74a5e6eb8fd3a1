#include "font_preview_page.h"

#include "l10n/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

FontPreviewPage::FontPreviewPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(AppLocalizations::current().appTitle(), this);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    layout->addStretch();
}
