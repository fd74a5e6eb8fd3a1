/*
 * Runs a one-shot colour pick. start() remembers which text and role want a colour and puts the
 * grid into picking mode, and the grid's signal then leads to take() with a point or to cancel().
 * The target, the picking mode and the Escape shortcut are switched together, and having a target
 * is what counts as active.
 */
#include "image_eyedropper.h"

#include "core/background_image_loader.h"
#include "l10n/app_localizations.h"
#include "ui/color/image_color_sampler.h"
#include "ui/grid/font_grid_view.h"
#include "workspace/font_preview_page_state.h"

#include <QShortcut>

ImageEyedropper::ImageEyedropper(FontPreviewPageState& state, FontGridView& grid, QWidget* page)
    : QObject(page), m_state(state), m_grid(grid), m_escape(new QShortcut(Qt::Key_Escape, page))
{
    // Off while no pick is running, so Escape stays free for other uses on the page.
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &ImageEyedropper::cancel);
    connect(&m_grid, &FontGridView::picturePointPicked, this, &ImageEyedropper::take);
    connect(&m_grid, &FontGridView::pointPickingMissed, this, &ImageEyedropper::cancel);
}

void ImageEyedropper::start(int textIndex, TextColorRole role)
{
    m_target = std::pair(textIndex, role);
    m_grid.setPickingPoint(true);
    m_escape->setEnabled(true);
    emit message(AppLocalizations::current().pickColorPrompt());
}

void ImageEyedropper::cancel()
{
    m_target.reset();
    m_grid.setPickingPoint(false);
    m_escape->setEnabled(false);
}

void ImageEyedropper::take(QPointF fraction)
{
    // Copied first because cancel() clears m_target. Cancelling before the checks ends the pick
    // even when no colour can be read.
    const auto target = m_target;
    cancel();
    const QList<PreviewTextConfig> texts = m_state.previewTexts();
    const std::optional<QRgb> picked =
        ImageColorSampler::colorAt(m_state.imageLoader()->decodedImage(), fraction);
    // The list of texts can have changed since start(), so the remembered index is checked again.
    if (!target || !picked || target->first < 0 || target->first >= texts.size())
        return;
    const PreviewTextConfig& text = texts.at(target->first);
    // A kept colour of 0x80112233 and a picked 0xFFAABBCC give 0x80AABBCC.
    const auto withOpacityOf = [&](QRgb kept) { return (kept & 0xFF000000) | (*picked & 0x00FFFFFF); };
    if (target->second == TextColorRole::fill)
        m_state.changeText(target->first, {.fontColor = withOpacityOf(text.fontColor())});
    else
        m_state.changeText(target->first, {.outlineColor = withOpacityOf(text.outlineColor())});
}
