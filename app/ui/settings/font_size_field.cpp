#include "font_size_field.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {
// The slider's range; the workspace store holds the same bounds.
constexpr double minRatio = 0.02;
constexpr double maxRatio = 0.5;
} // namespace

FontSizeField::FontSizeField(QWidget* parent) : QSpinBox(parent)
{
    setObjectName(QStringLiteral("fontSizeField"));
    setSuffix(QStringLiteral(" px"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccelerated(true);
    // A size typed digit by digit passes through small sizes ("7" on the way to "72"): only a finished
    // entry (Enter, leaving the field, the arrows) is a change.
    setKeyboardTracking(false);
    hide();
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_referenceWidth <= 0)
            return;
        m_ratio = ratio(value, m_referenceWidth);
        emit fontSizeRatioChanged(m_ratio);
    });
}

void FontSizeField::showSize(double ratio, double referenceWidth)
{
    setVisible(referenceWidth > 0);
    if (referenceWidth <= 0 || (ratio == m_ratio && referenceWidth == m_referenceWidth))
        return;
    const QSignalBlocker blocker(this);
    m_referenceWidth = referenceWidth;
    setRange(std::max(1, int(std::ceil(minRatio * referenceWidth))),
             std::max(1, int(std::floor(maxRatio * referenceWidth))));
    m_ratio = ratio;
    setValue(pixels(ratio, referenceWidth));
}

double FontSizeField::ratio(int pixels, double referenceWidth)
{
    if (referenceWidth <= 0)
        return minRatio;
    return std::clamp(pixels / referenceWidth, minRatio, maxRatio);
}

int FontSizeField::pixels(double ratio, double referenceWidth)
{
    return int(std::lround(ratio * referenceWidth));
}
