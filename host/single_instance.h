#pragma once

#include <QObject>
#include <QStringList>

#include <optional>

class QLocalServer;

// One window per user: the running window listens on a local socket in the user's runtime folder (only the
// user may connect), and a second start hands its files over there and ends instead of opening a window.
// The message is one JSON object, {"version": 1, "paths": [absolute paths]}, checked before it is used.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's name: a path in the runtime folder ($XDG_RUNTIME_DIR); on Windows, where Qt's local
    // socket is a named pipe, a name of the user's own. Empty when there is no runtime folder.
    static QString serverName();
    // For a second start: gives the paths to the running window and waits for its answer. False when no
    // window answers within timeoutMs, so this start opens its own.
    static bool handOver(const QStringList& paths, int timeoutMs = 1000);

    // Starts listening. A socket left by a window that crashed (nobody answers on it) is replaced; false when
    // another window answers there already or the socket cannot be made.
    bool listen();

    static QByteArray message(const QStringList& paths);
    // The paths of a message, or nothing for anything that is not one: too long, not the version, not a
    // list of absolute paths.
    static std::optional<QStringList> parseMessage(const QByteArray& bytes);
    static constexpr qsizetype maxMessageBytes = 256 * 1024;

signals:
    // A second start asked for these paths (possibly none) to be opened in this window.
    void openRequested(const QStringList& paths);

private:
    void acceptConnection();

    QLocalServer* m_server;
};
