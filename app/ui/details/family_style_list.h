#pragma once

#include <QList>
#include <QString>
#include <QTreeWidget>

// The styles of a card's typographic family in its details: name, weight, slant and file, one row each.
// It shows the styles it is given with the chosen one current, and reports a style the user clicks.
class FamilyStyleList final : public QTreeWidget {
    Q_OBJECT
public:
    struct Style {
        QString name;
        int weight = 400;
        bool italic = false;
        QString filePath;
        int faceIndex = 0;
        bool operator==(const Style&) const = default;
    };
    struct Values {
        QList<Style> styles;
        // The style the card's menu chose; empty for none.
        QString chosen;
        bool operator==(const Values&) const = default;
    };

    explicit FamilyStyleList(QWidget* parent = nullptr);

    void setValues(Values values);
    const Values& values() const { return m_values; }
    // As tall as its rows, up to a dozen of them; the rest scroll.
    QSize sizeHint() const override;

signals:
    void styleChosen(const QString& name);

private:
    Values m_values;
};
