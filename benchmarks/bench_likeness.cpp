// How well "More Like This" finds look-alikes, and what it costs: each face's descriptor is computed from
// its glyphs, then every labelled face's ten nearest are checked for its label (serif, sans serif,
// monospaced, from family names that say so), and each family's Bold for being among its Regular's ten.
//
//   bench_likeness [FOLDER]        (the installed fonts without a folder)
#include "cli/font_listing.h"
#include "index/face_likeness.h"
#include "workspace/similarity_order.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QTextStream>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <numeric>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The order of the tests decides names that fit more than one: "DejaVu Sans Mono" meets "Mono"
// first and is monospace, never sans-serif. Matching is case-sensitive, and an empty result means
// the name says nothing, which main uses to leave the face out of the label counts.
QString labelOf(const QString& family)
{
    for (const char* mono : {"Mono", "Code", "Hack", "Cousine", "Courier", "Cursor"}) {
        if (family.contains(QLatin1String(mono)))
            return QStringLiteral("monospace");
    }
    if (family.contains(QLatin1String("Serif")) || family.startsWith(QLatin1String("Nimbus Roman")) ||
        family == QLatin1String("C059") || family == QLatin1String("P052") || family.contains("Garamond"))
        return QStringLiteral("serif");
    if (family.contains(QLatin1String("Sans")) || family.startsWith(QLatin1String("URW Gothic")))
        return QStringLiteral("sans-serif");
    return {};
}

// Only differences between two readings are used. Large blocks that malloc maps separately are
// missing from uordblks, so hblkhd is added. Without glibc each reading is 0, and the memory
// figures then print as 0.
qint64 heapBytes()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

// "More Like This" over a library of `count` faces, the described ones repeated under other names with
// their own copies of the bytes: ordering every card by one, and the ten nearest for the details.
void printLibraryQuery(QTextStream& out, const QList<FontListing::Face>& faces,
                       const QList<FaceLikeness>& likeness, const QList<int>& described, int count)
{
    // The size of this list is the divisor that picks faces below, so an empty one has to stop
    // here.
    if (described.isEmpty())
        return;
    QList<FaceFacts> library;
    QStringList cards;
    QHash<QString, QString> files;
    library.reserve(count);
    // Read after the reserve, so the list's own slots stay out of the figure while the strings,
    // the hash and the image bytes count.
    const qint64 before = heapBytes();
    for (int i = 0; i < count; ++i) {
        // Goes round the described faces: with 3 of them, i = 4 takes described[1]. The number
        // added to the file and card names keeps the repeats distinct.
        const int index = described[i % described.size()];
        FaceFacts facts;
        facts.file = faces[index].facts.file + QStringLiteral("#%1").arg(i);
        facts.likeness = likeness[index];
        // A plain copy of a QByteArray shares its buffer. Building it from pointer and size
        // allocates new bytes, without which the repeats would add almost nothing to the memory
        // figure.
        facts.likeness.images = QByteArray(likeness[index].images.constData(), likeness[index].images.size());
        const QString card = faces[index].name + QStringLiteral(" %1").arg(i);
        cards.append(card);
        files.insert(card, facts.file);
        library.append(std::move(facts));
    }
    const qint64 descriptors = heapBytes() - before;
    QElapsedTimer timer;
    timer.start();
    SimilarityOrder order;
    order.setFaces(library);
    const double setUpMs = timer.nsecsElapsed() / 1e6;
    // What the heap gained since the descriptors were in place, which is what the order itself
    // keeps after setFaces.
    const qint64 prepared = heapBytes() - before - descriptors;

    std::vector<double> orderMs;
    std::vector<double> nearestMs;
    std::vector<double> plainMs;
    for (int q = 0; q < 15; ++q) {
        // Spreads the 15 queries over the library: with 20000 cards, q = 3 gives 23757 % 20000 =
        // 3757. Cards and library are filled in step, so the same index names the same face in
        // both.
        const QString& chosen = cards[(q * 7919) % cards.size()];
        order.choose(chosen, {files.value(chosen), 0});
        timer.restart();
        const QStringList ordered = order.ordered(cards, files, {});
        orderMs.push_back(timer.nsecsElapsed() / 1e6);
        if (ordered.first() != chosen)
            out << "  the chosen card is not first\n";
        timer.restart();
        order.nearest(chosen, 10, cards, files, {});
        nearestMs.push_back(timer.nsecsElapsed() / 1e6);
        // The descriptors' own distance over the same faces, for comparison.
        const FaceLikeness& asked = library[(q * 7919) % library.size()].likeness;
        timer.restart();
        // The sum gives the loop a result that is read afterwards, so the optimiser cannot drop
        // the distances being timed. Capping each at 1e9 keeps an infinite distance from
        // swallowing the rest.
        double sum = 0;
        for (const FaceFacts& facts : std::as_const(library))
            sum += std::min(1e9, FaceLikeness::distance(asked, facts.likeness));
        plainMs.push_back(timer.nsecsElapsed() / 1e6);
        if (sum < 0)
            out << sum;
    }
    // Takes its values by copy, so sorting leaves the caller's list alone. It needs at least one
    // value; of 15 it returns the eighth smallest.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    out << "More Like This over " << count << " faces: every card ordered in " << median(orderMs)
        << " ms, ten nearest in " << median(nearestMs) << " ms (median of 15; the descriptors' own distance "
        << median(plainMs) << " ms); made ready in " << setUpMs << " ms\n"
        << "  memory: descriptors " << descriptors / 1048576.0
        << " MB with their file names, ready to compare " << prepared / 1048576.0 << " MB more\n";
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList folders = argc > 1 ? QStringList{QString::fromLocal8Bit(argv[1])} : QStringList{};
    const QList<FontListing::Face> listed = FontListing::faces(folders, {});
    QList<FontListing::Face> faces;
    for (const FontListing::Face& face : listed) {
        if (face.facts.isReadable())
            faces.append(face);
    }
    QElapsedTimer timer;
    timer.start();
    const std::function<FaceLikeness(const FontListing::Face&)> describe = [](const FontListing::Face& face) {
        return FaceLikeness::describe(face.facts.file, face.facts.faceIndex);
    };
    // One core, so the figure is a face's own cost.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Results come back in the order of the input, so likeness[i] belongs to faces[i]. Everything
    // below relies on that shared index.
    const QList<FaceLikeness> likeness = QtConcurrent::blockingMapped(faces, describe);
    const double describeMs = timer.elapsed();

    // Holds indexes into faces and likeness, not copies. A face without a valid descriptor keeps
    // its slot in both lists but is never a query or a neighbour.
    QList<int> described;
    for (int i = 0; i < likeness.size(); ++i) {
        if (likeness[i].isValid())
            described.append(i);
    }
    // Measures the query against every other described face and sorts only as many as are wanted.
    // Pairs compare by distance, then by index, so ties fall the same way each time. The result
    // can be shorter than count, even empty, when few faces exist or distances are not finite.
    const auto nearest = [&](int query, int count) {
        std::vector<std::pair<double, int>> order;
        order.reserve(described.size());
        for (int other : std::as_const(described)) {
            if (other != query)
                order.emplace_back(FaceLikeness::distance(likeness[query], likeness[other]), other);
        }
        const auto end = order.begin() + std::min<std::ptrdiff_t>(count, order.size());
        std::partial_sort(order.begin(), end, order.end());
        QList<int> found;
        for (auto it = order.begin(); it != end; ++it) {
            if (std::isfinite(it->first))
                found.append(it->second);
        }
        return found;
    };

    timer.restart();
    int queries = 0;
    QHash<QString, int> agree;
    QHash<QString, int> asked;
    QHash<QString, int> randomAgree;
    // A fixed seed repeats the same draws on each run over the same fonts.
    QRandomGenerator random(7);
    QList<int> labelled;
    for (int index : std::as_const(described)) {
        if (!labelOf(faces[index].facts.family).isEmpty())
            labelled.append(index);
    }
    for (int index : std::as_const(labelled)) {
        const QString label = labelOf(faces[index].facts.family);
        // Among the labelled faces, as a random order would be counted.
        const QList<int> near = nearest(index, 60);
        ++queries;
        // Unlabelled neighbours are skipped without using up a place, which is why 60 are fetched
        // to find ten. If fewer than ten of them carry a label, asked grows by that smaller
        // number.
        int counted = 0;
        for (int other : near) {
            if (labelOf(faces[other].facts.family).isEmpty())
                continue;
            agree[label] += labelOf(faces[other].facts.family) == label;
            asked[label] += 1;
            if (++counted == 10)
                break;
        }
        // The baseline draws with replacement, so a face can come up twice and the query itself
        // can be drawn.
        for (int i = 0; i < 10; ++i)
            randomAgree[label] +=
                labelOf(faces[labelled[random.bounded(int(labelled.size()))]].facts.family) == label;
    }
    const double queryMs = queries > 0 ? double(timer.elapsed()) / queries : 0;

    // Each family's Bold among its Regular's ten nearest.
    QHash<QString, int> regular;
    QHash<QString, int> bold;
    for (int index : std::as_const(described)) {
        const FaceFacts& facts = faces[index].facts;
        // Only upright faces of width 5 are paired, so an italic or a condensed cut cannot stand
        // in for the Regular or the Bold. If several faces of a family fit, the last one listed
        // replaces the earlier ones.
        if (facts.italic || facts.width != 5)
            continue;
        if (facts.weight == 400)
            regular.insert(facts.family, index);
        else if (facts.weight == 700)
            bold.insert(facts.family, index);
    }
    // Counts families that have both weights, so one without a Bold does not lower the share.
    int partners = 0;
    int found = 0;
    for (auto it = regular.cbegin(); it != regular.cend(); ++it) {
        if (!bold.contains(it.key()))
            continue;
        ++partners;
        found += nearest(it.value(), 10).contains(bold.value(it.key()));
    }

    QTextStream out(stdout);
    out << "faces " << faces.size() << ", described " << described.size() << '\n'
        << "descriptor: " << describeMs / std::max<qsizetype>(1, faces.size()) << " ms a face on one core, "
        << (likeness.isEmpty() ? 0 : likeness.first().images.size() + 7 * 4) << " bytes of data each\n"
        << "query over " << described.size() << " faces: " << queryMs << " ms\n";
    // Totals are summed before dividing, so a label weighs by its number of neighbours: 90 of 100
    // and 10 of 50 give 100 / 150, about 67 %, not the 55 % that averaging 90 % and 20 % would.
    int allAgree = 0;
    int allAsked = 0;
    int allRandom = 0;
    // A label enters asked only when a neighbour is counted for it, so the divisor is at least 1.
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
        out << "  " << it.key() << ": " << 100.0 * agree.value(it.key()) / it.value()
            << " % of ten nearest share it"
            << " (random order " << 100.0 * randomAgree.value(it.key()) / it.value() << " %)\n";
        allAgree += agree.value(it.key());
        allAsked += it.value();
        allRandom += randomAgree.value(it.key());
    }
    if (allAsked > 0)
        out << "overall: " << 100.0 * allAgree / allAsked << " % (random " << 100.0 * allRandom / allAsked
            << " %) over " << queries << " labelled faces\n";
    if (partners > 0)
        out << "Bold among its Regular's ten nearest: " << 100.0 * found / partners << " % of " << partners
            << " families\n";
    // The global thread pool is still limited to one thread here, so work handed to it during
    // these timings would also run on one.
    printLibraryQuery(out, faces, likeness, described, 20000);
    return 0;
}
