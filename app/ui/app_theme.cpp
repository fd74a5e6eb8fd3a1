/*
 * Hands the scheme's colours to Qt in two forms: a palette returned by value, and a style sheet
 * set on the two scroll bars of an area. The palette is filled for the active and inactive groups
 * first, then for the disabled group, whose faded colours are derived from the on-surface colour.
 * Neither function keeps state.
 */
#include "app_theme.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

QPalette AppTheme::palette()
{
    QPalette palette;
    // Both groups get the same colours, so a window does not change its look when it loses focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, surface());
        palette.setColor(group, QPalette::WindowText, onSurface());
        palette.setColor(group, QPalette::Base, surface());
        palette.setColor(group, QPalette::AlternateBase, surfaceContainer());
        palette.setColor(group, QPalette::Text, onSurface());
        palette.setColor(group, QPalette::Button, surfaceContainer());
        palette.setColor(group, QPalette::ButtonText, primary());
        palette.setColor(group, QPalette::Highlight, primary());
        palette.setColor(group, QPalette::HighlightedText, onPrimary());
        palette.setColor(group, QPalette::ToolTipBase, inverseSurface());
        palette.setColor(group, QPalette::ToolTipText, inverseOnSurface());
        palette.setColor(group, QPalette::PlaceholderText, onSurfaceVariant());
        palette.setColor(group, QPalette::Link, primary());
        palette.setColor(group, QPalette::Mid, outlineVariant());
    }
    const QColor disabled = withOpacity(onSurface(), 0.38);
    // Disabled roles set neither here nor below keep what the default-constructed palette holds.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Window, surface());
    palette.setColor(QPalette::Disabled, QPalette::Base, surface());
    // Opaque: Fusion paints a disabled combo box's button into a cached pixmap that starts black, so a
    // translucent button colour shows as a black box.
    const QColor button = withOpacity(onSurface(), 0.12);
    // Mixes one channel over the opaque surface. For red, 26 over 253 at 0.12 is 3.12 + 222.64,
    // which rounds to 226.
    const auto blend = [&](int top, int ground) {
        return qRound(top * button.alphaF() + ground * (1 - button.alphaF()));
    };
    palette.setColor(QPalette::Disabled, QPalette::Button,
                     QColor(blend(button.red(), surface().red()), blend(button.green(), surface().green()),
                            blend(button.blue(), surface().blue())));
    return palette;
}

void AppTheme::flattenScrollBars(QAbstractScrollArea& area)
{
    // The 14 px bar less a 3 px margin on each side leaves a handle 8 px thick, so the 4 px radius
    // rounds its ends fully. The pressed rule must stay after the hover rule: a handle under the
    // pointer matches both, and the later one wins.
    const QString sheet = QStringLiteral("QScrollBar { background: %1; margin: 0; }"
                                         "QScrollBar:vertical { width: 14px; }"
                                         "QScrollBar:horizontal { height: 14px; }"
                                         "QScrollBar::handle { background: %2; border-radius: 4px; }"
                                         "QScrollBar::handle:vertical { min-height: 32px; margin: 2px 3px; }"
                                         "QScrollBar::handle:horizontal { min-width: 32px; margin: 3px 2px; }"
                                         "QScrollBar::handle:hover { background: %3; }"
                                         "QScrollBar::handle:pressed { background: %4; }"
                                         "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                                         "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                              .arg(surfaceContainer().name(), outlineVariant().name(), outline().name(),
                                   onSurfaceVariant().name());
    // Set on the bars and not on the area, so the sheet does not cascade into the area's contents.
    // A bar installed afterwards needs another call.
    area.verticalScrollBar()->setStyleSheet(sheet);
    area.horizontalScrollBar()->setStyleSheet(sheet);
}
