#pragma once

#include "ui/settings/text_settings_item.h"

#include <QObject>
#include <QPointF>

#include <optional>
#include <utility>

class FontGridView;
class FontPreviewPageState;
class QShortcut;
class QWidget;

// The colour picker's eyedropper: after start(), the next press on any card's picture gives the text's fill
// or outline colour the background image's colour at that point (the text keeps its opacity). A press
// elsewhere or Escape ends it without a colour.
class ImageEyedropper final : public QObject {
    Q_OBJECT
public:
    // The page is where Escape is heard.
    ImageEyedropper(FontPreviewPageState& state, FontGridView& grid, QWidget* page);

    void start(int textIndex, TextColorRole role);
    void cancel();
    bool isActive() const { return m_target.has_value(); }

signals:
    // What the user is asked to do.
    void message(const QString& text);

private:
    void take(QPointF fraction);

    FontPreviewPageState& m_state;
    FontGridView& m_grid;
    QShortcut* m_escape;
    std::optional<std::pair<int, TextColorRole>> m_target;
};
