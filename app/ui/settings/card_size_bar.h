#pragma once

#include "models/card_size.h"

#include <QWidget>

class QAbstractButton;

// The floating bar of card-size chips shown while the settings panel is closed.
class CardSizeBar final : public QWidget {
    Q_OBJECT
public:
    explicit CardSizeBar(QWidget* parent = nullptr);

    void setCardSize(CardSize size);
    CardSize cardSize() const { return m_size; }
    QAbstractButton* chip(CardSize size) const;

signals:
    void cardSizeChanged(CardSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Chip;
    CardSize m_size = CardSize::small;
    QList<Chip*> m_chips;
};
