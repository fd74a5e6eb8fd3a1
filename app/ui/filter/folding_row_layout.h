#pragma once

#include <QLayout>
#include <QList>

// A row of controls that folds onto further rows when the width runs short, group by group, so that no
// control is ever squeezed below its minimum size and no label is cut. Controls of one group stay
// together on one row. While everything fits on one row it is laid out as a plain box row would: each
// control at its size hint, centred in the row's height, the trailing ones pushed to the right end. A
// control that may be narrower than its size hint (a field) gives up that width before the row folds.
class FoldingRowLayout final : public QLayout {
public:
    explicit FoldingRowLayout(QWidget* parent = nullptr);
    ~FoldingRowLayout() override;

    // spacing: the gap before the control, dropped at the start of a row and when the control is hidden.
    // A new group starts a place where the row may fold. Trailing controls (all at the end) sit at the
    // right end of their row.
    void addControl(QWidget* widget, int spacing, bool newGroup, bool trailing = false);
    // The gap between rows.
    void setRowSpacing(int spacing);
    // How many rows the controls take at the width last laid out.
    int rowCount() const { return m_rowCount; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        int spacing;
        bool newGroup;
        bool trailing;
    };
    // Lays the controls out in rect (or only measures, when apply is false); returns the height used.
    int arrange(const QRect& rect, bool apply, int* rows = nullptr) const;

    QList<Entry> m_entries;
    int m_rowSpacing = 8;
    int m_rowCount = 1;
};
