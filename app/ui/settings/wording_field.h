#pragma once

#include <QPlainTextEdit>

#include <limits>

class QMimeData;

// The field a sample text's wording is typed into. It holds no more than its owner allows (the length the
// cards draw), since it lays out all it holds on the UI thread: a paste or drop that would pass the limit is
// cut before it reaches the document, typing at the limit adds nothing, and cut() says so.
class WordingField final : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr qsizetype unlimited = std::numeric_limits<qsizetype>::max();

    explicit WordingField(QWidget* parent = nullptr);

    // In UTF-16 units. Applies to what comes in from now on; setWording cuts what it is given.
    qsizetype maxLength() const { return m_maxLength; }
    void setMaxLength(qsizetype length) { m_maxLength = length; }
    // The wording cut to the limit, never between the halves of a surrogate pair.
    QString bounded(const QString& wording) const;
    // How many more units the field takes, counting the selection as replaced.
    qsizetype room() const;

signals:
    // Some of what the user put in was left out.
    void cut();

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    qsizetype m_maxLength = unlimited;
};
