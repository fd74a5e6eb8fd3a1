#pragma once

#include "batch_export.h"
#include "models/card_size.h"
#include "models/export_options.h"
#include "ui/grid/card_picture_renderer.h"
#include "ui/grid/font_preview_card.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <functional>

class FontPreviewCard;
class FontPreviewPageState;
class QWidget;

// Saves and copies the pictures of cards: one card's picture through a save dialog or onto the clipboard,
// and the ticked cards as files or a contact sheet in the background. The pictures are composed as the
// grid composes them, from the workspace's texts, background and card size. Failures go to message().
class CardExporter final : public QObject {
    Q_OBJECT
public:
    explicit CardExporter(const FontPreviewPageState& state, QObject* parent = nullptr);
    ~CardExporter() override;

    // What an exported card is made of; card() takes it from the workspace, the command line's --render
    // from the saved workspace, so both draw the same picture without a window.
    struct Composition {
        QString family;
        std::optional<TextStyle> style;
        QList<PreviewTextConfig> texts;
        // Null when there is no background image (or it cannot be decoded).
        QImage background;
        CardSize cardSize = CardSize::small;
        // The background image's own size as shown; invalid when there is none or it is not known.
        QSize imageSize;
        // The colour palette a colour font is drawn with; 0 is the font's first.
        int palette = 0;
        // The width the card is laid out at on screen, which the texts are composed at; 0: its nominal one.
        double shownWidth = 0;
        bool textsScaleWithCard = false;
        // A card standing for its whole typographic family (FontPreviewCard::Props).
        QString familyHeader;
        QList<TextStyle> textStyles;
        QList<QList<double>> textCoordinates;
        QList<int> textWeights;
    };
    static FontPreviewCard composeCard(const Composition& composition);
    static QSize composeSize(const FontPreviewCard& card, QSize imageSize, ExportOptions::Size size);
    // The width at which the grid lays out a family's card picture: what its exported pictures are
    // composed at before they are scaled to their size, so they show the card's line breaks. 0 (or no
    // function, as without a window): the card size's nominal width.
    using ShownWidth = std::function<double(const QString& family)>;
    void setShownWidth(ShownWidth shownWidth) { m_shownWidth = std::move(shownWidth); }

    // The family's card with the workspace's values; empty while its style is not prepared.
    FontPreviewCard card(const QString& family) const;
    // The picture's pixel size: the background image's own size, or the card's width (also when there is
    // no background image to take a size from).
    QSize pictureSize(const FontPreviewCard& card, ExportOptions::Size size) const;
    bool canExport(const QString& family) const;

    // Asks where to save and at which size, then saves the picture.
    void exportImage(const QString& family, QWidget* dialogParent);
    // Saves the picture at that path, in the format its suffix names. False after a failure, which the
    // message bar shows; nothing is left at the path then.
    bool writeImage(const QString& family, const QString& path, ExportOptions::Size size);
    // Puts the picture at the background image's own size on the clipboard.
    void copyImage(const QString& family);
    // The same picture, for a card dragged out of the window, and the file its font is drawn from.
    QImage dragPicture(const QString& family) { return picture(family, ExportOptions::Size::image); }
    QString fontFile(const QString& family) const;

    // Asks how and where, then exports the families with a progress dialog that can cancel.
    void exportSelected(const QStringList& families, QWidget* dialogParent);
    // Exports the families in the background into destination: a folder for files, which are named after
    // the families and never replace a file that is there, or the contact sheet's file.
    QFuture<BatchExport::Result> startBatch(const QStringList& families, const ExportOptions& options,
                                            const QString& destination);

    // Where the save dialogs open: the last folder exported into, else the pictures or documents folder.
    QString startFolder() const;

signals:
    void message(const QString& text);
    void batchFinished(const BatchExport::Result& result);
    // A picture asked for through the save dialog is in its file.
    void imageWritten(const QString& path);

private:
    QImage picture(const QString& family, ExportOptions::Size size);
    void startWriteImage(const QString& family, const QString& path, ExportOptions::Size size);
    void askDestination(const QStringList& families, const ExportOptions& options, QWidget* dialogParent);
    void watchBatch(QFuture<BatchExport::Result> future, int count, QWidget* dialogParent);

    const FontPreviewPageState& m_state;
    CardPictureRenderer m_renderer;
    ShownWidth m_shownWidth;
    QString m_lastFolder;
    ExportOptions m_lastOptions;
};
