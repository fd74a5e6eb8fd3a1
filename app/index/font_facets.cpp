/*
 * Filters font families by facets such as weight, width, features, languages and maker, and stores
 * those facets as JSON. FontFacetTable keeps one compact row per family: reset() fixes the number
 * of rows, setRow() folds a family's faces into flags, masks and a span of language ids, and
 * matching() turns the wanted facets into the same form and compares them row by row. Both sides
 * must go through featureBit() and the same language ids, or their bits and numbers would not mean
 * the same thing.
 */
#include "font_facets.h"

#include "face_facts.h"

#include <QJsonArray>

#include <algorithm>
#include <vector>

namespace {
// Together with the six tags of featureTags() these take 26 of the 32 bits of a feature mask; at
// most twelve such tags would fit beside them.
constexpr int stylisticSetCount = 20;

// The bit of a feature tag in a row's mask; -1 for a tag the facets do not offer.
int featureBit(QStringView tag)
{
    // A tag's place in featureTags() is its bit: "smcp" is 0 and "frac" 5. The stylistic sets
    // follow, so "ss01" is 6 and "ss20" 25, while "ss00" and "ss21" give -1.
    const int single = int(FontFacets::featureTags().indexOf(tag));
    if (single >= 0)
        return single;
    if (tag.size() == 4 && tag.startsWith(u"ss") && tag[2].isDigit() && tag[3].isDigit()) {
        const int set = tag.mid(2).toInt();
        if (set >= 1 && set <= stylisticSetCount)
            return int(FontFacets::featureTags().size()) + set - 1;
    }
    return -1;
}

quint32 stylisticSetMask()
{
    // Twenty ones shifted past the six single tags: 0x03FFFFC0, bits 6 to 25.
    return ((quint32(1) << stylisticSetCount) - 1) << FontFacets::featureTags().size();
}

// A value that is not an array gives an empty list, and items that are not strings or are empty
// are skipped.
QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        if (item.isString() && !item.toString().isEmpty())
            list.append(item.toString());
    }
    return list;
}

std::optional<int> number(const QJsonValue& value, int low, int high)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInt() gives 0 for a number with a fraction, so 450.5 falls below a `low` of 1 and is
    // dropped, not rounded.
    const int n = value.toInt();
    return n >= low && n <= high ? std::optional(n) : std::nullopt;
}
} // namespace

const QStringList& FontFacets::featureTags()
{
    static const QStringList tags{QStringLiteral("smcp"), QStringLiteral("onum"), QStringLiteral("tnum"),
                                  QStringLiteral("liga"), QStringLiteral("dlig"), QStringLiteral("frac")};
    return tags;
}

int FontFacets::count() const
{
    // A weight range counts once even with both ends set, but each feature and language counts by
    // itself: 300 to 500, italic and two languages make 4.
    return int(minWeight || maxWeight) + int(width.has_value()) + int(italic) + int(monospace) +
           int(variable) + int(colour) + int(freeForCommercialUse) + int(stylisticSets) +
           int(features.size()) + int(languages.size()) + int(!maker.isEmpty());
}

// Facets that are not set are left out, and fromJson() reads a missing key back as not set.
QJsonObject FontFacets::toJson() const
{
    QJsonObject object;
    if (minWeight)
        object.insert(QStringLiteral("minWeight"), *minWeight);
    if (maxWeight)
        object.insert(QStringLiteral("maxWeight"), *maxWeight);
    if (width)
        object.insert(QStringLiteral("width"), *width);
    const auto flag = [&object](const char* key, bool on) {
        if (on)
            object.insert(QLatin1String(key), true);
    };
    flag("italic", italic);
    flag("monospace", monospace);
    flag("variable", variable);
    flag("colour", colour);
    flag("freeForCommercialUse", freeForCommercialUse);
    flag("stylisticSets", stylisticSets);
    if (!features.isEmpty())
        object.insert(QStringLiteral("features"), QJsonArray::fromStringList(features));
    if (!languages.isEmpty())
        object.insert(QStringLiteral("languages"), QJsonArray::fromStringList(languages));
    if (!maker.isEmpty())
        object.insert(QStringLiteral("maker"), maker);
    return object;
}

FontFacets FontFacets::fromJson(const QJsonObject& object)
{
    FontFacets facets;
    facets.minWeight = number(object.value(QStringLiteral("minWeight")), 1, 1000);
    facets.maxWeight = number(object.value(QStringLiteral("maxWeight")), 1, 1000);
    facets.width = number(object.value(QStringLiteral("width")), 1, 9);
    facets.italic = object.value(QStringLiteral("italic")).toBool();
    facets.monospace = object.value(QStringLiteral("monospace")).toBool();
    facets.variable = object.value(QStringLiteral("variable")).toBool();
    facets.colour = object.value(QStringLiteral("colour")).toBool();
    facets.freeForCommercialUse = object.value(QStringLiteral("freeForCommercialUse")).toBool();
    facets.stylisticSets = object.value(QStringLiteral("stylisticSets")).toBool();
    for (const QString& tag : strings(object.value(QStringLiteral("features")))) {
        // Only offered tags are kept, once each, so every feature read here has a bit in the
        // masks.
        if (featureTags().contains(tag) && !facets.features.contains(tag))
            facets.features.append(tag);
    }
    facets.languages = strings(object.value(QStringLiteral("languages")));
    facets.languages.removeDuplicates();
    facets.maker = object.value(QStringLiteral("maker")).toString();
    return facets;
}

// ---------------------------------------------------------------- the table

void FontFacetTable::reset(qsizetype rows)
{
    m_rows.assign(size_t(rows), Row());
    m_makers.assign(size_t(rows), QString());
    m_languageIds.clear();
    m_languageTags.clear();
    m_languageIdOf.clear();
}

// Ids are dense and follow the order of first sight, so an id is also the tag's index in
// m_languageTags.
quint16 FontFacetTable::languageId(const QString& tag)
{
    const auto it = m_languageIdOf.constFind(tag);
    if (it != m_languageIdOf.cend())
        return *it;
    const auto id = quint16(m_languageTags.size());
    m_languageTags.append(tag);
    m_languageIdOf.insert(tag, id);
    return id;
}

// Folds the readable faces of one family into its row. With none, the row stays unknown and
// matches only when nothing is asked for. `index` must lie within the rows given to reset().
void FontFacetTable::setRow(qsizetype index, const QList<const FaceFacts*>& faces)
{
    Row row;
    QList<quint16> ids;
    QStringList makers;
    std::vector<const QString*> lists;
    for (const FaceFacts* face : faces) {
        if (!face->isReadable())
            continue;
        int low = face->weight;
        int high = face->weight;
        for (const FaceFacts::Axis& axis : face->axes) {
            if (axis.tag == QLatin1String("wght")) {
                // A variable face covers its whole axis: a face of weight 400 with an axis from
                // 100 to 900 counts as 100 to 900.
                low = qMin(low, int(axis.minimum));
                high = qMax(high, int(axis.maximum));
            }
        }
        // The first readable face sets the range outright; later ones can only widen it.
        if (!row.known) {
            row.minWeight = quint16(qBound(0, low, 65535));
            row.maxWeight = quint16(qBound(0, high, 65535));
            // The family's category is its first style's: the index gives every style the regular's.
            row.category = quint8(face->category);
        }
        row.minWeight = quint16(qMin(int(row.minWeight), qBound(0, low, 65535)));
        row.maxWeight = quint16(qMax(int(row.maxWeight), qBound(0, high, 65535)));
        row.known = true;
        // Each width class is a bit of its own, so a family with widths 3 and 5 has bits 3 and 5
        // set.
        if (face->width >= 1 && face->width <= 9)
            row.widths |= quint16(1 << face->width);
        // Flags add up over the family: one italic face and another monospaced one satisfy a
        // search for both.
        row.flags |= (face->italic ? italicFlag : 0) | (face->monospace ? monospaceFlag : 0) |
                     (face->isVariable() ? variableFlag : 0) | (!face->colour.isEmpty() ? colourFlag : 0) |
                     (face->licence.isFreeForCommercialUse() ? commercialFlag : 0);
        // The styles of a family (and copies of one file) mostly share one list, read once here: a family
        // of hundreds of styles made every one of its rows sort hundreds of copies of each list.
        const auto firstTime = [&lists](const QStringList& list) {
            // Compares data pointers, not contents, so it recognises only lists that share
            // storage. Equal lists with separate storage are merely read again, which changes
            // nothing in the result: bits are ORed and ids made unique below.
            if (list.isEmpty() || std::find(lists.cbegin(), lists.cend(), list.constData()) != lists.cend())
                return false;
            lists.push_back(list.constData());
            return true;
        };
        if (firstTime(face->features)) {
            for (const QString& tag : face->features) {
                if (const int bit = featureBit(tag); bit >= 0)
                    row.features |= quint32(1) << bit;
            }
        }
        // Scripts and languages share one set of ids, so a script code such as "Cyrl" can be
        // searched for like a language.
        for (const QStringList* tags : {&face->languages, &face->scripts}) {
            if (!firstTime(*tags))
                continue;
            for (const QString& tag : *tags)
                ids.append(languageId(tag));
        }
        for (const QString* maker : {&face->designer, &face->vendor}) {
            if (!maker->isEmpty() && !makers.contains(*maker))
                makers.append(*maker);
        }
    }
    // std::unique removes only neighbouring duplicates, and the binary search in matching() needs
    // ascending ids.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // All rows keep their ids in one vector; a row owns the half-open span from languagesBegin to
    // languagesEnd, empty when both are equal.
    row.languagesBegin = quint32(m_languageIds.size());
    m_languageIds.insert(m_languageIds.end(), ids.cbegin(), ids.cend());
    row.languagesEnd = quint32(m_languageIds.size());
    m_rows[size_t(index)] = row;
    // The line break keeps a search text from matching across the end of one name and the start of
    // the next. Case is folded here once, as matching() folds its search text.
    m_makers[size_t(index)] = makers.join(u'\n').toCaseFolded();
}

std::optional<TypefaceCategory> FontFacetTable::category(qsizetype row) const
{
    const Row& r = m_rows[size_t(row)];
    return r.known ? std::optional(TypefaceCategory(r.category)) : std::nullopt;
}

std::vector<char> FontFacetTable::matching(const FontFacets& facets,
                                           std::optional<TypefaceCategory> category) const
{
    // The facets compiled into masks and ids, so the loop below compares integers.
    const quint8 flags = (facets.italic ? italicFlag : 0) | (facets.monospace ? monospaceFlag : 0) |
                         (facets.variable ? variableFlag : 0) | (facets.colour ? colourFlag : 0) |
                         (facets.freeForCommercialUse ? commercialFlag : 0);
    quint32 features = 0;
    for (const QString& tag : facets.features) {
        if (const int bit = featureBit(tag); bit >= 0)
            features |= quint32(1) << bit;
    }
    // Zero means no condition, here and for `widths` below.
    const quint32 sets = facets.stylisticSets ? stylisticSetMask() : 0;
    const quint16 widths = facets.width ? quint16(1 << *facets.width) : 0;
    // The defaults span everything setRow() can store, so an open end excludes no row.
    const int minWeight = facets.minWeight.value_or(0);
    const int maxWeight = facets.maxWeight.value_or(65535);
    bool unknownLanguage = false;
    std::vector<quint16> languages;
    for (const QString& tag : facets.languages) {
        const auto it = m_languageIdOf.constFind(tag);
        // A tag without an id occurs in no row, so a search that includes it can match nothing.
        if (it == m_languageIdOf.cend())
            unknownLanguage = true;
        else
            languages.push_back(*it);
    }
    const QString maker = facets.maker.trimmed().toCaseFolded();
    const bool anything = !facets.isEmpty() || category;

    std::vector<char> matches(m_rows.size(), 0);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        // Without any condition every row matches, even one whose faces could not be read.
        if (!anything) {
            matches[i] = 1;
            continue;
        }
        if (!row.known || unknownLanguage)
            continue;
        if (category && row.category != quint8(*category))
            continue;
        // Every wanted flag and feature must be present, whereas any one stylistic set is enough
        // for the test after this.
        if ((row.flags & flags) != flags || (row.features & features) != features)
            continue;
        if (sets && !(row.features & sets))
            continue;
        if (widths && !(row.widths & widths))
            continue;
        // The two ranges need only overlap: a family of 300 to 700 matches a search for 600 to
        // 900, one of only 400 does not.
        if (row.maxWeight < minWeight || row.minWeight > maxWeight)
            continue;
        const quint16* begin = m_languageIds.data() + row.languagesBegin;
        const quint16* end = m_languageIds.data() + row.languagesEnd;
        // The row must have every wanted language; with none wanted, all_of is true and the row
        // passes.
        if (!std::all_of(languages.cbegin(), languages.cend(),
                         [begin, end](quint16 id) { return std::binary_search(begin, end, id); }))
            continue;
        if (!maker.isEmpty() && !m_makers[i].contains(maker))
            continue;
        matches[i] = 1;
    }
    return matches;
}

QStringList FontFacetTable::languages() const
{
    // Sorts a copy, since the order of m_languageTags is what gives the ids their meaning. The
    // list includes script codes.
    QStringList tags = m_languageTags;
    tags.sort();
    return tags;
}
