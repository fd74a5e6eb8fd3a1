/*
 * Shows three combo boxes and translates between their rows and an ExportOptions. A box's row
 * number is the numeric value of its enum, so options() and setOptions() are plain casts in
 * opposite directions. Accepting the dialog emits exportRequested with the rows as they stand at
 * that moment; cancelling emits nothing.
 */
#include "export_selected_dialog.h"

#include "l10n/app_localizations.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

ExportSelectedDialog::ExportSelectedDialog(int familyCount, const ExportOptions& options, QWidget* parent)
    : QDialog(parent), m_layout(new QComboBox(this)), m_format(new QComboBox(this)),
      m_size(new QComboBox(this))
{
    const AppLocalizations& l10n = AppLocalizations::current();
    setObjectName(QStringLiteral("exportSelectedDialog"));
    setWindowTitle(l10n.exportSelected());
    m_layout->setObjectName(QStringLiteral("exportLayout"));
    // The order of these rows is a rule: options() casts the row straight to
    // ExportOptions::Layout, so moving one here without the enum changes what is exported. The
    // format and size rows below follow the same rule.
    m_layout->addItems(
        {l10n.exportOneFilePerFont(), l10n.exportContactSheetPdf(), l10n.exportContactSheetPng()});
    m_format->setObjectName(QStringLiteral("exportFormat"));
    m_format->addItems({QStringLiteral("PNG"), QStringLiteral("JPEG")});
    m_size->setObjectName(QStringLiteral("exportSize"));
    m_size->addItems({l10n.exportSizeImage(), l10n.exportSizeCard()});

    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("%1 — %2").arg(l10n.fontList()).arg(familyCount), this));
    form->addRow(l10n.exportLayout(), m_layout);
    form->addRow(l10n.exportFormat(), m_format);
    form->addRow(l10n.exportSize(), m_size);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(l10n.exportAction(), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(l10n.cancel(), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Hooked to the dialog's accepted signal rather than to the button, so whatever calls accept()
    // also reports the choice.
    connect(this, &QDialog::accepted, this, [this] { emit exportRequested(this->options()); });
    connect(m_layout, &QComboBox::currentIndexChanged, this, &ExportSelectedDialog::updateEnabled);
    setOptions(options);
}

ExportOptions ExportSelectedDialog::options() const
{
    return {ExportOptions::Layout(m_layout->currentIndex()), ExportOptions::Format(m_format->currentIndex()),
            ExportOptions::Size(m_size->currentIndex())};
}

void ExportSelectedDialog::setOptions(const ExportOptions& options)
{
    m_layout->setCurrentIndex(int(options.layout));
    m_format->setCurrentIndex(int(options.format));
    m_size->setCurrentIndex(int(options.size));
    // Called explicitly because currentIndexChanged stays silent when the layout row is already
    // the wanted one, as when the constructor asks for row 0.
    updateEnabled();
}

// A contact sheet has its own format and lays the cards out at its own size.
void ExportSelectedDialog::updateEnabled()
{
    const bool files = m_layout->currentIndex() == int(ExportOptions::Layout::files);
    m_format->setEnabled(files);
    m_size->setEnabled(files);
}
