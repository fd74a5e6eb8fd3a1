#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as its width takes, with an ellipsis in the middle
// (where a file name keeps its start and its suffix), and the whole text as its tooltip. It asks for no
// more width than an ellipsis, so a long text never widens the layout it is in.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text, const QString& toolTip);
    const QString& fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fullText;
};
