/*
 * The test binary plays two roles. Run normally, it hosts the Qt Test cases; run with
 * GLYPHORA_PRINT_TITLE set, it builds a MyApp, prints its title and the translation of Qt's
 * Cancel, and exits. The language cases start this same binary as a child with a chosen locale
 * environment and compare those two lines.
 */
#include "core/documents_folder.h"
#include "core/platform_services.h"
#include "l10n/app_localizations.h"
#include "my_app.h"
#include "test_main.h"

#include <QProcess>

// The language is read from the environment once per process, so each case runs in a child.
class TestMyApp : public QObject {
    Q_OBJECT
private slots:
    void languageFollowsTheSystem_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("title");
        QTest::newRow("LANGUAGE=ja") << "LANGUAGE"
                                     << "ja"
                                     << "Glyphora -グリフォラ-";
        QTest::newRow("LANG=ja_JP.UTF-8") << "LANG"
                                          << "ja_JP.UTF-8"
                                          << "Glyphora -グリフォラ-";
        QTest::newRow("fr only") << "LANG"
                                 << "fr_FR.UTF-8"
                                 << "Glyphora";
        QTest::newRow("en_US") << "LANG"
                               << "en_US.UTF-8"
                               << "Glyphora";
    }
    void languageFollowsTheSystem()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, title);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LANGUAGE, LC_ALL and LC_MESSAGES rank above LANG, so one inherited from the machine
        // could decide the result instead of the row: with LC_ALL=C left in place,
        // LANG=ja_JP.UTF-8 would have no effect.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(name);
        env.insert(variable, value);
        env.insert("GLYPHORA_PRINT_TITLE", "1");
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n');
        // value() gives an empty string for a line that was not printed, so a child that dies
        // early fails the comparison and does not index out of range.
        QCOMPARE(lines.value(0), title);
        // Qt's own texts follow: the Cancel button of a dialog.
        QCOMPARE(lines.value(1),
                 title.contains("グリフォラ") ? QStringLiteral("キャンセル") : QStringLiteral("Cancel"));
    }

    void homeScreenShowsTheTitle()
    {
        MyApp myApp(*qApp, {"en-US"});
        const auto screen = myApp.createHomeScreen();
        QVERIFY(screen);
        QVERIFY(QTest::qWaitFor([&] {
            const auto labels = screen->findChildren<QWidget*>();
            return std::any_of(labels.begin(), labels.end(), [](QWidget* w) {
                return w->property("text").toString() == QStringLiteral("Glyphora");
            });
        }));
    }

    void registrationInstallsServices()
    {
        PlatformServices::registerPlatformServices();
        QString error;
        QVERIFY(PlatformServices::instance().documentsFolder().path(&error).startsWith(QDir::homePath()));
    }
};

int main(int argc, char* argv[])
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("GLYPHORA_PRINT_TITLE")) {
        MyApp myApp(app);
        printf("%s\n%s\n", qPrintable(myApp.title()),
               qPrintable(QCoreApplication::translate("QPlatformTheme", "Cancel")));
        return 0;
    }
    TestMyApp tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_my_app.moc"
