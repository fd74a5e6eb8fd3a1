#pragma once

#include <QAbstractButton>

class QLabel;
class QTimer;

// The colour in the chosen notation with a copy icon; a click anywhere on it, Space, Enter or a screen
// reader's press action reports clicked(). After a copy it says "Copied" in place of the icon for two
// seconds. The button's text is the notation, so a screen reader reads the colour as its name.
class ColorNotationBox final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorNotationBox(QWidget* parent = nullptr);

    void setNotation(const QString& notation);

    void confirmCopy();
    bool isConfirmationShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_text;
    QLabel* m_copyIcon;
    QLabel* m_copied;
    QTimer* m_confirmationTimer;
};
