/*
 * Pins down the values that preview texts, their typography and the card sizes must hold, along
 * with the key strings of sizes and sort orders. Text settings are treated as values: a change
 * yields a new object, which is compared whole with an expected one. Qt Test calls the private
 * slots one by one, and they share no state, so one can run alone. Only the typography slot is fed
 * from a table, whose rows come from the slot of the same name ending in _data.
 */
#include "l10n/app_localizations.h"
#include "models/card_size.h"
#include "models/font_sort_type.h"
#include "models/preview_text_config.h"
#include "test_main.h"
#include "ui/labels.h"

#include <cmath>

class TestPreviewTextConfig : public QObject {
    Q_OBJECT
private slots:
    void copyWithChangesOnlyTheGivenFields()
    {
        const PreviewTextConfig source("a", {0.1, 0.2}, 0.3, 700, 0xFF112233, 0x80445566, 1.5);
        QCOMPARE(source.copyWith({}), source);

        const PreviewTextConfig moved = source.copyWith({.position = QPointF(0.5, 0.5)});
        QCOMPARE(moved.position(), QPointF(0.5, 0.5));
        // Putting the old position back must give an equal object, which shows that the first copy
        // altered no other field.
        QCOMPARE(moved.copyWith({.position = source.position()}), source);
        QCOMPARE(source.position(), QPointF(0.1, 0.2));

        // Zero is a given value here, not a missing one: outlineWidth must drop from 1.5 to 0.0.
        // Position is left out, so it stays at (0.1, 0.2).
        const PreviewTextConfig all = source.copyWith({.text = "b",
                                                       .fontSizeRatio = 0.5,
                                                       .fontWeight = 100,
                                                       .fontColor = 0xFF000000,
                                                       .outlineColor = 0xFFFFFFFF,
                                                       .outlineWidth = 0.0});
        QCOMPARE(all, PreviewTextConfig("b", {0.1, 0.2}, 0.5, 100, 0xFF000000, 0xFFFFFFFF, 0.0));
    }

    // Only what differs from the shaper's defaults is asked of it, so the defaults draw as plain text.
    void typographyAsksForWhatDiffersFromTheDefaults_data()
    {
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QStringList>("off");
        QTest::addColumn<QList<QByteArray>>("settings");
        QTest::newRow("defaults") << QStringList() << QStringList() << QList<QByteArray>();
        QTest::newRow("ligatures off") << QStringList() << QStringList{"liga"} << QList<QByteArray>{"liga=0"};
        // The output follows a fixed order of tags, not the order of the calls: palt is switched
        // on first but comes out last.
        QTest::newRow("in the list's order") << QStringList{"palt", "ss20", "smcp", "ss03"} << QStringList()
                                             << QList<QByteArray>{"smcp", "ss03", "ss20", "palt"};
        QTest::newRow("unknown tags")
            << QStringList{"kern", "ss21", ""} << QStringList() << QList<QByteArray>();
        // dlig ends up as it began, so nothing is asked for, not even "dlig=0".
        QTest::newRow("on and off again")
            << QStringList{"dlig"} << QStringList{"dlig"} << QList<QByteArray>();
    }

    void typographyAsksForWhatDiffersFromTheDefaults()
    {
        QFETCH(QStringList, on);
        QFETCH(QStringList, off);
        QFETCH(QList<QByteArray>, settings);
        TextTypography typography;
        // withFeature returns the changed value, so the result has to be assigned back. The "on"
        // tags go first, so a tag in both columns ends switched off.
        for (const QString& tag : on)
            typography = typography.withFeature(tag, true);
        for (const QString& tag : off)
            typography = typography.withFeature(tag, false);
        QCOMPARE(typography.featureSettings(), settings);
        // Values built through withFeature are already within bounds, even after unknown tags, so
        // bounding them changes nothing.
        QCOMPARE(typography.bounded(), typography);
    }

    void typographyIsKeptWithinItsRanges()
    {
        // NaN compares false with every limit, so a plain clamp would let it through; it has to
        // come out as 1.0. The unknown tag is dropped and the other two are put in order.
        const TextTypography wild{-500, std::nan(""), {"ss05", "xxxx", "liga"}, true};
        const TextTypography kept = wild.bounded();
        QCOMPARE(kept.letterSpacing, -100);
        QCOMPARE(kept.lineHeight, 1.0);
        QCOMPARE(kept.features, (QStringList{"liga", "ss05"}));
        QVERIFY(kept.vertical);
        // Upper limits: 900 becomes 400 and 7.0 becomes 2.0. The outer parentheses keep the commas
        // inside braces from splitting the macro's arguments.
        QCOMPARE((TextTypography{900, 7.0}).bounded(), (TextTypography{400, 2.0}));
        const PreviewTextConfig text("a", {0.1, 0.2}, 0.3, 700, 0xFF112233, 0x80445566, 1.5);
        QCOMPARE(text.typography(), TextTypography());
        const PreviewTextConfig vertical = text.copyWith({.typography = kept});
        QCOMPARE(vertical.typography(), kept);
        // Changing another field must carry the typography over, not return it to the default.
        QCOMPARE(vertical.copyWith({.fontWeight = 100}).typography(), kept);
    }

    void defaultSets()
    {
        const AppLocalizationsEn en;
        const AppLocalizationsJa ja;
        const auto initial = PreviewTextConfig::initialTexts(en.helloWorld(), en.sampleText());
        // QCOMPARE leaves the slot on a mismatch, so the indexing below is reached only with two
        // entries.
        QCOMPARE(initial.size(), 2);
        QCOMPARE(initial[0],
                 PreviewTextConfig("Hello, World!", {0.5, 0.8}, 0.11, 600, 0xFFFFFFFF, 0xFFFF0000, 5.0));
        QCOMPARE(initial[1],
                 PreviewTextConfig(en.sampleText(), {1.0, 0.1}, 0.03, 600, 0xFFF3FF00, 0xFF000000, 2.0));
        // The title stays English in Japanese too.
        QCOMPARE(ja.helloWorld(), QStringLiteral("Hello, World!"));

        QCOMPARE(PreviewTextConfig::resetText(ja.helloWorld()),
                 PreviewTextConfig("Hello, World!", {0.5, 0.5}, 0.05, 400, 0xFF000000, 0xFF000000, 0.0));
        QCOMPARE(ja.newText(), QStringLiteral("新しいテキスト"));
        QCOMPARE(PreviewTextConfig::newText(en.newText()),
                 PreviewTextConfig("New Text", {0.5, 0.5}, 0.05, 400, 0xFF000000, 0xFF000000, 0.0));
    }

    void cardSizes()
    {
        const AppLocalizationsEn en;
        const AppLocalizationsJa ja;
        QCOMPARE(CardSizes::all(), (QList<CardSize>{CardSize::tiny, CardSize::small, CardSize::medium}));
        QCOMPARE(CardSizes::width(CardSize::tiny), 300.0);
        QCOMPARE(CardSizes::width(CardSize::small), 400.0);
        QCOMPARE(CardSizes::width(CardSize::medium), 600.0);
        // Labels run one step above the enumerator names: tiny reads "Small" and small reads
        // "Medium". A label therefore can't stand in for a key.
        QCOMPARE(CardSizes::label(CardSize::tiny, en), QStringLiteral("Small"));
        QCOMPARE(CardSizes::label(CardSize::tiny, ja), QStringLiteral("小"));
        QCOMPARE(CardSizes::label(CardSize::small, en), QStringLiteral("Medium"));
        QCOMPARE(CardSizes::label(CardSize::medium, ja), QStringLiteral("大きめ"));
        QCOMPARE(CardSizes::name(CardSize::small), QStringLiteral("CardSize.small"));
    }

    // Saved workspaces name sizes and orders so: a key renamed here resets them at the next start.
    void savedKeys()
    {
        QStringList sizes;
        for (CardSize size : CardSizes::all())
            sizes.append(CardSizes::key(size));
        QCOMPARE(sizes, (QStringList{"tiny", "small", "medium"}));
        QStringList orders;
        // These are listed by hand, so a new sort type is not covered until it is added here.
        for (FontSortType type :
             {FontSortType::popularity, FontSortType::trending, FontSortType::name, FontSortType::favorites})
            orders.append(FontSortTypes::key(type));
        QCOMPARE(orders, (QStringList{"popularity", "trending", "name", "favorites"}));
    }
};

GLYPHORA_TEST_MAIN(TestPreviewTextConfig)
#include "tst_preview_text_config.moc"
