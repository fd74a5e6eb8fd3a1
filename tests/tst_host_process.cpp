/*
 * Starts the built program as a child process and judges it from outside, by its exit status, its
 * error output and the workspace file it leaves. Each case takes a cleaned environment() and then
 * picks a Qt platform. The cases that read or write a workspace also move HOME to a temporary
 * folder and drop XDG_CONFIG_HOME, which would otherwise take precedence and lead to the user's
 * own settings. Results of long waits are often kept in a variable first, so that the program is
 * stopped before a failed check leaves the function.
 */
#include "test_main.h"

#include <QDirIterator>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

// Runs the real executable: how it ends is part of what it promises.
class TestHostProcess : public QObject {
    Q_OBJECT
private:
    static QProcessEnvironment environment()
    {
        // These variables are removed so that the outcome does not depend on the desktop the tests
        // run on. An inherited close-after-first-frame setting would also end programs that a case
        // needs to keep running.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "GLYPHORA_CLOSE_AFTER_FIRST_FRAME"})
            env.remove(name);
        return env;
    }

    // The workspace file under a private home, empty while there is none.
    static QByteArray savedWorkspace(const QString& home)
    {
        // The file is searched for by name, so the exact folder does not matter. Without
        // QDir::Hidden the iterator would not enter a dot folder such as .config.
        QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (it.fileName() == "workspace.json" && file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
        return QByteArray();
    }

private slots:
    void closingTheWindowEndsWithExitCodeZero()
    {
        QProcessEnvironment env = environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("GLYPHORA_CLOSE_AFTER_FIRST_FRAME", "1");
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(GLYPHORA_APP_PATH), {"alpha", "beta gamma"});
        QVERIFY2(app.waitForFinished(120000), "the window was not closed");
        // The exit code is meaningful only after a normal exit, so the status is compared first.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

    // Font files and folders given as arguments are opened; the workspace keeps them, so its file shows it.
    void fontArgumentsAreOpened()
    {
        const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFile::exists(font))
            QSKIP("fonts-dejavu-core is not installed");
        QTemporaryDir home;
        QProcessEnvironment env = environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home.path());
        env.remove("XDG_CONFIG_HOME");
        QProcess app;
        app.setProcessEnvironment(env);
        // notes.txt is never created: an argument that names no file must not keep the font beside
        // it from being opened.
        app.start(QStringLiteral(GLYPHORA_APP_PATH), {font, home.filePath("notes.txt")});
        QVERIFY(app.waitForStarted());
        const auto saved = [&] { return savedWorkspace(home.path()); };
        // The program writes the workspace in its own time, so the file is read afresh at each
        // poll until the font's name appears or a minute has passed.
        const bool opened = QTest::qWaitFor([&] { return saved().contains("DejaVuSans.ttf"); }, 60000);
        app.terminate();
        app.waitForFinished(30000);
        QVERIFY2(opened, saved().constData());
        QVERIFY(saved().contains("\"openedFonts\""));
    }

#ifdef Q_OS_UNIX
    void stopSignalClosesAsTheWindowWould_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM (logout, session manager)") << SIGTERM;
        QTest::newRow("SIGINT (terminal)") << SIGINT;
        QTest::newRow("SIGHUP (terminal gone)") << SIGHUP;
    }

    // The workspace changed since the start (a font opened by argument) is in its file after the program
    // was asked to stop, and the program ends as a closed window does.
    void stopSignalClosesAsTheWindowWould()
    {
        QFETCH(int, signal);
        const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFile::exists(font))
            QSKIP("fonts-dejavu-core is not installed");
        QTemporaryDir home;
        QProcessEnvironment env = environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home.path());
        env.insert("QT_LOGGING_RULES", "glyphora.app.debug=true");
        env.remove("XDG_CONFIG_HOME");
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(GLYPHORA_APP_PATH), {font});
        QVERIFY(app.waitForStarted());
        QByteArray errors;
        // Each read returns only the bytes that came since the last one, so they are collected;
        // the awaited line may arrive in pieces. The wait also ends when the program dies early,
        // which is why the next check asks that it is still running.
        const bool painted = QTest::qWaitFor(
            [&] {
                errors += app.readAllStandardError();
                return errors.contains("First frame painted") || app.state() == QProcess::NotRunning;
            },
            120000);
        QVERIFY2(painted && app.state() == QProcess::Running, errors.constData());
        // QProcess::terminate() could send only SIGTERM. A signal left to its default action would
        // end the process as a CrashExit, so a normal exit with code 0 shows that the program
        // handled it.
        QCOMPARE(::kill(pid_t(app.processId()), signal), 0);
        QVERIFY2(app.waitForFinished(60000), "the program did not end");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        const QByteArray saved = savedWorkspace(home.path());
        QVERIFY2(saved.contains("DejaVuSans.ttf"), saved.constData());
    }
#endif
    // A text of 15 MB in one line saved in the workspace: the window still shows it, its settings panel open,
    // and the first frame comes.
    void aLongSavedTextStillGivesTheFirstFrame()
    {
        QTemporaryDir home;
        const QString config = home.filePath(".config/glyphora_app");
        QVERIFY(QDir().mkpath(config));
        QFile workspace(config + "/workspace.json");
        QVERIFY(workspace.open(QIODevice::WriteOnly));
        // The image's absence is logged, which shows that this file was the one read.
        workspace.write(R"({"version": 1, "settingsPanelOpen": true, "backgroundImage": ")" +
                        home.filePath("gone.png").toUtf8() + R"(", "texts": [{"text": ")" +
                        QByteArray(15 << 20, 'x') + R"("}]})");
        // Closing writes out what is still buffered, so the program started below finds the
        // complete file.
        workspace.close();

        QProcessEnvironment env = environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("GLYPHORA_CLOSE_AFTER_FIRST_FRAME", "1");
        env.insert("HOME", home.path());
        env.remove("XDG_CONFIG_HOME");
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(GLYPHORA_APP_PATH), {});
        const bool finished = app.waitForFinished(120000);
        // A program that hangs is killed and waited for before its error output is read; the
        // failure itself is reported afterwards through finished.
        if (!finished) {
            app.kill();
            app.waitForFinished(30000);
        }
        const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
        QVERIFY2(finished, "no first frame");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY2(errors.contains("gone.png"), qPrintable(errors));
    }

    void noWindowSystemEndsWithExitCodeOneAndQtsMessage()
    {
        QProcessEnvironment env = environment();
        // The xcb plugin needs an X server, and environment() has removed DISPLAY, so the start
        // must fail even on a machine with a desktop. Qt by itself answers this with a fatal
        // message that aborts, which would show up as a CrashExit.
        env.insert("QT_QPA_PLATFORM", "xcb");
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(GLYPHORA_APP_PATH), {});
        QVERIFY(app.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit); // not a crash or an abort
        QCOMPARE(app.exitCode(), 1);
        // The output must name the plugin asked for and carry Qt's own wording, so an exit with
        // code 1 for another reason does not pass.
        QVERIFY2(errors.contains("xcb"), qPrintable(errors));
        QVERIFY2(errors.contains("platform plugin"), qPrintable(errors));
    }
};

GLYPHORA_TEST_MAIN(TestHostProcess)
#include "tst_host_process.moc"
