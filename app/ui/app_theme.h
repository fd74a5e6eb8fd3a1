#pragma once

#include <QColor>
#include <QPalette>

class QAbstractScrollArea;

// The light colour scheme generated from the seed blue 0xFF2196F3 (tonal palette of the seed's hue and
// chroma, light-scheme tones), shared by every view.
namespace AppTheme {
inline constexpr QRgb seed = 0xFF2196F3;

// clang-format off
inline QColor primary() { return QColor(0xFF0061A4); }
inline QColor onPrimary() { return QColor(0xFFFFFFFF); }
inline QColor primaryContainer() { return QColor(0xFFD1E4FF); }
inline QColor onPrimaryContainer() { return QColor(0xFF001D36); }
inline QColor secondaryContainer() { return QColor(0xFFD7E3F7); }
inline QColor onSecondaryContainer() { return QColor(0xFF101C2B); }
inline QColor surface() { return QColor(0xFFFDFCFF); }
inline QColor surfaceContainer() { return QColor(0xFFEEF0F6); }
inline QColor surfaceContainerHigh() { return QColor(0xFFE8EAF0); }
inline QColor onSurface() { return QColor(0xFF1A1C1E); }
inline QColor onSurfaceVariant() { return QColor(0xFF43474E); }
inline QColor outline() { return QColor(0xFF73777F); }
inline QColor outlineVariant() { return QColor(0xFFC3C7CF); }
inline QColor error() { return QColor(0xFFBA1A1A); }
inline QColor inverseSurface() { return QColor(0xFF2F3033); }
inline QColor inverseOnSurface() { return QColor(0xFFF1F0F4); }

// A colour with its alpha scaled, as for disabled content (on-surface at 38 %).
inline QColor withOpacity(QColor color, double opacity)
// clang-format on
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QPalette palette();

// The area's scroll bars drawn in flat colours, without arrow buttons. The style's own scroll bar shades its
// groove, which QPainter blends a few lines at a time through Qt's thread pool while the window's thread
// waits: at every step of a scroll, up to a third of a frame on a large screen while texts are drawn.
void flattenScrollBars(QAbstractScrollArea& area);
} // namespace AppTheme
