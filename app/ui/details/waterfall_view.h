#pragma once

#include "models/preview_text_config.h"
#include "text/text_style.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

class OutlinedText;

// A sample text in one font at a run of sizes, one line each, over the background image: how the face
// holds up from caption to poster size.
class WaterfallView final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        TextStyle style;
        // Its text, weight and colours are used; its size and position are not.
        PreviewTextConfig text;
        QImage background;
        // The instance of a variable file; empty follows the text's weight.
        QList<double> coordinates;
        // The colour font's palette; 0 is its first.
        int palette = 0;
    };

    explicit WaterfallView(QWidget* parent = nullptr);
    ~WaterfallView() override;

    static const QList<int>& sizes();

    void setValues(Values values);
    // The band of the row drawn at sizes()[index], in the widget's coordinates.
    QRect rowRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static int rowHeight(int pixelSize);

    Values m_values;
    std::unique_ptr<OutlinedText> m_texts;
};
