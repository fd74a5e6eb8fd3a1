/*
 * Lays cards out in rows, each with its family name above, and draws them on PDF pages or one PNG.
 * writePdf() and writePng() each build a Grid and a second ContactSheet whose font has the size
 * their output needs. rowHeight() measures and paintRows() draws on that same grid, so the space
 * reserved is the space filled. A progress callback that returns false ends the drawing, and the
 * sheet is dropped instead of saved.
 */
#include "contact_sheet.h"

#include "picture_writer.h"
#include "ui/grid/card_picture_renderer.h"

#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
constexpr int pngGap = 16;
// A sheet taller than this is split across no more rows: QImage holds at most 2 GB.
constexpr qint64 maxPngBytes = qint64(1) << 30;
} // namespace

ContactSheet::ContactSheet(QList<FontPreviewCard::Props> cards, QFont nameFont)
    : m_cards(std::move(cards)), m_nameFont(std::move(nameFont))
{}

int ContactSheet::pictureHeight(int index, int width) const
{
    return CardPictureRenderer::pictureSize(FontPreviewCard(m_cards.at(index)), width).height();
}

// firstIndex must be the start of a row, and the last row may be short. The tallest card decides:
// names 30 high over pictures 200 and 260 high make a row of 290.
int ContactSheet::rowHeight(const Grid& grid, int firstIndex) const
{
    int height = 0;
    for (int i = firstIndex; i < qMin(int(m_cards.size()), firstIndex + grid.columns); ++i)
        height = qMax(height, grid.nameHeight + pictureHeight(i, grid.cardWidth));
    return height;
}

bool ContactSheet::paintRows(QPainter& painter, const Grid& grid, int first, int last,
                             CardPictureRenderer& renderer, const Progress& progress) const
{
    painter.setFont(m_nameFont);
    // Measured for the painter's device, so names are cut at the right width at the PDF's
    // resolution too.
    const QFontMetrics metrics(m_nameFont, painter.device());
    int top = 0;
    // first must begin a row, and last must end one or be the end of the list, because rowHeight()
    // counts rows from m_cards without knowing last.
    for (int row = first; row < last; row += grid.columns) {
        for (int i = row; i < qMin(last, row + grid.columns); ++i) {
            const FontPreviewCard card(m_cards.at(i));
            const int left = (i - row) * (grid.cardWidth + grid.gap);
            painter.setPen(Qt::black);
            painter.drawText(QRect(left, top, grid.cardWidth, grid.nameHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             metrics.elidedText(card.props().fontFamily, Qt::ElideRight, grid.cardWidth));
            const QImage picture =
                renderer.render(card, CardPictureRenderer::pictureSize(card, grid.cardWidth));
            painter.drawImage(QPoint(left, top + grid.nameHeight), picture);
            // i counts from the start of the list, so on a PDF the number keeps rising from page
            // to page.
            if (progress && !progress(i + 1))
                return false;
        }
        top += rowHeight(grid, row) + grid.gap;
    }
    return true;
}

bool ContactSheet::writePdf(const QString& path, CardPictureRenderer& renderer, const Progress& progress,
                            QString* error) const
{
    // QSaveFile writes to a temporary file and puts it at path only in commit(), so the early
    // returns leave path untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QPdfWriter pdf(&file);
    pdf.setResolution(pdfResolution);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                  QPageLayout::Millimeter));
    QPainter painter(&pdf);
    QFont font = m_nameFont;
    font.setPointSizeF(10);
    const int gap = pdfResolution / 6;
    // The columns share what the gaps leave: a page 2196 wide with a gap of 300 / 6 = 50 gives
    // cards of (2196 - 50) / 2 = 1073.
    Grid grid{pdfColumns, (pdf.width() - gap * (pdfColumns - 1)) / pdfColumns, gap,
              QFontMetrics(font, &pdf).height() * 3 / 2};
    ContactSheet sheet(m_cards, font);
    int first = 0;
    bool done = true;
    while (first < m_cards.size() && done) {
        if (first > 0)
            pdf.newPage();
        // As many rows as the page holds; always one, however tall.
        int last = qMin(int(m_cards.size()), first + grid.columns);
        int height = sheet.rowHeight(grid, first);
        while (last < m_cards.size()) {
            const int next = sheet.rowHeight(grid, last);
            // On a page 3000 high with a gap of 50 and rows of 1400, two rows take 2850; a third
            // would need 4300, so it starts the next page.
            if (height + grid.gap + next > pdf.height())
                break;
            height += grid.gap + next;
            last = qMin(int(m_cards.size()), last + grid.columns);
        }
        painter.save();
        done = sheet.paintRows(painter, grid, first, last, renderer, progress);
        painter.restore();
        first = last;
    }
    // Ending the painter completes the PDF in file, so it must come before commit().
    painter.end();
    if (!done) {
        *error = QStringLiteral("cancelled");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool ContactSheet::writePng(const QString& path, CardPictureRenderer& renderer, const Progress& progress,
                            QString* error) const
{
    if (m_cards.isEmpty()) {
        *error = QStringLiteral("there are no cards");
        return false;
    }
    const int cardWidth = qMax(1, int(m_cards.first().cardWidth));
    QFont font = m_nameFont;
    font.setPixelSize(14);
    const int columns = qMin(pngColumns, int(m_cards.size()));
    Grid grid{columns, cardWidth, pngGap, FontPreviewCard::headerHeight};
    ContactSheet sheet(m_cards, font);
    qint64 height = 0;
    for (int row = 0; row < m_cards.size(); row += columns)
        height += sheet.rowHeight(grid, row) + pngGap;
    // Gaps stand between the columns and at both edges: three cards of 300 give 3 × 300 + 4 × 16 =
    // 964.
    const int width = columns * cardWidth + (columns + 1) * pngGap;
    // height is a qint64, so the product is worked out in 64 bits; the 4 is the bytes per pixel of
    // Format_RGB32.
    if (height * width * 4 > maxPngBytes) {
        *error = QStringLiteral("the sheet is too large for one picture");
        return false;
    }
    QImage image(width, int(height + pngGap), QImage::Format_RGB32);
    if (image.isNull()) {
        *error = QStringLiteral("not enough memory for the sheet");
        return false;
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(pngGap, pngGap);
    const bool done = sheet.paintRows(painter, grid, 0, int(m_cards.size()), renderer, progress);
    painter.end();
    if (!done) {
        *error = QStringLiteral("cancelled");
        return false;
    }
    return PictureWriter::write(image, path, error);
}
