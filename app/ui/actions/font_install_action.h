#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>

class FontPreviewPageState;
class QWidget;

// "Install for This User" on opened cards: installs their files for this user, asking first when a file of
// the same name is installed already. The copies run off the UI thread; the font folder watcher then
// brings the installed cards. A failure is told in one message.
class FontInstallAction final : public QObject {
    Q_OBJECT
public:
    FontInstallAction(FontPreviewPageState& state, QWidget* parent);

    // The files of these cards that are opened fonts, each once.
    QStringList filesOf(const QStringList& families) const;
    void install(const QStringList& families);
    // The question open now, or null (tests).
    QMessageBox* openQuestion() const { return m_question; }

signals:
    void message(const QString& text);
    // Every file asked for has been tried.
    void finished();

private:
    void run(const QStringList& files);

    FontPreviewPageState& m_state;
    QWidget* m_parent;
    QPointer<QMessageBox> m_question;
};
