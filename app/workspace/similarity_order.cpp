/*
 * Ranks families by how alike their faces look. setFaces() only stores the faces; the first
 * comparison turns them into rows through rows(), and rowOf() then finds a row by file and face
 * index. ordered() and nearest() both get one distance per family from distances() and sort
 * positions in the list instead of names. Infinity stands for "cannot be compared" throughout. The
 * rows are built inside const methods, so a first call must not overlap another call on a second
 * thread.
 */
#include "similarity_order.h"

#include "index/face_facts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr int cells = FaceLikeness::cell * FaceLikeness::cell;
constexpr double infinite = std::numeric_limits<double>::infinity();

// The weights FaceLikeness::distance gives each trait, folded into the values so that a comparison is a
// sum of differences.
constexpr std::array<float, 7> traitWeights{0.15f / 0.1f, 1 / 0.2f, 1 / 0.1f,   1 / 0.3f,
                                            1 / 0.1f,     1.0f,     2.0f / 0.1f};

// The cells are read as unsigned bytes, since the char of a QByteArray may be signed and would
// turn 200 into -56.
int dot(const quint8* a, const quint8* b)
{
    int sum = 0;
    for (int i = 0; i < cells; ++i)
        sum += int(a[i]) * int(b[i]);
    return sum;
}

} // namespace

// Rows and their lookup are dropped together because the lookup holds positions in m_rows. The
// chosen family stays, and its face is looked up anew in the new rows.
void SimilarityOrder::setFaces(const QList<FaceFacts>& faces)
{
    m_faces = faces;
    m_rows.clear();
    m_rowOf.clear();
    m_rowsReady = false;
}

const std::vector<SimilarityOrder::Row>& SimilarityOrder::rows() const
{
    // Sets the flag and tests its old value in one step, so the rows are built once per
    // setFaces(). It starts out true: before any faces are given there is nothing to build.
    if (std::exchange(m_rowsReady, true))
        return m_rows;
    m_rows.reserve(std::size_t(m_faces.size()));
    for (const FaceFacts& facts : std::as_const(m_faces)) {
        const FaceLikeness& likeness = facts.likeness;
        // The exact size matters: the glyph offsets below and in distance() read the bytes without
        // further bounds checks.
        if (!facts.isReadable() || !likeness.isValid() ||
            likeness.images.size() != FaceLikeness::glyphCount * cells)
            continue;
        Row row;
        row.set = likeness.set;
        row.images = likeness.images;
        const auto* bytes = reinterpret_cast<const quint8*>(row.images.constData());
        for (int g = 0; g < FaceLikeness::glyphCount; ++g) {
            const quint8* glyph = bytes + g * cells;
            const int sum = std::accumulate(glyph, glyph + cells, 0);
            // An empty glyph keeps its zero inverseSum, which avoids the division here and tells
            // distance() to skip it.
            if (sum <= 0)
                continue;
            row.inverseSum[g] = float(1.0 / sum);
            // Two cells of 2 and the rest 0 give a sum of 4 and squares of 8 / 16 = 0.5.
            row.squares[g] = float(double(dot(glyph, glyph)) / (double(sum) * sum));
        }
        const std::array<float, 7> traits{likeness.weight,       likeness.width, likeness.xHeight,
                                          likeness.contrast,     likeness.slant, likeness.serifs,
                                          likeness.advanceSpread};
        // Scaling each value first gives the same result as weighting the difference: with the
        // first factor of 1.5, weights of 0.4 and 0.6 add 0.3.
        for (std::size_t t = 0; t < traits.size(); ++t)
            row.traits[t] = traits[t] * traitWeights[t];
        // Taken before the push, the size is the position the new row will get. If a face comes
        // twice, the later row replaces the earlier in the lookup.
        m_rowOf.insert({facts.file, facts.faceIndex}, qsizetype(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
    // The rows share the index's images; the rest of its faces are not needed here any more.
    m_faces = {};
    return m_rows;
}

void SimilarityOrder::choose(const QString& family, const Face& face)
{
    m_chosen = family;
    m_chosenFace = face;
}

void SimilarityOrder::clear()
{
    m_chosen.clear();
    m_chosenFace = {};
}

std::optional<qsizetype> SimilarityOrder::rowOf(const Face& face) const
{
    // Called for its effect: m_rowOf is empty until the rows are built. Callers may index m_rows
    // directly once this method has returned a position.
    rows();
    const auto found = m_rowOf.constFind(face);
    if (found == m_rowOf.cend())
        return std::nullopt;
    return *found;
}

// The sum over glyphs of (a/sumA - b/sumB)², expanded so the normalised images need not be kept: the
// squares are known per face, and only the product of the two images is left to add up.
double SimilarityOrder::distance(const Row& a, const Row& b)
{
    if (a.set != b.set)
        return infinite;
    const auto* imagesA = reinterpret_cast<const quint8*>(a.images.constData());
    const auto* imagesB = reinterpret_cast<const quint8*>(b.images.constData());
    double images = 0;
    for (int g = 0; g < FaceLikeness::glyphCount; ++g) {
        // A glyph that is empty in either face adds nothing, neither likeness nor difference.
        if (a.inverseSum[g] <= 0 || b.inverseSum[g] <= 0)
            continue;
        const double product = dot(imagesA + g * cells, imagesB + g * cells);
        // For cells (2, 2) and (4, 0) this is 0.5 + 1 - 2 · 8 · 1/4 · 1/4 = 0.5, the same as (0.5
        // - 1)² + (0.5 - 0)².
        images += double(a.squares[g]) + double(b.squares[g]) -
                  2.0 * product * double(a.inverseSum[g]) * double(b.inverseSum[g]);
    }
    // Rounding can leave the sum for near-identical images just below zero, and its square root
    // would be NaN, which breaks the sorting.
    double sum = std::sqrt(std::max(0.0, images)) * cells / 8.0;
    for (std::size_t t = 0; t < a.traits.size(); ++t)
        sum += std::abs(a.traits[t] - b.traits[t]);
    return sum;
}

double SimilarityOrder::distance(const Face& a, const Face& b) const
{
    const std::optional<qsizetype> rowA = rowOf(a);
    const std::optional<qsizetype> rowB = rowOf(b);
    if (!rowA || !rowB)
        return infinite;
    return distance(m_rows[std::size_t(*rowA)], m_rows[std::size_t(*rowB)]);
}

std::vector<double> SimilarityOrder::distances(const Face& query, const QStringList& families,
                                               const QHash<QString, QString>& files,
                                               const QHash<QString, int>& faces) const
{
    // Stays parallel to families: entry i belongs to families[i], and those without a row keep
    // infinity.
    std::vector<double> found(std::size_t(families.size()), infinite);
    const std::optional<qsizetype> queryRow = rowOf(query);
    if (!queryRow)
        return found;
    const Row& asked = m_rows[std::size_t(*queryRow)];
    // Each card stands for one face here; a card that stands for several takes the nearest of them.
    for (qsizetype i = 0; i < families.size(); ++i) {
        const std::optional<qsizetype> row = rowOf({files.value(families[i]), faces.value(families[i])});
        if (row)
            found[std::size_t(i)] = distance(asked, m_rows[std::size_t(*row)]);
    }
    return found;
}

QStringList SimilarityOrder::ordered(const QStringList& families, const QHash<QString, QString>& files,
                                     const QHash<QString, int>& faces) const
{
    if (!isOn())
        return families;
    std::vector<double> distance = distances(m_chosenFace, families, files, faces);
    std::vector<qsizetype> order(std::size_t(families.size()));
    std::iota(order.begin(), order.end(), 0);
    for (qsizetype i = 0; i < families.size(); ++i) {
        // Below every real distance, so the chosen family comes first even when another looks
        // identical at 0 or its own face is not indexed.
        if (families[i] == m_chosen)
            distance[std::size_t(i)] = -infinite;
    }
    // Stable: equal distances, and every family that cannot be compared, keep the list's order.
    std::stable_sort(order.begin(), order.end(), [&distance](qsizetype a, qsizetype b) {
        return distance[std::size_t(a)] < distance[std::size_t(b)];
    });
    QStringList result;
    result.reserve(families.size());
    for (qsizetype i : order)
        result.append(families[i]);
    return result;
}

QStringList SimilarityOrder::nearest(const QString& family, int count, const QStringList& families,
                                     const QHash<QString, QString>& files,
                                     const QHash<QString, int>& faces) const
{
    if (count <= 0)
        return {};
    const std::vector<double> distance =
        distances({files.value(family), faces.value(family)}, families, files, faces);
    std::vector<qsizetype> order;
    for (qsizetype i = 0; i < families.size(); ++i) {
        // Families with infinite distance are dropped here, while ordered() keeps them at the end.
        // If the family's own face has no row, nothing is left and the result is empty.
        if (std::isfinite(distance[std::size_t(i)]) && families[i] != family)
            order.push_back(i);
    }
    // With a count of 5 and 3 comparable families, all 3 are returned.
    const auto end = order.begin() + std::min<std::ptrdiff_t>(count, std::ptrdiff_t(order.size()));
    // A partial sort is not stable, so equal distances are settled by list position to keep the
    // result repeatable.
    std::partial_sort(order.begin(), end, order.end(), [&distance](qsizetype a, qsizetype b) {
        return distance[std::size_t(a)] < distance[std::size_t(b)] ||
               (distance[std::size_t(a)] == distance[std::size_t(b)] && a < b);
    });
    QStringList result;
    for (auto it = order.begin(); it != end; ++it)
        result.append(families[*it]);
    return result;
}
