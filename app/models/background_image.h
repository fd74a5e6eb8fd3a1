#pragma once

#include <QByteArray>
#include <QString>

// The picture behind the texts on every card: none, encoded image bytes (the default image) or a file
// the user picked or dropped.
class BackgroundImage final {
public:
    enum class Kind { none, bytes, file };

    BackgroundImage() = default;
    static BackgroundImage fromBytes(QByteArray bytes)
    {
        return BackgroundImage(Kind::bytes, std::move(bytes), {});
    }
    static BackgroundImage fromFile(QString path) { return BackgroundImage(Kind::file, {}, std::move(path)); }

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::none; }
    const QByteArray& bytes() const { return m_bytes; }
    const QString& path() const { return m_path; }

    bool operator==(const BackgroundImage&) const = default;

private:
    BackgroundImage(Kind kind, QByteArray bytes, QString path)
        : m_kind(kind), m_bytes(std::move(bytes)), m_path(std::move(path))
    {}

    Kind m_kind = Kind::none;
    QByteArray m_bytes;
    QString m_path;
};
