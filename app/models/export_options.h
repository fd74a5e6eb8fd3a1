#pragma once

// How pictures of cards are saved: the choices of the export dialogs.
struct ExportOptions {
    // One picture file per family, or every card on one contact sheet.
    enum class Layout { files, contactSheetPdf, contactSheetPng };
    enum class Format { png, jpeg };
    // The background image's own pixel size, or the card's width.
    enum class Size { image, card };

    Layout layout = Layout::files;
    Format format = Format::png;
    Size size = Size::image;

    bool operator==(const ExportOptions&) const = default;
};
