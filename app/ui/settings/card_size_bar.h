#pragma once

#include "models/card_size.h"
#include "models/view_size.h"

#include <QWidget>

class QAbstractButton;
class QComboBox;

// The floating bar of card-size chips shown while the settings panel is closed, and beside them the size
// the pictures are seen at.
class CardSizeBar final : public QWidget {
    Q_OBJECT
public:
    explicit CardSizeBar(QWidget* parent = nullptr);

    void setCardSize(CardSize size);
    CardSize cardSize() const { return m_size; }
    QAbstractButton* chip(CardSize size) const;
    void setViewSize(ViewSize size);
    QComboBox* viewSizes() const { return m_viewSizes; }

signals:
    void cardSizeChanged(CardSize size);
    void viewSizeChanged(ViewSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Chip;
    CardSize m_size = CardSize::small;
    QList<Chip*> m_chips;
    QComboBox* m_viewSizes;
};
