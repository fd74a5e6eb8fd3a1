/*
 * Scans folders for font files and checks which names become families, which file each family
 * keeps, and which category is guessed from a name. Scanning is a static call that works from the
 * names of entries, so empty files serve as fonts; a FontManager object runs it for its own
 * folders and hands the list over in a future, filtered by category. The program also has a second
 * role: started with a certain environment variable, it prints the platform's families and exits,
 * which the fontconfig test uses through a child process.
 */
#include "core/font_file_names.h"
#include "core/font_manager.h"
#include "test_main.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>

// Lets the enum be the type of a test data column; it has to stand before the class that uses it
// so.
Q_DECLARE_METATYPE(FontManager::FolderDepth)

namespace {

// Makes an empty file, in a folder that must already exist. QVERIFY ends only this helper on
// failure, though the test is still marked as failed.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Tests that read folders build their own temporary tree, so they do not depend on the order they
// run in.
class TestFontManager : public QObject {
    Q_OBJECT
private slots:
    // Windows lists its fonts folders' direct entries; fontconfig and the Mac look in subfolders too.
    void scanFollowsTheNameRules_data()
    {
        QTest::addColumn<FontManager::FolderDepth>("depth");
        QTest::addColumn<QStringList>("families");
        // The extension counts in any letter case, so ARIALN.TTF and Tahoma.Ttf are in, while
        // .ttc, .fon, .txt and a bare "ttf" are out. Capitals sort before small letters, which
        // puts Tahoma ahead of arial.
        const QStringList direct{"ARIALN", "Tahoma", "arial", "arialbd", "cour", "folder"};
        QTest::newRow("direct entries") << FontManager::FolderDepth::directEntries << direct;
        // Adds nested from sub, inner, which is a folder with a font's name, and deep from three
        // levels down.
        QTest::newRow("with subfolders") << FontManager::FolderDepth::withSubfolders
                                         << QStringList{"ARIALN", "Tahoma", "arial", "arialbd", "cour",
                                                        "deep",   "folder", "inner", "nested"};
    }
    void scanFollowsTheNameRules()
    {
        QFETCH(FontManager::FolderDepth, depth);
        QFETCH(QStringList, families);
        QTemporaryDir dir;
        for (const char* name : {"arial.ttf", "arialbd.ttf", "ARIALN.TTF", "cour.otf", "msgothic.ttc",
                                 "sserife.fon", "Tahoma.Ttf", "notes.txt", "ttf"})
            touch(dir.filePath(name));
        // Folders named like fonts: the scan goes by the name alone and lists them as families
        // too.
        QDir(dir.path()).mkpath("folder.ttf");
        QDir(dir.path()).mkpath("sub/inner.ttf");
        QDir(dir.path()).mkpath("sub/deeper/still");
        touch(dir.filePath("sub/nested.ttf"));
        touch(dir.filePath("sub/deeper/still/deep.otf"));

        const FontList fonts = FontManager::scanFolders({dir.path()}, depth);
        QCOMPARE(fonts.families, families);
        // The family drops the extension, but the stored path keeps the file's own spelling of it.
        QCOMPARE(fonts.files.value("ARIALN"), dir.filePath("ARIALN.TTF"));
        QCOMPARE(fonts.files.value("folder"), dir.filePath("folder.ttf"));
        if (depth == FontManager::FolderDepth::withSubfolders)
            QCOMPARE(fonts.files.value("deep"), dir.filePath("sub/deeper/still/deep.otf"));
    }

    // A family in a subfolder of one folder comes before the same family in a later folder; a folder listed
    // again, itself or as a subfolder of another, is read once.
    void subfoldersAreReadInFolderOrderAndOnce()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("first/sub");
        QDir(dir.path()).mkpath("second");
        touch(dir.filePath("first/sub/same.ttf"));
        touch(dir.filePath("second/same.otf"));
        // The folder first/sub is reached twice, through first and by its own entry, and first is
        // given twice.
        const QStringList folders{dir.filePath("first"), dir.filePath("second"), dir.filePath("first/sub"),
                                  dir.filePath("first")};
        const FontList fonts = FontManager::scanFolders(folders, FontManager::FolderDepth::withSubfolders);
        QCOMPARE(fonts.families, QStringList{"same"});
        QCOMPARE(fonts.files.value("same"), dir.filePath("first/sub/same.ttf"));
        // Subfolders follow directly after their parent, ahead of the next folder given. The later
        // entries for first/sub and first add nothing, so five visits shrink to three.
        QCOMPARE(FontManager::folderTree(folders, FontManager::FolderDepth::withSubfolders),
                 (QStringList{dir.filePath("first"), dir.filePath("first/sub"), dir.filePath("second")}));
    }

    void duplicatesKeepTheFirstFileAndAreCaseSensitive()
    {
        QTemporaryDir first, second;
        touch(first.filePath("arial.otf"));
        touch(second.filePath("arial.ttf"));
        // Differs from the file above only in letter case; they are two files only where the file
        // system tells case apart.
        touch(second.filePath("ARIAL.TTF"));
        touch(second.filePath("Zapf.ttf"));
        const FontList fonts = FontManager::scanFolders({first.path(), second.path()});
        // Four files give three families: arial is taken from the first folder and its second file
        // is dropped, while ARIAL counts as another name.
        QCOMPARE(fonts.families, (QStringList{"ARIAL", "Zapf", "arial"}));
        QCOMPARE(fonts.files.value("arial"), first.filePath("arial.otf"));
    }

    void missingAndBrokenFolders()
    {
        QTemporaryDir dir;
        touch(dir.filePath("good.ttf"));
        touch(dir.filePath("not-a-folder"));

        // From here on a warning fails the test, so a missing folder has to be passed over
        // silently. The one expected further down is exempted by its own ignoreMessage.
        QTest::failOnWarning(QRegularExpression(".*"));
        QCOMPARE(FontManager::scanFolders({dir.filePath("missing")}).families, QStringList{});

        // Listing something that is not a folder fails the way an unreadable folder does.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Error reading fonts from Windows Fonts directory: .+"));
        // The failing entry comes first on purpose: the scan has to go on to the next folder and
        // still find good.
        const FontList fonts = FontManager::scanFolders({dir.filePath("not-a-folder"), dir.path()});
        QCOMPARE(fonts.families, QStringList{"good"});
    }

    void unreadableFolder()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("locked");
        touch(dir.filePath("locked/a.ttf"));
        QFile::setPermissions(dir.filePath("locked"), QFileDevice::Permissions{});
        // Some accounts, such as root, can list a folder without any permissions. The test cannot
        // make a read fail there, so it puts the rights back and skips.
        if (QDir(dir.filePath("locked")).entryList(QDir::Files).size() > 0) {
            QFile::setPermissions(dir.filePath("locked"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("running with rights that read any folder");
        }
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Error reading fonts from Windows Fonts directory: .+"));
        QCOMPARE(FontManager::scanFolders({dir.filePath("locked")}).families, QStringList{});
        // Without its rights back the folder could not be emptied when the temporary directory is
        // removed.
        QFile::setPermissions(dir.filePath("locked"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void guessCategory_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("category");
        QTest::newRow("MS Gothic") << "MS Gothic"
                                   << "sans-serif";
        QTest::newRow("Lucida Console") << "Lucida Console"
                                        << "monospace";
        QTest::newRow("consola") << "consola"
                                 << "other";
        QTest::newRow("明朝") << "ＭＳ 明朝"
                              << "serif";
        QTest::newRow("ゴシック") << "游ゴシック"
                                  << "sans-serif";
        // The name holds both "Sans" and "Serif"; it has to count as sans-serif, not serif.
        QTest::newRow("Microsoft Sans Serif") << "Microsoft Sans Serif"
                                              << "sans-serif";
        // "Sans" also wins over "Mono", here and for DejaVuSansMono below. Reordering the checks
        // in guessCategory would change these results.
        QTest::newRow("NotoSansMono") << "NotoSansMono"
                                      << "sans-serif";
        QTest::newRow("NotoSerifJP") << "NotoSerifJP"
                                     << "serif";
        QTest::newRow("msmincho") << "msmincho"
                                  << "serif";
        QTest::newRow("DejaVuSansMono") << "DejaVuSansMono"
                                        << "sans-serif";
        // A name without a telling word lands in "other", whatever the font looks like.
        QTest::newRow("cour") << "cour"
                              << "other";
        // Japanese words count as the English ones do: 明朝 gives serif, ゴシック sans-serif and 等幅
        // monospace.
        QTest::newRow("等幅") << "等幅フォント"
                              << "monospace";
    }
    void guessCategory()
    {
        QFETCH(QString, family);
        QFETCH(QString, category);
        QCOMPARE(FontFileNames::guessCategory(family), category);
    }

    void getFiltersByCategory()
    {
        QTemporaryDir dir;
        for (const char* name : {"NotoSerifJP.ttf", "NotoSansJP.ttf", "Consolas Mono.otf", "arial.ttf"})
            touch(dir.filePath(name));
        const FontManager manager({dir.path()});
        // Blocks until the scan behind the future is done, so the comparisons below need no event
        // loop.
        auto families = [&](std::optional<FontCategory> category) {
            auto future = manager.getFonts(category);
            future.waitForFinished();
            return future.result().families;
        };
        const QStringList all{"Consolas Mono", "NotoSansJP", "NotoSerifJP", "arial"};
        // No category and the category "all" both leave the list unfiltered, still in sorted
        // order.
        QCOMPARE(families(std::nullopt), all);
        QCOMPARE(families(FontCategory::all), all);
        QCOMPARE(families(FontCategory::serif), QStringList{"NotoSerifJP"});
        QCOMPARE(families(FontCategory::sansSerif), QStringList{"NotoSansJP"});
        QCOMPARE(families(FontCategory::monospace), QStringList{"Consolas Mono"});
        QCOMPARE(families(FontCategory::other), QStringList{"arial"});
        // No name in the folder is guessed as display, so the result is an empty list, not an
        // error.
        QCOMPARE(families(FontCategory::display), QStringList{});
    }

    void desktopCategories()
    {
        // The order is compared as well as the content, and display is not among them.
        QCOMPARE(FontCategories::desktopCategories(),
                 (QList<FontCategory>{FontCategory::all, FontCategory::serif, FontCategory::sansSerif,
                                      FontCategory::monospace, FontCategory::other}));
        QCOMPARE(FontCategories::categoryKey(FontCategory::sansSerif), QStringLiteral("sans-serif"));
    }

#if defined(Q_OS_LINUX)
    // fontconfig is pointed at a fixture folder in a child process, which lists what it finds.
    void fontconfigFoldersAreScanned()
    {
        QTemporaryDir dir;
        const QString fonts = dir.filePath("fonts");
        QDir().mkpath(fonts + "/more");
        const QString source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!QFile::exists(source))
            QSKIP("DejaVu Sans is not installed");
        // Both copies hold the same font, yet two families are expected, because the names come
        // from the files and not from inside them.
        QVERIFY(QFile::copy(source, fonts + "/Alpha.ttf"));
        QVERIFY(QFile::copy(source, fonts + "/more/Beta.ttf"));
        touch(fonts + "/readme.txt");
        // Names the fixture folder as the only font folder, which keeps the system's fonts out of
        // the result, and puts the cache in the temporary directory too.
        QFile conf(dir.filePath("fonts.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">"
                                  "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>")
                       .arg(fonts, dir.filePath("cache"))
                       .toUtf8());
        // Writes out what is still buffered, so the child finds a complete configuration.
        conf.close();

        QProcess child;
        // The child gets a copy of this environment with two additions; the test process itself
        // keeps its own fontconfig settings.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FONTCONFIG_FILE", conf.fileName());
        env.insert("GLYPHORA_LIST_PLATFORM_FONTS", "1");
        child.setProcessEnvironment(env);
        // Starts this same program again; the variable set above sends its main into the listing
        // branch.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        // The child ends its line with a newline, which is trimmed. readme.txt must not appear.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("Alpha,Beta"));
    }
#endif
};

// Written out by hand because the listing role has to be chosen before the test environment and
// the application exist.
int main(int argc, char* argv[])
{
    // The child needs no window system, so a QCoreApplication is enough. Standard output must
    // carry the family list alone, since the parent compares all of it.
    if (qEnvironmentVariableIsSet("GLYPHORA_LIST_PLATFORM_FONTS")) {
        QCoreApplication app(argc, argv);
        const FontList fonts = FontManager::scanFolders(FontManager::platformFontFolders());
        printf("%s\n", qPrintable(fonts.families.join(',')));
        return 0;
    }
    // Constructed before the application and, as a local declared earlier, destroyed after it.
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestFontManager tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_font_manager.moc"
