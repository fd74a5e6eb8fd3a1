/*
 * Reads the details of one font in a worker thread and shows them in a dialog that is reused while
 * it is open. The dialog's signals are handled for the family in its current values, so one set of
 * connections serves whichever family it shows. Palette and style choices go to the state, but
 * axis coordinates are held here, announced by a signal, and cleared when the dialog ends or gets
 * new details.
 */
#include "font_details_opener.h"

#include "base/logging.h"
#include "base/when_ready.h"
#include "core/background_image_loader.h"
#include "l10n/app_localizations.h"
#include "text/font_details.h"
#include "ui/details/font_details_dialog.h"
#include "workspace/font_preview_page_state.h"

#include <QtConcurrent>

FontDetailsOpener::FontDetailsOpener(FontPreviewPageState& state, QWidget* parent)
    : QObject(parent), m_state(state), m_parent(parent)
{}

void FontDetailsOpener::open(const QString& family)
{
    const QString file = m_state.fontFile(family);
    if (file.isEmpty())
        return;
    const TextStyle style = m_state.fontStyles().value(family, TextStyle{file});
    // The language is looked up on the UI thread, and the worker gets only the resulting bool.
    const bool japanese = AppLocalizations::current().language() == QLocale::Japanese;
    // Raised only once a file is known, so a request for a family without one does not drop a read
    // under way.
    const quint64 generation = ++m_generation;
    const QFuture<FontDetails> read = QtConcurrent::run(
        [style, japanese] { return FontDetails::read(style.filePath, style.faceIndex, japanese); });
    whenReady(this, read, [this, family, style, generation](const QFuture<FontDetails>& done) {
        if (generation != m_generation)
            return;
        FontDetails details = done.result();
        // An unreadable file is logged and told, but the dialog still opens with what the read
        // returned.
        if (!details.isReadable) {
            qCWarning(lcFonts).noquote() << "Could not read the details of" << details.filePath;
            emit m_state.message(AppLocalizations::current().fontDetailsUnreadable());
        }
        if (!m_dialog) {
            m_dialog = new FontDetailsDialog(m_parent);
            m_dialog->setAttribute(Qt::WA_DeleteOnClose);
            connect(m_dialog, &FontDetailsDialog::showInFolderRequested, this,
                    [this] { emit showInFolderRequested(m_dialog->values().family); });
            connect(m_dialog, &FontDetailsDialog::coordinatesChanged, this,
                    [this](const QList<double>& coordinates) {
                        setCardCoordinates(m_dialog->values().family, coordinates);
                    });
            connect(m_dialog, &FontDetailsDialog::paletteChanged, this,
                    [this](int palette) { m_state.setPalette(m_dialog->values().family, palette); });
            connect(m_dialog, &FontDetailsDialog::familyStyleChosen, this, [this](const QString& style) {
                m_state.chooseFamilyStyle(m_dialog->values().family, style);
            });
            // This comes back into open(), so the same dialog keeps its present values until the
            // similar font has been read.
            connect(m_dialog, &FontDetailsDialog::similarChosen, this, [this](const QString& similar) {
                emit cardRequested(similar);
                open(similar);
            });
            // finished covers an ordinary close, destroyed a dialog deleted without one, for
            // example with its parent. When both arrive, the second clears nothing new and emits
            // nothing.
            connect(m_dialog, &QDialog::finished, this, [this] { setCardCoordinates({}, {}); });
            connect(m_dialog, &QObject::destroyed, this, [this] { setCardCoordinates({}, {}); });
        }
        // Another family's details start from its card as it is.
        setCardCoordinates({}, {});
        // The details are moved into the values here, so nothing below may read the local
        // variable.
        FontDetailsDialog::Values values{family, std::move(details), style,
                                         PreviewTextConfig::newText(QString()),
                                         m_state.imageLoader()->decodedImage()};
        // The default text set above stays when there are no preview texts.
        if (!m_state.previewTexts().isEmpty())
            values.sampleText = m_state.previewTexts().first();
        values.palette = m_state.palette(family);
        values.similar = m_state.nearestFamilies(family, 10);
        values.familyStyles = familyStyles(family);
        m_dialog->setValues(std::move(values));
        m_dialog->show();
        m_dialog->raise();
        m_dialog->activateWindow();
        emit opened(family);
    });
}

FamilyStyleList::Values FontDetailsOpener::familyStyles(const QString& family) const
{
    const std::optional<FontPreviewPageState::FamilyCard> card = m_state.familyCard(family);
    if (!card)
        return {};
    FamilyStyleList::Values values{{}, card->chosenStyle};
    for (const FamilyStyles::Style& style : m_state.familyStyles(family))
        values.styles.append({style.name, style.weight, style.italic, style.filePath, style.faceIndex});
    return values;
}

// Keeps family and coordinates either both set or both empty. ("A", {400}) is stored and emitted
// as given; ("A", {}) then becomes an empty pair, and clearing once more emits nothing.
void FontDetailsOpener::setCardCoordinates(const QString& family, const QList<double>& coordinates)
{
    const QString changed = coordinates.isEmpty() ? QString() : family;
    if (changed == m_changedFamily && coordinates == m_cardCoordinates)
        return;
    // Both members are set before the signal, so a slot that asks changedFamily() or
    // cardCoordinates() gets the new values.
    m_changedFamily = changed;
    m_cardCoordinates = changed.isEmpty() ? QList<double>() : coordinates;
    emit cardCoordinatesChanged(m_changedFamily, m_cardCoordinates);
}
