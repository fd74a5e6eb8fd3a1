#include "test_main.h"
#include "ui/grid/card_layer_scheduler.h"

#include <QSignalSpy>
#include <QTest>

using Requests = CardLayerScheduler::Requests;

Q_DECLARE_METATYPE(QSet<QString>)

namespace {

// One request per text of an entry, named by the entry, so a list reads as the entries it asks for.
CardLayerScheduler::AppendTexts texts(int perCard)
{
    return [perCard](Requests& requests, int index) {
        for (int slot = 0; slot < perCard; ++slot)
            requests.append({{}, QString::number(index), slot});
    };
}

QString described(const Requests& requests)
{
    QStringList parts;
    for (const auto& request : requests)
        parts.append(request.owner + (request.onScreen ? QString() : QStringLiteral("'")));
    parts.removeDuplicates();
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestCardLayerScheduler : public QObject {
    Q_OBJECT
private slots:
    void visibleCardsFirstThenAScreenAround_data()
    {
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<int>("count");
        // Entries in the order asked for; a mark for those off screen.
        QTest::addColumn<QString>("asked");
        QTest::newRow("top of the list") << QList<int>{0, 1} << 10 << "0 1 2' 3'";
        QTest::newRow("middle") << QList<int>{4, 5} << 10 << "4 5 6' 7' 3' 2'";
        QTest::newRow("end of the list") << QList<int>{8, 9} << 10 << "8 9 7' 6'";
        QTest::newRow("less than a screen left") << QList<int>{3, 4, 5} << 7 << "3 4 5 6' 2' 1' 0'";
        QTest::newRow("nothing visible") << QList<int>{} << 10 << "";
    }
    void visibleCardsFirstThenAScreenAround()
    {
        QFETCH(QList<int>, visible);
        QFETCH(int, count);
        const Requests requests = CardLayerScheduler::requestsAround(visible, count, 2, texts(2));
        QTEST(described(requests), "asked");
        // Every text of a card is asked for, each in its own slot.
        for (qsizetype i = 0; i < requests.size(); ++i)
            QCOMPARE(requests.at(i).slot, int(i % 2));
    }

    void asksOncePerTurnOfTheEventLoop()
    {
        TextLayerRenderer renderer;
        int built = 0;
        CardLayerScheduler scheduler(renderer, [&] {
            ++built;
            return Requests();
        });
        scheduler.schedule();
        scheduler.schedule();
        QVERIFY(scheduler.isScheduled());
        QCOMPARE(built, 0);
        QCoreApplication::sendPostedEvents(&scheduler, QEvent::MetaCall);
        QCOMPARE(built, 1);
        QVERIFY(!scheduler.isScheduled());

        // A paint sends at once what was asked for; the call queued for it then finds nothing to send.
        scheduler.schedule();
        scheduler.sendScheduled();
        QCOMPARE(built, 2);
        QCoreApplication::sendPostedEvents(&scheduler, QEvent::MetaCall);
        QCOMPARE(built, 2);
        // Nothing asked for, nothing sent.
        scheduler.sendScheduled();
        QCOMPARE(built, 2);
    }

    void arrivalsAfterAPaintWaitForTheNextFrame()
    {
        TextLayerRenderer renderer;
        CardLayerScheduler scheduler(renderer, [] { return Requests(); });
        QSignalSpy shown(&scheduler, &CardLayerScheduler::layersToShow);
        // After a quiet spell the first layer shows at once.
        scheduler.layersArrived({QStringList{QStringLiteral("Alpha")}});
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.takeFirst().at(0).value<QSet<QString>>(), QSet<QString>{QStringLiteral("Alpha")});
        // Right after a paint, a burst is shown together with the next frame.
        scheduler.painted();
        scheduler.layersArrived({QStringLiteral("Beta")});
        scheduler.layersArrived({QStringLiteral("Gamma"), QStringLiteral("Beta")});
        if (shown.isEmpty())
            QVERIFY(shown.wait());
        QCOMPARE(shown.count(), 1);
        const auto burst = shown.takeFirst().at(0).value<QSet<QString>>();
        // On a machine slow enough that the frame passed before the second arrival, that one follows apart.
        QVERIFY(burst.contains(QStringLiteral("Beta")));
        if (!burst.contains(QStringLiteral("Gamma"))) {
            if (shown.isEmpty())
                QVERIFY(shown.wait());
            QVERIFY(shown.takeFirst().at(0).value<QSet<QString>>().contains(QStringLiteral("Gamma")));
        }
    }
};

GLYPHORA_TEST_MAIN(TestCardLayerScheduler)
#include "tst_card_layer_scheduler.moc"
