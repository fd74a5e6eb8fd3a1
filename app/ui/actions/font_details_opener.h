#pragma once

#include "ui/details/font_details_dialog.h"

#include <QObject>
#include <QPointer>

class FontPreviewPageState;
class QWidget;

// Opens the details of one card's font: reads them from its file off the UI thread, then shows them in
// one details window, which the next family's details replace. A read that finishes after another was
// asked for is dropped.
class FontDetailsOpener final : public QObject {
    Q_OBJECT
public:
    FontDetailsOpener(FontPreviewPageState& state, QWidget* parent);

    void open(const QString& family);
    // The details window now open, or null.
    FontDetailsDialog* dialog() const { return m_dialog; }
    // The family whose card the open details draw at chosen axis coordinates, and those coordinates;
    // both empty while no card is changed. Never saved: closing the details gives the card back to its
    // sample texts' weights.
    const QString& changedFamily() const { return m_changedFamily; }
    const QList<double>& cardCoordinates() const { return m_cardCoordinates; }

signals:
    void showInFolderRequested(const QString& family);
    // The details are on screen (tests).
    void opened(const QString& family);
    void cardCoordinatesChanged(const QString& family, const QList<double>& coordinates);
    // A similar family's name was clicked in the details: its details are opening, and its card is to be
    // brought into view.
    void cardRequested(const QString& family);

private:
    // The styles of the family a family card stands for; none for a card of one style.
    FamilyStyleList::Values familyStyles(const QString& family) const;
    void setCardCoordinates(const QString& family, const QList<double>& coordinates);

    FontPreviewPageState& m_state;
    QWidget* m_parent;
    QPointer<FontDetailsDialog> m_dialog;
    quint64 m_generation = 0;
    QString m_changedFamily;
    QList<double> m_cardCoordinates;
};
