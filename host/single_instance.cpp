#include "single_instance.h"

#include "base/logging.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr int messageVersion = 1;
constexpr qsizetype maxPaths = 4096;
// The window answers a message it accepted with this, so the second start knows it may end.
const QByteArray accepted = QByteArrayLiteral("ok\n");

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    // The socket file is made readable and writable by its owner only (the runtime folder already is).
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName()
{
#ifdef Q_OS_WIN
    // Named pipes live in one namespace for the whole machine: the user's name keeps them apart.
    return QStringLiteral("glyphora-app-") + qEnvironmentVariable("USERNAME");
#else
    // Qt makes the folder the user's own (0700) when $XDG_RUNTIME_DIR is unset; without one, a shared
    // folder such as /tmp would let another user take the name first, so there is no socket at all.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("glyphora-app.socket"));
#endif
}

bool SingleInstance::handOver(const QStringList& paths, int timeoutMs)
{
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message(paths));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (answer.size() < accepted.size() && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer.startsWith(accepted);
}

bool SingleInstance::listen()
{
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    if (m_server->listen(name))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError) {
        qCDebug(lcApp) << "Second starts open their own windows: no socket at" << name
                       << m_server->errorString();
        return false;
    }
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
        qCDebug(lcApp) << "Another window listens at" << name << "already";
        return false;
    }
    // Nobody answers: a window that crashed left its socket behind.
    QLocalServer::removeServer(name);
    if (m_server->listen(name))
        return true;
    qCDebug(lcApp) << "Second starts open their own windows: no socket at" << name << m_server->errorString();
    return false;
}

QByteArray SingleInstance::message(const QStringList& paths)
{
    QJsonObject object{{QStringLiteral("version"), messageVersion},
                       {QStringLiteral("paths"), QJsonArray::fromStringList(paths)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> SingleInstance::parseMessage(const QByteArray& bytes)
{
    if (bytes.size() > maxMessageBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.size() != 2 || object.value(QStringLiteral("version")) != QJsonValue(messageVersion))
        return std::nullopt;
    const QJsonValue list = object.value(QStringLiteral("paths"));
    if (!list.isArray() || list.toArray().size() > maxPaths)
        return std::nullopt;
    QStringList paths;
    for (const QJsonValue& value : list.toArray()) {
        const QString path = value.toString();
        if (!value.isString() || path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
            return std::nullopt;
        paths.append(path);
    }
    return paths;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never finishes its message is not waited for.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > maxMessageBytes || !socket->canReadLine()) {
                if (socket->bytesAvailable() > maxMessageBytes) {
                    qCDebug(lcApp) << "A second start's message was too long; ignored";
                    socket->abort();
                }
                return;
            }
            const std::optional<QStringList> paths = parseMessage(socket->readLine(maxMessageBytes + 1));
            if (!paths) {
                qCDebug(lcApp) << "A second start's message was not understood; ignored";
                socket->abort();
                return;
            }
            socket->write(accepted);
            socket->disconnectFromServer();
            qCDebug(lcApp) << "A second start handed over" << paths->size() << "files";
            emit openRequested(*paths);
        });
    }
}
