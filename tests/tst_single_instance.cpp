/*
 * Checks the hand-over inside the test process first, through the message format and the answer
 * when nobody listens, then on Unix by starting the real program offscreen. The started programs
 * and the test share one socket, so a test must end its window before the next one begins. What a
 * program did is read from outside: its log on standard error, its exit code, the socket file and
 * the workspace saved under its private home.
 */
#include "single_instance.h"
#include "test_main.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

// One window per user: a second start hands its files to the window that is open and ends.
class TestSingleInstance : public QObject {
    Q_OBJECT
private:
    // Searches the whole home, so the test needs no knowledge of the folder the program saves in.
    // The first file of that name that opens is returned.
    static QByteArray savedWorkspace(const QString& home)
    {
        // Hidden also makes the iterator enter folders whose names start with a dot, which it
        // would otherwise pass over.
        QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (it.fileName() == "workspace.json" && file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
        // Empty also means not saved yet: a caller that polls for a name in the result finds
        // nothing and tries again.
        return QByteArray();
    }

    // The program under a private home, offscreen; the runtime folder is this test's own (test_main.h), so
    // every program started here and this test find the same socket.
    static QProcessEnvironment environment(const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The display variables would point at the user's session, and an inherited
        // XDG_CONFIG_HOME would lead outside the private home. The variable that closes the
        // program after its first frame would end a window that has to stay open;
        // aNewWindowOptsOut sets it again for itself.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "GLYPHORA_CLOSE_AFTER_FIRST_FRAME", "XDG_CONFIG_HOME"})
            env.remove(name);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home);
        // The tests follow the program by its log lines, so this category's debug output must be
        // on.
        env.insert("QT_LOGGING_RULES", "glyphora.app.debug=true");
        return env;
    }

#ifdef Q_OS_UNIX
    // A socket file nobody listens on, as a window that crashed leaves it.
    static bool leaveStaleSocket(const QString& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The name must be strictly shorter than sun_path: the zeroed byte after it ends the
        // string.
        if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
            return false;
        std::copy(name.begin(), name.end(), address.sun_path);
        // Binding creates the file and closing the descriptor does not remove it. As listen is
        // never called, the path exists but a connection to it is refused.
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return bound && QFileInfo::exists(path);
    }
#endif

private slots:
    void messages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("understood");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("as written") << SingleInstance::message({"/a.ttf", "/b c/書.otf"}) << true
                                    << QStringList{"/a.ttf", "/b c/書.otf"};
        QTest::newRow("no files") << SingleInstance::message({}) << true << QStringList{};
        QTest::newRow("another version")
            << QByteArray(R"({"version":2,"paths":["/a.ttf"]})") << false << QStringList{};
        QTest::newRow("a relative path")
            << QByteArray(R"({"version":1,"paths":["a.ttf"]})") << false << QStringList{};
        // One bad entry refuses the whole message; the good path before it is not kept.
        QTest::newRow("not a string")
            << QByteArray(R"({"version":1,"paths":["/a.ttf",3]})") << false << QStringList{};
        QTest::newRow("more than paths")
            << QByteArray(R"({"version":1,"paths":[],"run":"rm"})") << false << QStringList{};
        QTest::newRow("not JSON") << QByteArray("/a.ttf\n") << false << QStringList{};
        QTest::newRow("a list") << QByteArray(R"(["/a.ttf"])") << false << QStringList{};
        // The slash and maxMessageBytes letters make the path alone one byte longer than the
        // limit, before any JSON around it.
        QTest::newRow("too long") << SingleInstance::message(
                                         {"/" + QString(SingleInstance::maxMessageBytes, 'x')})
                                  << false << QStringList{};
    }
    void messages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, understood);
        const std::optional<QStringList> paths = SingleInstance::parseMessage(bytes);
        QCOMPARE(paths.has_value(), understood);
        // A refused message has no list to compare, while an empty list is a valid answer, as in
        // the "no files" row.
        if (paths)
            QTEST(*paths, "paths");
    }

    void noWindowNoHandOver()
    {
        QVERIFY(!SingleInstance::handOver({"/a.ttf"}));
    }

#ifdef Q_OS_UNIX
    void aSecondStartOpensItsFontInTheFirstWindow_data()
    {
        QTest::addColumn<bool>("staleSocket");
        QTest::newRow("first start") << false;
        QTest::newRow("over a socket left by a crash") << true;
    }
    // The first window (offscreen) lists a font a second start was given; the second ends with 0 and
    // opens no window of its own.
    void aSecondStartOpensItsFontInTheFirstWindow()
    {
        QFETCH(bool, staleSocket);
        const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFile::exists(font))
            QSKIP("fonts-dejavu-core is not installed");
        const QString socket = SingleInstance::serverName();
        // The file must be there before the first start, which then has to listen at a path
        // already taken.
        if (staleSocket)
            QVERIFY(leaveStaleSocket(socket));
        // Declared before the processes, so it is destroyed after them and the folder outlives any
        // program still using it.
        QTemporaryDir home;
        QProcess first;
        first.setProcessEnvironment(environment(home.path()));
        first.start(QStringLiteral(GLYPHORA_APP_PATH), {});
        QVERIFY(first.waitForStarted());
        QByteArray log;
        const bool listening = QTest::qWaitFor(
            [&] {
                // Each read takes only what is new, so the pieces are gathered for the search and
                // for the failure message. A program that ends early stops the wait at once
                // instead of using up the two minutes.
                log += first.readAllStandardError();
                return log.contains("First frame painted") || first.state() == QProcess::NotRunning;
            },
            120000);
        QVERIFY2(listening && first.state() == QProcess::Running, log.constData());
        // Only the user may connect.
        const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther;
        QCOMPARE(QFileInfo(socket).permissions() & others, QFile::Permissions());

        QProcess second;
        second.setProcessEnvironment(environment(home.path()));
        QElapsedTimer sinceStart;
        sinceStart.start();
        // The font goes in as a file URL, so this start also covers turning a URL into the file to
        // open.
        second.start(QStringLiteral(GLYPHORA_APP_PATH), {QUrl::fromLocalFile(font).toString()});
        // Blocking here is harmless: the window that must answer is another process with its own
        // event loop.
        QVERIFY(second.waitForFinished(60000));
        qInfo() << "The second start ended after" << sinceStart.elapsed() << "ms";
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!second.readAllStandardError().contains("First frame painted"));

        const bool handed = QTest::qWaitFor(
            [&] {
                log += first.readAllStandardError();
                return log.contains("A second start handed over 1 files");
            },
            60000);
        QVERIFY2(handed, log.constData());
        // The window opened it: the workspace, written shortly after each change, names it.
        const bool opened =
            QTest::qWaitFor([&] { return savedWorkspace(home.path()).contains("DejaVuSans.ttf"); }, 60000);
        // The window is ended before the result of the wait is checked, so its exit code is tested
        // even when the font never reached the workspace.
        first.terminate();
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QVERIFY2(opened, savedWorkspace(home.path()).constData());
        // The window's clean end takes its socket away.
        QVERIFY(!QFileInfo::exists(socket));
    }

    // --new-window opens a window of its own and hands nothing over.
    void aNewWindowOptsOut()
    {
        QTemporaryDir home;
        // Here the test itself plays the open window, and counts what reaches it.
        SingleInstance running;
        QVERIFY(running.listen());
        int requests = 0;
        connect(&running, &SingleInstance::openRequested, this, [&] { ++requests; });
        QProcessEnvironment env = environment(home.path());
        // Without this the new window would stay open and the wait for its end would run out.
        env.insert("GLYPHORA_CLOSE_AFTER_FIRST_FRAME", "1");
        QProcess app;
        app.setProcessEnvironment(env);
        // The event loop runs while it does, so this test's window would answer a hand-over.
        QSignalSpy finished(&app, &QProcess::finished);
        app.start(QStringLiteral(GLYPHORA_APP_PATH), {"--new-window", "/a.ttf"});
        QVERIFY(finished.wait(120000));
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(app.readAllStandardError().contains("First frame painted"));
        // The file on the command line gave the program something to hand over, so zero shows that
        // the option held it back.
        QCOMPARE(requests, 0);
    }
#endif
};

GLYPHORA_TEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
