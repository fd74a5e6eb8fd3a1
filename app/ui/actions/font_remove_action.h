#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class FontPreviewPageState;
class QWidget;

// "Remove from This User" on a card whose file lies in the user's own fonts folder: after a question that
// names the file, the file goes to the desktop's trash (QFile::moveToTrash), and the message offers to put
// it back. System files are never offered; the font folder watcher then takes the card away.
class FontRemoveAction final : public QObject {
    Q_OBJECT
public:
    FontRemoveAction(FontPreviewPageState& state, QWidget* parent);

    bool canRemove(const QString& family) const;
    // Asks first; returns at once, the question stays open on its own.
    void remove(const QString& family);
    QMessageBox* openQuestion() const { return m_question; }

    // The file in the trash back where it was; why not, empty on success.
    static QString restore(const QString& inTrash, const QString& original);

signals:
    void message(const QString& text);
    // Removed: the message with an Undo that puts the file back.
    void removed(const QString& text, const QString& undoText, std::function<void()> undo);

private:
    void moveToTrash(const QString& file);

    FontPreviewPageState& m_state;
    QWidget* m_parent;
    QPointer<QMessageBox> m_question;
};
