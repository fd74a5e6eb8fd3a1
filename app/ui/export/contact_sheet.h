#pragma once

#include "ui/grid/font_preview_card.h"

#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class CardPictureRenderer;
class QPainter;

// Every ticked card on one sheet: the family's name over its picture, in columns, either on the pages of
// a PDF or on one tall PNG. The pictures are drawn at the sheet's own resolution (300 dpi for the PDF), the
// names as text.
class ContactSheet final {
public:
    // Called after each card with the number done; returning false stops the sheet, which is then not saved.
    using Progress = std::function<bool(int done)>;

    ContactSheet(QList<FontPreviewCard::Props> cards, QFont nameFont);

    // Both return false with *error set when the sheet was not saved (cancelled or not writable); no file is
    // left behind then.
    bool writePdf(const QString& path, CardPictureRenderer& renderer, const Progress& progress,
                  QString* error) const;
    bool writePng(const QString& path, CardPictureRenderer& renderer, const Progress& progress,
                  QString* error) const;

    static constexpr int pngColumns = 3;
    static constexpr int pdfColumns = 2;
    static constexpr int pdfResolution = 300;

private:
    struct Grid {
        int columns = 1;
        int cardWidth = 0;
        int gap = 0;
        int nameHeight = 0;
    };
    int pictureHeight(int index, int width) const;
    int rowHeight(const Grid& grid, int firstIndex) const;
    // Draws the cards from first up to (not including) last in rows from the painter's origin.
    bool paintRows(QPainter& painter, const Grid& grid, int first, int last, CardPictureRenderer& renderer,
                   const Progress& progress) const;

    QList<FontPreviewCard::Props> m_cards;
    QFont m_nameFont;
};
