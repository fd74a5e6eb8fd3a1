#pragma once

#include "models/text_typography.h"

#include <QHash>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QToolButton;
class ValueSlider;

// The collapsed "Typography" section of a sample text's editor: letter spacing, line height, OpenType
// feature switches and vertical writing. Whether it is open is its own view state; every change is
// reported as the text's whole new typography.
class TypographySettings final : public QWidget {
    Q_OBJECT
public:
    explicit TypographySettings(const TextTypography& typography, QWidget* parent = nullptr);

    void setTypography(const TextTypography& typography);
    bool isExpanded() const;
    void setExpanded(bool expanded);

    // Letter spacing -100 to 400 thousandths of an em in steps of 10; line height 0.8 to 2.0 in steps of
    // 0.05.
    static int letterSpacingStep(int spacing);
    static int letterSpacing(int step);
    static int lineHeightStep(double height);
    static double lineHeight(int step);

signals:
    void typographyChanged(const TextTypography& typography);

private:
    void showTypography();
    void report(const TextTypography& typography);

    TextTypography m_typography;
    QToolButton* m_toggle;
    QWidget* m_body;
    QLabel* m_letterSpacingValue;
    ValueSlider* m_letterSpacingSlider;
    QLabel* m_lineHeightValue;
    ValueSlider* m_lineHeightSlider;
    // One switch per feature tag.
    QHash<QString, QAbstractButton*> m_features;
    QAbstractButton* m_vertical;
};
