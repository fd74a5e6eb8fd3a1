#include "wording_field.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

#include <algorithm>

namespace {

qsizetype fitting(QStringView text, qsizetype room)
{
    room = std::max<qsizetype>(room, 0);
    if (text.size() <= room)
        return text.size();
    return room > 0 && text.at(room).isLowSurrogate() && text.at(room - 1).isHighSurrogate() ? room - 1
                                                                                             : room;
}

} // namespace

WordingField::WordingField(QWidget* parent) : QPlainTextEdit(parent)
{
    // Qt's default wrap, at word boundaries or else anywhere, lays out one unbroken run in time quadratic in
    // its length: 65,536 letters without a space took 0.27 s to show and 0.14 s per keystroke, 262,144 took
    // 4 s and 2 s. Wrapping at word boundaries only is linear: 43 ms and 22 ms for that run, 16 to 20 ms to
    // show words or Japanese of that length as before; a run wider than the field scrolls sideways.
    setWordWrapMode(QTextOption::WordWrap);
}

QString WordingField::bounded(const QString& wording) const
{
    return wording.left(fitting(wording, m_maxLength));
}

qsizetype WordingField::room() const
{
    const qsizetype held = document()->characterCount() - 1;
    const QTextCursor cursor = textCursor();
    return m_maxLength - held + (cursor.selectionEnd() - cursor.selectionStart());
}

void WordingField::insertFromMimeData(const QMimeData* source)
{
    const QString text = source->text();
    const qsizetype fits = fitting(text, room());
    if (fits == text.size()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData kept;
    kept.setText(text.left(fits));
    QPlainTextEdit::insertFromMimeData(&kept);
    emit cut();
}

void WordingField::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool inserts = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         (!text.isEmpty() && text.at(0).isPrint() &&
                          !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)));
    if (inserts && room() < std::max<qsizetype>(text.size(), 1)) {
        event->accept();
        emit cut();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void WordingField::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    const qsizetype fits = fitting(commit, room());
    if (fits == commit.size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(commit.left(fits), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&kept);
    emit cut();
}
