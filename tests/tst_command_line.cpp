/*
 * Checks the program in three ways: by handing argument lists straight to CommandLine::parse, by
 * starting the built program as a child process, and by driving FontIndex inside the test itself.
 * The parse tests are tables whose rows give arguments and the fields expected back. The process
 * tests go through run, which gives the child a throwaway home folder, so its index and font
 * configuration land there and a later run in the same test sees what an earlier one left. The
 * switching tests also ask fc-list in that home, so the result is judged by a program other than
 * the one that wrote it. Tests that need DejaVu files skip when these are not installed.
 */
#include "cli/command_line.h"
#include "index/font_index.h"
#include "test_fonts.h"
#include "test_main.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

// The options glyphora_app takes, and the commands that answer on the terminal without a window.
class TestCommandLine : public QObject {
    Q_OBJECT
private:
    // The program as a terminal starts it: no display, no platform asked for, a private home.
    struct Run {
        // Stays -1 when the program did not end by itself, so a comparison with an expected status
        // of 0, 1 or 2 fails.
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    // asNobody: as a user who may not write in that home.
    static Run run(const QStringList& arguments, const QString& home, bool asNobody = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With XDG_CACHE_HOME gone the index falls back to .cache under HOME, which is where
        // listGivenFilesAsJson looks for it.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CACHE_HOME"})
            env.remove(name);
        env.insert("HOME", home);
        QProcess app;
        app.setProcessEnvironment(env);
        // setpriv changes the user and then becomes the program, so the exit status and both
        // outputs are still the program's own.
        if (asNobody)
            app.start(QStringLiteral("setpriv"),
                      QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", GLYPHORA_APP_PATH} +
                          arguments);
        else
            app.start(QStringLiteral(GLYPHORA_APP_PATH), arguments);
        // False also when the program could not be started at all. A timeout after two minutes, a
        // failed start and a crash all give the same default Run, with status -1 and no output.
        if (!app.waitForFinished(120000) || app.exitStatus() != QProcess::NormalExit)
            return {};
        return {app.exitCode(), app.readAllStandardOutput(), app.readAllStandardError()};
    }

    // Creates the missing parent folders first, so a caller can name a path deep in an empty home.
    // A folder that cannot be made shows up as a failed open and returns false.
    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // A file that is missing or cannot be opened reads as empty, just like a file without content.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The inside is pasted in unescaped, so the caller passes well-formed XML. With nothing inside
    // the result is a valid configuration that sets no rule.
    static QByteArray fontconfigFile(const QByteArray& inside)
    {
        return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
               "<fontconfig>" +
               inside + "</fontconfig>\n";
    }
    // A copy of a DejaVu Sans file whose family is "Zyxwvu Sans": every spelling of the name in the file's
    // name table replaced by one of the same length, so no offset moves.
    static bool copyAsFamily(const QString& source, const QString& copy)
    {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = in.readAll();
        // Names in a font's name table may be stored as UTF-16 with the high byte first, so an
        // ASCII letter becomes a zero byte and the letter: "De" is 00 44 00 65. This holds for
        // ASCII text only.
        const auto utf16 = [](const char* text) {
            QByteArray wide;
            for (const char* c = text; *c; ++c)
                wide.append('\0').append(*c);
            return wide;
        };
        // Both names have 11 characters, so 22 bytes replace 22 in the wide spelling and 11
        // replace 11 in the plain one. "DejaVuSans" without the space is not matched and stays.
        bytes.replace(utf16("DejaVu Sans"), utf16("Zyxwvu Sans")).replace("DejaVu Sans", "Zyxwvu Sans");
        return writeFile(copy, bytes);
    }
    // The files of "Zyxwvu Sans" fontconfig's own programs list in that home.
    static QByteArray fcList(const QString& home)
    {
        // Without the two XDG variables fontconfig takes its configuration and its cache from the
        // given home, not from those of the user running the tests.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_CONFIG_HOME");
        env.insert("HOME", home);
        QProcess list;
        list.setProcessEnvironment(env);
        list.start("fc-list", {"Zyxwvu Sans", "file"});
        // A failure returns a text instead of nothing, because switchOffForEveryProgram takes an
        // empty answer as proof that the fonts are off.
        return list.waitForFinished(60000) ? list.readAllStandardOutput() : QByteArray("fc-list failed");
    }

private slots:
    // The arguments start with the program's name, as Qt hands them over, and it must not turn up
    // among the files. The action travels as an int, so the enum needs no registration with Qt's
    // meta-type system.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("json");
        QTest::addColumn<QStringList>("files");
        using A = CommandLine::Action;
        QTest::newRow("window") << QStringList{"app"} << int(A::openWindow) << false << QStringList{};
        QTest::newRow("files to open")
            << QStringList{"app", "a.ttf", "b"} << int(A::openWindow) << false << QStringList{"a.ttf", "b"};
        // Qt's own options reach Qt as before.
        QTest::newRow("Qt's option") << QStringList{"app", "-style", "fusion", "a.ttf"} << int(A::openWindow)
                                     << false << QStringList{"-style", "fusion", "a.ttf"};
        // The option is taken out of the files. That it was noticed is checked in parse, which
        // compares newWindow with the arguments themselves.
        QTest::newRow("a window of its own") << QStringList{"app", "--new-window", "a.ttf"}
                                             << int(A::openWindow) << false << QStringList{"a.ttf"};
        QTest::newRow("list") << QStringList{"app", "--list"} << int(A::list) << false << QStringList{};
        QTest::newRow("list as JSON") << QStringList{"app", "--list", "--json", "x.otf"} << int(A::list)
                                      << true << QStringList{"x.otf"};
        // Options are recognised wherever they stand, not only ahead of the files.
        QTest::newRow("file before the option")
            << QStringList{"app", "x.otf", "--list"} << int(A::list) << false << QStringList{"x.otf"};
        // After "--" everything is a file, so "--json" is listed in files and json stays false.
        QTest::newRow("a file named like an option")
            << QStringList{"app", "--list", "--", "--json"} << int(A::list) << false << QStringList{"--json"};
        QTest::newRow("help") << QStringList{"app", "--help"} << int(A::help) << false << QStringList{};
        QTest::newRow("version") << QStringList{"app", "--version"} << int(A::version) << false
                                 << QStringList{};
        // Neither the face's name nor the limit's value may be taken for a file, so files is empty
        // although two words carry no dashes.
        QTest::newRow("similar") << QStringList{"app", "--similar", "DejaVuSerif", "--limit", "3", "--json"}
                                 << int(A::similar) << true << QStringList{};
        QTest::newRow("a limit that is no number") << QStringList{"app", "--similar", "X", "--limit", "many"}
                                                   << int(A::error) << false << QStringList{};
        // An option the program does not know is an error once a command such as --list is given;
        // without one, as with "-style" above, it is left for Qt. On this error files holds the
        // arguments after the program's name, --list included.
        QTest::newRow("unknown option with a listing")
            << QStringList{"app", "--list", "--jsn"} << int(A::error) << false
            << QStringList{"--list", "--jsn"};
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        const CommandLine line = CommandLine::parse(arguments);
        QCOMPARE(int(line.action), action);
        QTEST(line.json, "json");
        QTEST(line.files, "files");
        // The message is there exactly when the action is error, so a caller may test either of
        // the two.
        QCOMPARE(line.error.isEmpty(), line.action != CommandLine::Action::error);
        QCOMPARE(line.newWindow, arguments.contains(QStringLiteral("--new-window")));
    }

    // Rows with understood false fill the remaining columns only because every column needs a
    // value; parseRender returns before comparing them.
    void parseRender_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("understood");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("family to a file")
            << QStringList{"app", "--render", "Inter", "-o", "a.png"} << true << "Inter"
            << "a.png" << QSize() << QStringList{};
        QTest::newRow("file to standard output, sized, texts")
            << QStringList{"app",     "--render", "/f/a.ttf", "--output", "-",        "--size",
                           "640x360", "--text",   "One",      "--text",   "Two words"}
            << true << "/f/a.ttf"
            << "-" << QSize(640, 360) << QStringList{"One", "Two words"};
        // Without an output the command is refused instead of writing to a default place.
        QTest::newRow("no output") << QStringList{"app", "--render", "Inter"} << false << ""
                                   << "" << QSize() << QStringList{};
        QTest::newRow("no font") << QStringList{"app", "--render"} << false << ""
                                 << "" << QSize() << QStringList{};
        QTest::newRow("two fonts") << QStringList{"app", "--render", "A", "B", "-o", "x.png"} << false << ""
                                   << "" << QSize() << QStringList{};
        QTest::newRow("four texts") << QStringList{"app",    "--render", "A",      "-o", "x.png",
                                                   "--text", "1",        "--text", "2",  "--text",
                                                   "3",      "--text",   "4"}
                                    << false << ""
                                    << "" << QSize() << QStringList{};
        // Each string breaks the size in its own way: one number only, a width of zero, a negative
        // height, a width beyond what is accepted, letters, and three parts. Each gets a row of
        // its own, such as "size 0x10", so a failure names the string.
        for (const char* size : {"640", "0x10", "10x-1", "20000x10", "axb", "10x10x10"})
            QTest::newRow(qPrintable(QStringLiteral("size %1").arg(size)))
                << QStringList{"app", "--render", "A", "-o", "x.png", "--size", size} << false << ""
                << "" << QSize() << QStringList{};
    }
    void parseRender()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, understood);
        const CommandLine line = CommandLine::parse(arguments);
        QCOMPARE(line.action, understood ? CommandLine::Action::render : CommandLine::Action::error);
        QCOMPARE(line.error.isEmpty(), understood);
        if (!understood)
            return;
        QTEST(line.renderFont, "font");
        QTEST(line.output, "output");
        QTEST(line.size, "size");
        QTEST(line.texts, "texts");
    }

    // `--list --json` of given files, with no display: one object per face with the keys scripts rely on, a
    // file that is no font listed with its error, the status 0.
    void listGivenFilesAsJson()
    {
        const QString sans = TestFonts::installedFile(QStringLiteral("DejaVu Sans"));
        if (sans.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
        // A new home holds no index yet, so the first run has to read the fonts themselves.
        QTemporaryDir home;
        const QString broken = home.filePath(QStringLiteral("broken.ttf"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a font") > 0);
        file.close();

        const Run first = run({"--list", "--json", sans, broken}, home.path());
        QCOMPARE(first.status, 0);
        // Standard output must hold the JSON and nothing else: one stray line would make the parse
        // fail and leave an empty array, which the size check then reports.
        const QJsonArray faces = QJsonDocument::fromJson(first.out).array();
        QCOMPARE(faces.size(), 2);
        const QJsonObject face = faces.at(0).toObject();
        for (const char* key : {"name", "family", "style", "file", "faceIndex", "weight", "width", "italic",
                                "monospace", "axes", "features", "scripts", "languages", "colour", "licence",
                                "category", "designer", "vendor", "version"})
            QVERIFY2(face.contains(QLatin1String(key)), key);
        // The name comes from the file and not from the font's own names: DejaVuSans.ttf gives
        // "DejaVuSans", while the family is "DejaVu Sans".
        QCOMPARE(face.value("name").toString(), QFileInfo(sans).completeBaseName());
        QCOMPARE(face.value("family").toString(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(face.value("file").toString(), QFileInfo(sans).absoluteFilePath());
        QCOMPARE(face.value("category").toString(), QStringLiteral("sans-serif"));
        QVERIFY(face.value("languages").toArray().contains(QStringLiteral("en")));
        // Entries follow the order of the arguments, so the broken file comes second. Its entry
        // carries the path and the error in place of the font's data.
        const QJsonObject error = faces.at(1).toObject();
        QCOMPARE(error.value("file").toString(), broken);
        QVERIFY(!error.value("error").toString().isEmpty());
        // The broken file is reported on stderr too, where it does not disturb a script reading
        // the JSON.
        QVERIFY(first.err.contains("broken.ttf"));

        // Read again from the index kept on disk: the same answer.
        const Run second = run({"--list", "--json", sans, broken}, home.path());
        QCOMPARE(second.status, 0);
        // Compared byte for byte, so the order of the entries and the broken file's error must
        // also survive the trip through the index.
        QCOMPARE(second.out, first.out);
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral(".cache/glyphora/font-index"))));

        const Run lines = run({"--list", sans}, home.path());
        QCOMPARE(lines.status, 0);
        // The plain listing has one line per face with tabs between family, style, file, face
        // index and category. "Book" is what DejaVu Sans calls its regular style.
        QCOMPARE(lines.out, QByteArray("DejaVu Sans\tBook\t" + QFileInfo(sans).absoluteFilePath().toUtf8() +
                                       "\t0\tsans-serif\n"));
    }

    // The out and err columns are fragments to be found in the output, not the whole of it. A row
    // that leaves one of them empty does not check that stream.
    void terminalAnswers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("--list") << QByteArray();
        QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("glyphora_app ")
                                 << QByteArray();
        // Status 2 means the command line was not understood. A command that was understood but
        // could not be carried out ends with 1, as for the unknown font in
        // similarFacesComeNearestFirst.
        QTest::newRow("unknown option")
            << QStringList{"--list", "--jsn"} << 2 << QByteArray() << QByteArray("jsn");
    }
    void terminalAnswers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QTemporaryDir home;
        const Run answered = run(arguments, home.path());
        QTEST(answered.status, "status");
        QVERIFY2(answered.out.contains(out), answered.out.constData());
        QVERIFY2(answered.err.contains(err), answered.err.constData());
    }

    // The faces that look most like a serif face are serif faces, nearest first, the face itself left out.
    void similarFacesComeNearestFirst()
    {
        if (TestFonts::installedFile(QStringLiteral("DejaVu Serif")).isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
        QTemporaryDir home;
        // No files are given, so the candidates are the installed fonts and the exact answer
        // depends on the machine. That is why only the limit, the keys and the order are checked
        // below.
        const Run similar = run({"--similar", "DejaVuSerif", "--limit", "5", "--json"}, home.path());
        QCOMPARE(similar.status, 0);
        const QJsonArray near = QJsonDocument::fromJson(similar.out).array();
        QVERIFY(!near.isEmpty() && near.size() <= 5);
        // Starting at 0 also rules out a negative first distance. Equal distances may follow each
        // other: 0.1, 0.1, 0.3 passes, and 0.3, 0.1 fails.
        double last = 0;
        for (const QJsonValue& value : near) {
            const QJsonObject face = value.toObject();
            for (const char* key : {"name", "family", "style", "file", "faceIndex", "distance"})
                QVERIFY2(face.contains(QLatin1String(key)), key);
            QVERIFY(face.value("name").toString() != QStringLiteral("DejaVuSerif"));
            QVERIFY(face.value("distance").toDouble() >= last);
            last = face.value("distance").toDouble();
        }
        const Run unknown = run({"--similar", "No Such Font"}, home.path());
        QCOMPARE(unknown.status, 1);
        QVERIFY(unknown.err.contains("No Such Font"));
    }

    // A private home with the system's fontconfig rules: a family present only in the user's fonts folder,
    // in files whose paths hold XML's and globs' characters and a line feed, is switched off for fontconfig's
    // programs and on again; the user's own configuration stays byte for byte as it was.
    void switchOffForEveryProgram()
    {
        const QString sans = TestFonts::installedFile(QStringLiteral("DejaVu Sans"));
        const QString bold = TestFonts::installedFile(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
        if (sans.isEmpty() || bold.isEmpty() || QStandardPaths::findExecutable("fc-list").isEmpty())
            QSKIP("fonts-dejavu-core or fontconfig is not installed");
        QTemporaryDir home;
        const QString fonts = home.filePath(".local/share/fonts/");
        const QStringList files{fonts + "Zyxwvu Sans & <Co> \"x\".ttf", fonts + "Zyxwvu*Bold?[1].ttf",
                                fonts + "Zyxwvu\nOblique.ttf"};
        // The first and the third file are copies of the same font, alike in everything but their
        // path, so entries have to tell files apart by path.
        QVERIFY(copyAsFamily(sans, files[0]) && copyAsFamily(bold, files[1]) && copyAsFamily(sans, files[2]));
        // Kept in memory so that the files on disk can be compared with it at the end. The second
        // one has a rejectfont of its own, in the same folder the program writes to.
        const QHash<QString, QByteArray> own{
            {home.filePath(".config/fontconfig/fonts.conf"), fontconfigFile("<!-- the user's own -->")},
            {home.filePath(".config/fontconfig/conf.d/50-mine.conf"),
             fontconfigFile(
                 "<selectfont><rejectfont><glob>/nowhere/*.pfb</glob></rejectfont></selectfont>")}};
        for (auto it = own.begin(); it != own.end(); ++it)
            QVERIFY(writeFile(it.key(), it.value()));
        // All three must be visible before anything is switched off, or the empty answer further
        // down would prove nothing.
        const QByteArray listed = fcList(home.path());
        for (const QString& file : files)
            QVERIFY2(listed.contains(file.toUtf8()), listed.constData());

        // One family name has to reach all three files, and stderr must stay empty because nothing
        // was refused.
        const Run off = run({"--disable", "Zyxwvu Sans"}, home.path());
        QCOMPARE(off.status, 0);
        QVERIFY2(off.err.isEmpty(), off.err.constData());
        QCOMPARE(fcList(home.path()), QByteArray());
        // Glyphora still lists them, marked.
        const Run list = run({"--list", "--json"}, home.path());
        QCOMPARE(list.status, 0);
        QSet<QString> marked;
        for (const QJsonValue& face : QJsonDocument::fromJson(list.out).array()) {
            if (face["disabled"].toBool())
                marked.insert(face["file"].toString());
        }
        // Equality of sets checks both directions: none of the three is missed, and no other
        // installed font is marked. A face without the "disabled" key counts as on.
        QCOMPARE(marked, QSet<QString>(files.begin(), files.end()));

        // One file on again by its path, the others by the card's name and the family.
        QCOMPARE(run({"--enable", files[1]}, home.path()).status, 0);
        // fc-list prints the path, a colon, a space and a line feed. The exact match shows that
        // the other two files are still off.
        QCOMPARE(fcList(home.path()), files[1].toUtf8() + ": \n");
        // The family includes the file switched on just before, so switching on what is already on
        // must not count as an error.
        QCOMPARE(run({"--enable", "Zyxwvu Sans"}, home.path()).status, 0);
        const QByteArray again = fcList(home.path());
        for (const QString& file : files)
            QVERIFY2(again.contains(file.toUtf8()), again.constData());
        for (auto it = own.begin(); it != own.end(); ++it)
            QCOMPARE(readFile(it.key()), it.value());
        // Hidden files are listed too, so a lock or temporary file left behind would be noticed.
        // The program's own file stays in place even when no font is off any more.
        QCOMPARE(QDir(home.filePath(".config/fontconfig/conf.d")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"50-mine.conf", "90-glyphora-disabled.conf"}));

        // A file switched off and deleted since is still switched on by its card's name.
        QCOMPARE(run({"--disable", files[1]}, home.path()).status, 0);
        QVERIFY(QFile::remove(files[1]));
        // The font can no longer be opened, so the name has to be matched without reading it. Here
        // it is the path's last part without ".ttf".
        QCOMPARE(run({"--enable", QFileInfo(files[1]).completeBaseName()}, home.path()).status, 0);
        QVERIFY(
            !readFile(home.filePath(".config/fontconfig/conf.d/90-glyphora-disabled.conf")).contains("Bold"));
    }

    // What cannot be switched: a message on stderr naming why, a non-zero status, nothing changed.
    void switchRefused_data()
    {
        // "@opened" stands for a path known only once the test runs; switchRefused puts the real
        // one in.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("blocker"); // what stands in the way: "file" for conf.d, "nobody"
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("err");
        // The first name is valid, yet nothing may be switched off: one unknown name refuses the
        // whole command.
        QTest::newRow("unknown name") << QStringList{"--disable", "Zyxwvu Sans", "No Such Family"}
                                      << QString() << 1 << QByteArray("No Such Family");
        QTest::newRow("opened font") << QStringList{"--disable", "@opened"} << QString() << 1
                                     << QByteArray("not an installed font");
        QTest::newRow("no name") << QStringList{"--enable"} << QString() << 2 << QByteArray("name the fonts");
        QTest::newRow("folder is a file")
            << QStringList{"--disable", "Zyxwvu Sans"} << QString("file") << 1 << QByteArray("folder");
        QTest::newRow("folder not writable")
            << QStringList{"--disable", "Zyxwvu Sans"} << QString("nobody") << 1 << QByteArray("folder");
    }
    void switchRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, blocker);
        const QString sans = TestFonts::installedFile(QStringLiteral("DejaVu Sans"));
        if (sans.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
        if (blocker == "nobody" && QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("setpriv is not installed");
        QTemporaryDir home;
        // A second folder outside the home, so that a font copied there is readable but not
        // installed.
        QTemporaryDir elsewhere;
        QVERIFY(copyAsFamily(sans, home.filePath(".local/share/fonts/Zyxwvu.ttf")));
        const QString opened = elsewhere.filePath("Opened.ttf");
        QVERIFY(QFile::copy(sans, opened));
        arguments.replaceInStrings("@opened", opened);
        const QString confD = home.filePath(".config/fontconfig/conf.d");
        // The plain file sits exactly where the folder conf.d would have to be. writeFile makes
        // the folders above it, so only this last step is blocked.
        if (blocker == "file") {
            QVERIFY(writeFile(confD, "the user's"));
        } else {
            QVERIFY(writeFile(confD + "/50-mine.conf", fontconfigFile({})));
            // QTemporaryDir makes its folder accessible to its owner only. The other user needs to
            // list and enter the folders down to the font, but gets no right to write; otherwise
            // the font would not be found and the command would fail for a different reason.
            for (const QString& folder : {home.path(), home.filePath(".local"), home.filePath(".local/share"),
                                          home.filePath(".local/share/fonts")})
                QFile::setPermissions(folder,
                                      QFile::permissions(folder) | QFile::ReadOther | QFile::ExeOther);
        }
        const Run refused = run(arguments, home.path(), blocker == "nobody");
        QTEST(refused.status, "status");
        QFETCH(QByteArray, err);
        QVERIFY2(refused.err.contains(err), refused.err.constData());
        // Whatever the reason for the refusal, conf.d must look as before, without a new
        // configuration or a leftover temporary file.
        if (blocker == "file")
            QCOMPARE(readFile(confD), QByteArray("the user's"));
        else
            QCOMPARE(QDir(confD).entryList(QDir::Files | QDir::Hidden), QStringList{"50-mine.conf"});
    }

    // The index kept on disk serves the files that did not change; a file rewritten since is read again.
    void cacheServesUnchangedFiles()
    {
        const QString sans = TestFonts::installedFile(QStringLiteral("DejaVu Sans"));
        const QString serif = TestFonts::installedFile(QStringLiteral("DejaVu Serif"));
        if (sans.isEmpty() || serif.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("copy.ttf"));
        QVERIFY(QFile::copy(sans, copy));
        // The folder "cache" does not exist yet, so building the index has to create it.
        const QString cacheFile = folder.filePath(QStringLiteral("cache/font-index"));

        FontIndex index(cacheFile);
        // The spy is connected before build so that no signal is missed. Its wait counts only
        // signals that arrive while it waits, so finished has to be emitted after build has
        // returned, from the event loop.
        QSignalSpy finished(&index, &FontIndex::finished);
        index.build({copy, serif});
        QVERIFY(finished.wait(60000));
        QCOMPARE(index.filesRead(), 2);
        QCOMPARE(index.faces().size(), 2);
        QCOMPARE(index.faces().at(0).family, QStringLiteral("DejaVu Sans"));

        // A new object shares nothing with the first one but the file on disk, so zero files read
        // means the faces came from there. The index must therefore be saved by the time finished
        // is emitted.
        FontIndex again(cacheFile);
        QSignalSpy againFinished(&again, &FontIndex::finished);
        again.build({copy, serif});
        QVERIFY(againFinished.wait(60000));
        QCOMPARE(again.filesRead(), 0);
        QCOMPARE(again.faces(), index.faces());

        // QFile::copy does not overwrite, so the old file has to be removed first.
        QVERIFY(QFile::remove(copy) && QFile::copy(serif, copy));
        QFile touched(copy);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // A time 60 seconds ahead is sure to differ from the one indexed, even if the whole test
        // ran within one tick of the file system's clock.
        QVERIFY(
            touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        touched.close();
        again.build({copy, serif});
        QVERIFY(againFinished.wait(60000));
        // Only the copy is read again; the serif file is still served from the index. The copy
        // keeps its first place in the list, now with the other family.
        QCOMPARE(again.filesRead(), 1);
        QCOMPARE(again.faces().at(0).family, QStringLiteral("DejaVu Serif"));

        // A cache file that is not one is no index: everything is read again.
        QFile garbage(cacheFile);
        QVERIFY(garbage.open(QIODevice::WriteOnly) && garbage.write("GFIX and then nonsense") > 0);
        // Closing writes out the buffered bytes, so load sees the nonsense and not an empty file.
        garbage.close();
        QVERIFY(FontIndexCache::load(cacheFile).isEmpty());
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included after it;
// without that include its meta-object is not defined.
GLYPHORA_TEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
