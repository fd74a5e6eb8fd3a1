/*
 * Checks the interface texts in English and Japanese, which locales are supported, and which
 * language is picked from a list of preferences. The table-driven tests come in pairs: a `_data`
 * slot fills the rows and Qt Test runs its partner once per row. For the texts, the rows carry
 * what the code produced while the wanted strings sit in a hash, so the row name is the link
 * between the two.
 */
#include "l10n/app_localizations.h"
#include "test_main.h"

#include <stdexcept>

class TestAppLocalizations : public QObject {
    Q_OBJECT
private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");
        const AppLocalizationsEn en;
        const AppLocalizationsJa ja;
        QTest::newRow("appTitle") << en.appTitle() << ja.appTitle();
        QTest::newRow("helloWorld") << en.helloWorld() << ja.helloWorld();
        QTest::newRow("noFontsFound") << en.noFontsFound() << ja.noFontsFound();
        QTest::newRow("cardSizeLarge") << en.cardSizeLarge() << ja.cardSizeLarge();
        QTest::newRow("dropImageToUpload") << en.dropImageToUpload() << ja.dropImageToUpload();
        QTest::newRow("textLabel 3") << en.textLabel(3) << ja.textLabel(3);
        // The text holds a place marker for the ratio, filled in here as a caller would; a
        // translation without the marker would come out without "1.8:1" and fail.
        QTest::newRow("lowContrast") << en.lowContrast().arg("1.8:1") << ja.lowContrast().arg("1.8:1");
        QTest::newRow("familyStyleCount 18")
            << en.familyStyleCount("Noto Sans", 18) << ja.familyStyleCount("Noto Sans", 18);
        QTest::newRow("familyStyleCount 1")
            << en.familyStyleCount("Inter", 1) << ja.familyStyleCount("Inter", 1);
        // A name containing "%2" has to survive. Filling a pattern such as "%1 · %2 styles" with
        // chained arg() calls, name first, would also replace the marker in the name and give
        // "Face 3 · 3 styles".
        QTest::newRow("familyStyleCount %2 in a name")
            << en.familyStyleCount("Face %2", 3) << ja.familyStyleCount("Face %2", 3);
    }
    void texts()
    {
        static const QHash<QString, QPair<QString, QString>> expected{
            {"appTitle", {"Glyphora", "Glyphora -グリフォラ-"}},
            {"helloWorld", {"Hello, World!", "Hello, World!"}},
            {"noFontsFound", {"No fonts found", "フォントが見つかりませんでした"}},
            {"cardSizeLarge", {"Large", "大きめ"}},
            {"dropImageToUpload", {"Drop an image to upload", "画像をドロップしてアップロード"}},
            {"textLabel 3", {"Text 3", "テキスト 3"}},
            {"lowContrast",
             {"Low contrast over the image: 1.8:1", "画像とのコントラストが低すぎます: 1.8:1"}},
            {"familyStyleCount 18", {"Noto Sans · 18 styles", "Noto Sans · 18 スタイル"}},
            {"familyStyleCount 1", {"Inter · 1 style", "Inter · 1 スタイル"}},
            {"familyStyleCount %2 in a name", {"Face %2 · 3 styles", "Face %2 · 3 スタイル"}},
        };
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        // A row name without an entry yields a pair of empty strings, so a row added to the table
        // fails until its wanted texts are added here under the same name.
        const auto want = expected.value(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(english, want.first);
        QCOMPARE(japanese, want.second);
    }

    void sampleTextLines()
    {
        // split() keeps empty parts, so a line break at the end of the sample would count as one
        // more line.
        QCOMPARE(AppLocalizationsEn().sampleText().split('\n').size(), 3);
        QCOMPARE(AppLocalizationsJa().sampleText().split('\n').size(), 4);
        QCOMPARE(AppLocalizationsJa().sampleText().split('\n').last(), QStringLiteral("移動できます。"));
    }

    void support_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("supported");
        QTest::newRow("en") << "en" << true;
        // The region plays no part: en_GB is accepted like en, and ja_JP like ja.
        QTest::newRow("en_GB") << "en_GB" << true;
        QTest::newRow("ja") << "ja" << true;
        QTest::newRow("ja_JP") << "ja_JP" << true;
        QTest::newRow("fr_FR") << "fr_FR" << false;
    }
    void support()
    {
        QFETCH(QString, locale);
        QFETCH(bool, supported);
        QCOMPARE(AppLocalizations::isSupported(QLocale(locale)), supported);
        // Asked for supported locales alone, because lookup() throws for the others. Languages are
        // compared, not locales, since the region may differ.
        if (supported)
            QCOMPARE(AppLocalizations::lookup(QLocale(locale))->language(), QLocale(locale).language());
    }

    void unsupportedLocaleRaises()
    {
        try {
            AppLocalizations::lookup(QLocale(QLocale::French, QLocale::France));
            QFAIL("no error for French");
        } catch (const std::invalid_argument& error) {
            // Just the start of the message is fixed, including the locale's name; more text may
            // follow it.
            QVERIFY2(QString::fromUtf8(error.what())
                         .startsWith("AppLocalizations.delegate failed to load unsupported locale \"fr_FR\". "
                                     "This is likely an issue with the localizations generation tool."),
                     error.what());
        }
    }

    void resolveLanguage_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("ja") << QStringList{"ja"} << QLocale::Japanese;
        QTest::newRow("ja-JP") << QStringList{"ja-JP"} << QLocale::Japanese;
        // With nothing supported in the list, as here and in the empty list below, English is the
        // fallback.
        QTest::newRow("fr only") << QStringList{"fr-FR", "fr"} << QLocale::English;
        QTest::newRow("none") << QStringList{} << QLocale::English;
        // Order decides: fr is passed over as unsupported, then ja-JP wins because it stands
        // before en.
        QTest::newRow("fr then ja") << QStringList{"fr", "ja-JP", "en"} << QLocale::Japanese;
        QTest::newRow("en-GB then ja") << QStringList{"en-GB", "ja"} << QLocale::English;
    }
    void resolveLanguage()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QLocale::Language, language);
        QCOMPARE(AppLocalizations::resolveLanguage(preferred), language);
    }
};

GLYPHORA_TEST_MAIN(TestAppLocalizations)
#include "tst_app_localizations.moc"
