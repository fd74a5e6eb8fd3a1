#include "test_main.h"
#include "ui/grid/card_layer_scheduler.h"

#include <QElapsedTimer>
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

QSet<QString> shownFamilies(const QSignalSpy& spy)
{
    QSet<QString> families;
    for (const QList<QVariant>& arguments : spy)
        families += arguments.at(0).value<QSet<QString>>();
    return families;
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

        // Settled once nothing is asked for, drawn, waiting to be shown or to be painted.
        QTRY_VERIFY(scheduler.isSettled());
        scheduler.setPaintPending(true);
        QVERIFY(!scheduler.isSettled());
        scheduler.painted();
        QVERIFY(scheduler.isSettled());
        scheduler.schedule();
        QVERIFY(!scheduler.isSettled());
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
        // Right after a paint, a burst waits for the next frame and is shown together. Started before the
        // scheduler's own clock, this one tells whether both arrivals came within the frame; on a machine
        // slow enough that they did not, each may show on its own.
        QElapsedTimer sincePaint;
        sincePaint.start();
        scheduler.painted();
        scheduler.layersArrived({QStringLiteral("Beta")});
        scheduler.layersArrived({QStringLiteral("Gamma"), QStringLiteral("Beta")});
        const bool withinTheFrame = sincePaint.elapsed() < CardLayerScheduler::arrivalGapMs;
        if (withinTheFrame)
            QCOMPARE(shown.count(), 0);
        const QSet<QString> both{QStringLiteral("Beta"), QStringLiteral("Gamma")};
        QTRY_COMPARE(shownFamilies(shown), both);
        if (withinTheFrame)
            QCOMPARE(shown.count(), 1);
    }
};

GLYPHORA_TEST_MAIN(TestCardLayerScheduler)
#include "tst_card_layer_scheduler.moc"
