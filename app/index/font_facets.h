#pragma once

#include "typeface_category.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct FaceFacts;

// What the "Filters" pop-up asks of a family, read from the fonts themselves. Every facet set must hold;
// an empty set asks nothing.
struct FontFacets {
    // The weight classes at least one style of the family reaches (a variable family through its axis).
    std::optional<int> minWeight;
    std::optional<int> maxWeight;
    // The OS/2 width class (1 ultra-condensed … 5 normal … 9 ultra-expanded) one style has.
    std::optional<int> width;
    bool italic = false;
    bool monospace = false;
    bool variable = false;
    bool colour = false;
    bool freeForCommercialUse = false;
    // Any of the stylistic sets ss01–ss20.
    bool stylisticSets = false;
    // OpenType feature tags every one of which the family offers (among FontFacets::featureTags()).
    QStringList features;
    // BCP 47 language tags or ISO 15924 script codes the family writes, all of them.
    QStringList languages;
    // Part of the designer's or the vendor's name, in any case.
    QString maker;

    bool operator==(const FontFacets&) const = default;
    bool isEmpty() const { return *this == FontFacets(); }
    // How many facets are set, for the button's badge.
    int count() const;

    QJsonObject toJson() const;
    // Unknown keys and values out of range are left out.
    static FontFacets fromJson(const QJsonObject& object);

    // The single features the pop-up offers, in its order: smcp, onum, tnum, liga, dlig, frac.
    static const QStringList& featureTags();
};

// The facts of every listed family, flat and packed, so that a change of facets refilters tens of thousands
// of families within a frame: matching reads no strings but the maker's and looks up no hash.
class FontFacetTable final {
public:
    // Rows in the order of the list; a row without faces is not known to the index and matches no facet.
    void reset(qsizetype rows);
    // The faces of one family (all its styles): what the family offers is what any of them offers.
    void setRow(qsizetype row, const QList<const FaceFacts*>& faces);
    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isKnown(qsizetype row) const { return m_rows[size_t(row)].known; }
    std::optional<TypefaceCategory> category(qsizetype row) const;

    // One flag per row: whether the family has every facet and, when given, is of the category.
    std::vector<char> matching(const FontFacets& facets, std::optional<TypefaceCategory> category = {}) const;
    // The languages and scripts some listed family writes, sorted: what the pop-up's list offers.
    QStringList languages() const;

private:
    enum Flag : quint8 {
        italicFlag = 1,
        monospaceFlag = 2,
        variableFlag = 4,
        colourFlag = 8,
        commercialFlag = 16,
    };
    struct Row {
        quint16 minWeight = 0;
        quint16 maxWeight = 0;
        quint16 widths = 0; // bit n: width class n
        quint8 flags = 0;
        quint8 category = 0;
        quint32 features = 0; // bits: featureTags(), then ss01–ss20
        quint32 languagesBegin = 0;
        quint32 languagesEnd = 0;
        bool known = false;
    };
    quint16 languageId(const QString& tag);

    std::vector<Row> m_rows;
    // Each row's language ids, sorted, one after another.
    std::vector<quint16> m_languageIds;
    QStringList m_languageTags;
    QHash<QString, quint16> m_languageIdOf;
    // Designer and vendor, folded to lower case, per row.
    std::vector<QString> m_makers;
};
