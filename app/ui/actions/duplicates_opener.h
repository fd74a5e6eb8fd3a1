#pragma once

#include "ui/details/duplicates_view.h"

#include <QObject>
#include <QPointer>

class DuplicatesState;
class FontPreviewPageState;
class FontRemoveAction;
class FontSwitchAction;
class QWidget;

// "Compare Copies…" on a card whose font has copies: reads what each copy's file says about itself off the
// UI thread, then shows the copies side by side in one window, which follows the copies as they change
// (a copy removed leaves the others, the last one closes it). Its "Remove from This User" is the card
// menu's own, with its question and Undo; "Keep This Copy" switches the other installed copies off through
// the card menu's "Disable" (the opened ones stay as they are), and nothing is removed.
class DuplicatesOpener final : public QObject {
    Q_OBJECT
public:
    DuplicatesOpener(FontPreviewPageState& state, DuplicatesState& duplicates, FontRemoveAction& remove,
                     QWidget* parent);

    // Where "Keep This Copy" and "Enable" come from; without it the window has neither.
    void setSwitchAction(FontSwitchAction* switchAction);

    bool canOpen(const QString& family) const;
    void open(const QString& family);
    // The window now open, or null.
    DuplicatesView* view() const { return m_view; }

signals:
    // The copies are on screen (tests).
    void opened(const QString& family);

private:
    void follow();
    void keep(const QString& family);
    // The window's copies marked as the switch now has them.
    void showSwitched();

    FontPreviewPageState& m_state;
    DuplicatesState& m_duplicates;
    FontRemoveAction& m_remove;
    QPointer<FontSwitchAction> m_switch;
    QWidget* m_parent;
    QPointer<DuplicatesView> m_view;
    // The families the open window shows.
    QStringList m_shown;
    // The family it was opened on, in its title.
    QString m_family;
    quint64 m_generation = 0;
};
