/*
 * Runs a test class as a program of its own in a prepared environment. The macro's main builds the
 * environment first, then the application, then the test object, so the variables are in place
 * before the application reads them and the temporary folders outlast both.
 */
#pragma once

// Tests of the text engine link no widgets, so they get the GUI application without them.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QTemporaryDir>
#include <QTest>

// Gives every test process a private HOME and XDG_RUNTIME_DIR, so no test touches a real user's files.
class TestEnvironment final {
public:
    TestEnvironment()
    {
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QDir(m_runtime.path()).mkpath(QStringLiteral("."));
        // Owner-only access, 0700, is what the XDG rules ask of a runtime folder.
        QFile::setPermissions(m_runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // Left set, these would take precedence over HOME and lead back to the user's own folders.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CACHE_HOME");
        // A platform chosen by the caller is kept; unset or empty gives offscreen, which needs no
        // display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
};

// The 96 DPI setting makes point sizes independent of what the screen reports: 12 pt is 16 px.
#define GLYPHORA_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        TestEnvironment environment;                                                                         \
        TestApplication app(argc, argv);                                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
