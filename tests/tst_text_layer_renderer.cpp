#include "test_fonts.h"
#include "test_main.h"
#include "text/font_face_loader.h"
#include "text/text_layer_renderer.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace {

// Holds the drawing of chosen texts on the worker until the test lets them go, and records what was drawn
// and on which thread.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    QSet<QString> held;
    QSet<QString> waiting;
    QStringList drawn;
    QSet<QThread*> threads;

    void hold(const QString& text)
    {
        std::lock_guard lock(mutex);
        held.insert(text);
    }
    void release(const QString& text)
    {
        std::lock_guard lock(mutex);
        held.remove(text);
        changed.notify_all();
    }
    void releaseAll()
    {
        std::lock_guard lock(mutex);
        held.clear();
        changed.notify_all();
    }
    bool isWaiting(const QString& text)
    {
        std::lock_guard lock(mutex);
        return waiting.contains(text);
    }
    qsizetype threadCount()
    {
        std::lock_guard lock(mutex);
        return threads.size();
    }
    QStringList drawnTexts()
    {
        std::lock_guard lock(mutex);
        return drawn;
    }
    std::shared_ptr<const OutlinedText::Layer> draw(OutlinedText& texts, const OutlinedText::Params& params)
    {
        {
            std::unique_lock lock(mutex);
            drawn.append(params.text);
            threads.insert(QThread::currentThread());
            waiting.insert(params.text);
            changed.wait(lock, [&] { return !held.contains(params.text); });
            waiting.remove(params.text);
        }
        return texts.layer(params);
    }
};

// The gate is opened before the renderer waits for its workers, whatever the test left held.
struct Fixture {
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    TextLayerRenderer renderer{nullptr,
                               [gate = gate](OutlinedText& texts, const OutlinedText::Params& params) {
                                   return gate->draw(texts, params);
                               }};
    ~Fixture() { gate->releaseAll(); }
};

} // namespace

class TestTextLayerRenderer : public QObject {
    Q_OBJECT
private:
    TextStyle m_sans;
    TextStyle m_serif;

    OutlinedText::Params params(const QString& text, const TextStyle& style) const
    {
        OutlinedText::Params params;
        params.style = style;
        params.text = text;
        params.pixelSize = 30;
        params.outlineWidth = 3;
        params.outlineColor = 0x80FF0000;
        params.maxSize = QSizeF(300, 150);
        return params;
    }
    OutlinedText::Params params(const QString& text) const { return params(text, m_sans); }

private slots:
    void initTestCase()
    {
        const QString sans = TestFonts::installedFile("DejaVu Sans");
        const QString serif = TestFonts::installedFile("DejaVu Serif");
        if (sans.isEmpty() || serif.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
        m_sans = FontFaceLoader::load(sans).style.value();
        m_serif = FontFaceLoader::load(serif).style.value();
    }

    // Layers come from the workers, never from the caller's thread, with the pixels the text engine draws
    // on the spot, and each arrival names its owner.
    void readyLayersMatchDrawingOnTheSpot()
    {
        Fixture fixture;
        QSignalSpy arrived(&fixture.renderer, &TextLayerRenderer::layersArrived);
        const QList<TextLayerRenderer::Request> requests{
            {params(QStringLiteral("Hello, World!")), QStringLiteral("Sans"), 0},
            {params(QStringLiteral("Hello, World!"), m_serif), QStringLiteral("Serif"), 0},
            {params(QStringLiteral("New Text"), m_serif), QStringLiteral("Serif"), 1}};
        for (const auto& request : requests)
            QVERIFY(!fixture.renderer.shown(request));
        fixture.renderer.request(requests);
        QTRY_VERIFY(std::all_of(requests.begin(), requests.end(), [&](const auto& request) {
            return fixture.renderer.isReady(request.params);
        }));
        QCOMPARE(arrived.size(), 3);
        QStringList owners;
        for (const QList<QVariant>& signal : arrived)
            owners += signal.at(0).toStringList();
        owners.sort();
        QCOMPARE(owners, (QStringList{"Sans", "Serif", "Serif"}));
        QVERIFY(!fixture.gate->threads.contains(QThread::currentThread()));

        OutlinedText onTheSpot;
        for (const auto& request : requests) {
            const auto shown = fixture.renderer.shown(request);
            QVERIFY(shown);
            QCOMPARE(shown->image, onTheSpot.layer(request.params)->image);
            QCOMPARE(shown->blockSize, onTheSpot.layer(request.params)->blockSize);
        }
        // Asked again, nothing is drawn twice.
        const int drawn = int(fixture.gate->drawnTexts().size());
        fixture.renderer.request(requests);
        QVERIFY(fixture.renderer.isIdle());
        QCOMPARE(fixture.gate->drawnTexts().size(), drawn);
    }

    // What the benchmarks print: each cache against the budgets given, the finished layers as the renderer
    // holds them and the glyphs and faces of the worker that drew them.
    void cacheFiguresFollowTheBudgets()
    {
        Fixture fixture;
        fixture.renderer.setBudgets(8 << 20, 1 << 20, 4, 2 << 20);
        const QList<TextLayerRenderer::Request> requests{
            {params(QStringLiteral("Hello, World!")), QStringLiteral("Sans"), 0},
            {params(QStringLiteral("New Text")), QStringLiteral("Sans"), 1}};
        fixture.renderer.request(requests);
        QTRY_VERIFY(fixture.renderer.isReady(requests[0].params) &&
                    fixture.renderer.isReady(requests[1].params));
        QHash<QString, CacheFigures> figures;
        for (const CacheFigures& figure : fixture.renderer.cacheFigures())
            figures.insert(figure.name, figure);
        const CacheFigures layers = figures.value(QStringLiteral("finished text layers"));
        QCOMPARE(layers.budgetBytes, 8 << 20);
        QCOMPARE(layers.bytes, fixture.renderer.layerBytes());
        QCOMPARE(layers.entries, 2);
        QCOMPARE(figures.value(QStringLiteral("memory kept for text layers")).budgetBytes, 4 << 20);
        // Each worker has the budgets given; the glyphs and faces are those of the worker that drew a text
        // (the other may have helped with one).
        const CacheFigures glyphs = figures.value(QStringLiteral("glyph masks, text workers"));
        QCOMPARE(glyphs.budgetBytes, TextLayerRenderer::workerCount * (1 << 20));
        QVERIFY(glyphs.entries > 0 && glyphs.bytes > 0 && glyphs.bytes <= glyphs.budgetBytes);
        const CacheFigures faces = figures.value(QStringLiteral("open faces, text workers"));
        QCOMPARE(faces.budgetBytes, TextLayerRenderer::workerCount * (2 << 20));
        QVERIFY(faces.entries >= 1 && faces.entries <= TextLayerRenderer::workerCount);
        QVERIFY(faces.bytes > 0);
    }

    // While an edited text's new layer is on its way the slot keeps its previous layer; a layer finished
    // for a text edited again since is never shown.
    void editedTextKeepsItsLayerUntilTheNewestArrives()
    {
        Fixture fixture;
        const QString owner = QStringLiteral("Sans");
        const TextLayerRenderer::Request first{params(QStringLiteral("A")), owner, 0};
        const TextLayerRenderer::Request typed{params(QStringLiteral("AB")), owner, 0};
        const TextLayerRenderer::Request newest{params(QStringLiteral("ABC")), owner, 0};
        fixture.renderer.request({first});
        QTRY_VERIFY(fixture.renderer.isReady(first.params));
        const auto firstLayer = fixture.renderer.shown(first);
        QVERIFY(firstLayer);

        fixture.gate->hold(typed.params.text);
        fixture.gate->hold(newest.params.text);
        fixture.renderer.request({typed});
        QTRY_VERIFY(fixture.gate->isWaiting(typed.params.text));
        fixture.renderer.request({newest});
        QCOMPARE(fixture.renderer.shown(typed), firstLayer);
        QCOMPARE(fixture.renderer.shown(newest), firstLayer);

        QSignalSpy arrived(&fixture.renderer, &TextLayerRenderer::layersArrived);
        fixture.gate->release(typed.params.text);
        QTRY_COMPARE(arrived.size(), 1);
        QCOMPARE(fixture.renderer.shown(newest), firstLayer);

        fixture.gate->release(newest.params.text);
        QTRY_VERIFY(fixture.renderer.isReady(newest.params));
        const auto newestLayer = fixture.renderer.shown(newest);
        QVERIFY(newestLayer && newestLayer != firstLayer);
        QCOMPARE(newestLayer->image, OutlinedText().layer(newest.params)->image);

        // Another slot never borrows this one's layer.
        QVERIFY(!fixture.renderer.shown({params(QStringLiteral("ABCD")), owner, 1}));
        QVERIFY(!fixture.renderer.shown({params(QStringLiteral("ABCD")), QStringLiteral("Other"), 0}));
    }

    // Texts no longer wanted (scrolled away, edited again) are dropped before a worker starts them.
    void replacedRequestsAreNotDrawn()
    {
        Fixture fixture;
        // Both workers busy, so nothing below is taken before it is replaced.
        const QStringList busy{QStringLiteral("busy"), QStringLiteral("busy too")};
        for (const QString& text : busy)
            fixture.gate->hold(text);
        fixture.renderer.request({{params(busy[0]), QStringLiteral("Sans"), 0},
                                  {params(busy[1], m_serif), QStringLiteral("Serif"), 0}});
        QTRY_VERIFY(fixture.gate->isWaiting(busy[0]) && fixture.gate->isWaiting(busy[1]));
        fixture.renderer.request({{params(QStringLiteral("scrolled away")), QStringLiteral("Sans"), 1},
                                  {params(QStringLiteral("edited")), QStringLiteral("Sans"), 2}});
        const OutlinedText::Params wanted = params(QStringLiteral("wanted"));
        fixture.renderer.request({{wanted, QStringLiteral("Sans"), 2}});
        fixture.gate->releaseAll();
        QTRY_VERIFY(fixture.renderer.isReady(wanted));
        QTRY_VERIFY(fixture.renderer.isIdle());
        const QStringList drawn = fixture.gate->drawnTexts();
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()), (QSet<QString>{busy[0], busy[1], "wanted"}));
        QCOMPARE(drawn.size(), 3);
    }

    // Files fall to the workers by their paths; a worker out of work helps with the other's files, so two
    // files that fell to one worker are drawn at once.
    void idleWorkerHelpsWithTheOthersFiles()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList files;
        QHash<size_t, QStringList> byWorker;
        for (int i = 0; byWorker.value(0).size() < 2 && byWorker.value(1).size() < 2; ++i) {
            const QString file = folder.filePath(QStringLiteral("copy%1.ttf").arg(i));
            QVERIFY(QFile::copy(m_sans.filePath, file));
            byWorker[qHash(file) % TextLayerRenderer::workerCount].append(file);
        }
        const QStringList sameWorker = byWorker.value(0).size() == 2 ? byWorker.value(0) : byWorker.value(1);

        Fixture fixture;
        QList<TextLayerRenderer::Request> requests;
        for (const QString& file : sameWorker) {
            const QString text = QFileInfo(file).baseName();
            fixture.gate->hold(text);
            requests.append({params(text, FontFaceLoader::load(file).style.value()), text, 0});
        }
        fixture.renderer.request(requests);
        QTRY_VERIFY(fixture.gate->isWaiting(requests[0].params.text) &&
                    fixture.gate->isWaiting(requests[1].params.text));
        fixture.gate->releaseAll();
        for (const auto& request : requests)
            QTRY_VERIFY(fixture.renderer.isReady(request.params));
        QCOMPARE(fixture.gate->threadCount(), 2);
    }

    // A worker whose own texts are all off screen helps with the other's texts on screen first: the screen
    // is filled in by both before either draws ahead of the view.
    void textsOnScreenComeBeforeTextsAhead()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QHash<size_t, QStringList> byWorker;
        for (int i = 0; byWorker.value(0).size() < 2 || byWorker.value(1).isEmpty(); ++i) {
            const QString file = folder.filePath(QStringLiteral("copy%1.ttf").arg(i));
            QVERIFY(QFile::copy(m_sans.filePath, file));
            byWorker[qHash(file) % TextLayerRenderer::workerCount].append(file);
        }
        Fixture fixture;
        const auto request = [&](const QString& file, bool onScreen) {
            const QString text = QFileInfo(file).baseName();
            fixture.gate->hold(text);
            TextLayerRenderer::Request request{params(text, FontFaceLoader::load(file).style.value()), text,
                                               0};
            request.onScreen = onScreen;
            return request;
        };
        // Two texts on screen fall to one worker, the text ahead to the other.
        const QList<TextLayerRenderer::Request> requests{
            request(byWorker[0][0], true), request(byWorker[0][1], true), request(byWorker[1][0], false)};
        fixture.renderer.request(requests);
        QTRY_VERIFY(fixture.gate->isWaiting(requests[0].params.text) &&
                    fixture.gate->isWaiting(requests[1].params.text));
        QVERIFY(!fixture.gate->drawnTexts().contains(requests[2].params.text));
        fixture.gate->releaseAll();
        for (const auto& request : requests)
            QTRY_VERIFY(fixture.renderer.isReady(request.params));
    }

    // After the fonts changed on disk, a layer drawn from the old files is dropped when it arrives.
    void clearDropsLayersDrawnBefore()
    {
        Fixture fixture;
        const TextLayerRenderer::Request drawnBefore{params(QStringLiteral("before")), QStringLiteral("Sans"),
                                                     0};
        fixture.renderer.request({drawnBefore});
        QTRY_VERIFY(fixture.renderer.isReady(drawnBefore.params));

        const TextLayerRenderer::Request during{params(QStringLiteral("during")), QStringLiteral("Sans"), 0};
        fixture.gate->hold(during.params.text);
        fixture.renderer.request({during});
        QTRY_VERIFY(fixture.gate->isWaiting(during.params.text));
        fixture.renderer.clear();
        QVERIFY(!fixture.renderer.isReady(drawnBefore.params));
        QVERIFY(!fixture.renderer.shown(during));
        fixture.gate->release(during.params.text);
        QTRY_VERIFY(fixture.renderer.isIdle());
        QVERIFY(!fixture.renderer.isReady(during.params));

        fixture.renderer.request({during});
        QTRY_VERIFY(fixture.renderer.isReady(during.params));
    }

    // A layer the renderer lets go of is freed by a worker, not by the caller's thread, which would otherwise
    // wait for the lock of the worker's allocator; one still held when the renderer is gone is freed where it
    // is dropped. Either way, once.
    void layersLetGoAreFreedByAWorker()
    {
        struct Frees {
            std::mutex mutex;
            QList<QThread*> threads;
            QList<QThread*> taken()
            {
                std::lock_guard lock(mutex);
                return threads;
            }
        };
        const auto frees = std::make_shared<Frees>();
        const auto draw = [frees](OutlinedText& texts, const OutlinedText::Params& params) {
            return std::shared_ptr<const OutlinedText::Layer>(
                new OutlinedText::Layer(*texts.layer(params)), [frees](const OutlinedText::Layer* layer) {
                    {
                        std::lock_guard lock(frees->mutex);
                        frees->threads.append(QThread::currentThread());
                    }
                    delete layer;
                });
        };
        const TextLayerRenderer::Request cleared{params(QStringLiteral("cleared")), QStringLiteral("Sans"),
                                                 0};
        const TextLayerRenderer::Request held{params(QStringLiteral("held")), QStringLiteral("Sans"), 0};
        std::shared_ptr<const OutlinedText::Layer> kept;
        {
            TextLayerRenderer renderer(nullptr, draw);
            renderer.request({cleared});
            QTRY_VERIFY(renderer.isReady(cleared.params));
            renderer.clear();
            QTRY_COMPARE(frees->taken().size(), 1);
            QVERIFY(frees->taken().first() != QThread::currentThread());

            renderer.request({held});
            QTRY_VERIFY(renderer.isReady(held.params));
            kept = renderer.shown(held);
            QVERIFY(kept);
        }
        QCOMPARE(frees->taken().size(), 1);
        kept.reset();
        QCOMPARE(frees->taken(), (QList<QThread*>{frees->taken().first(), QThread::currentThread()}));
    }

    // Requests that differ only in what does not change the pixels are one text.
    void equalLookingRequestsShareALayer()
    {
        Fixture fixture;
        OutlinedText::Params plain = params(QStringLiteral("plain"));
        plain.outlineWidth = 0;
        plain.outlineColor = 0xFF000000;
        OutlinedText::Params nan = plain;
        nan.outlineWidth = std::numeric_limits<double>::quiet_NaN();
        nan.outlineColor = 0xFF00FF00;
        fixture.renderer.request({{plain, QStringLiteral("Sans"), 0}, {nan, QStringLiteral("Sans"), 1}});
        QTRY_VERIFY(fixture.renderer.isReady(nan));
        QVERIFY(fixture.renderer.isReady(plain));
        QTRY_VERIFY(fixture.renderer.isIdle());
        QCOMPARE(fixture.gate->drawnTexts(), QStringList{"plain"});
    }
};

GLYPHORA_TEST_MAIN(TestTextLayerRenderer)
#include "tst_text_layer_renderer.moc"
