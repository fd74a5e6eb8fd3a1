#pragma once

#include "index/font_facets.h"
#include "index/typeface_category.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class FontIndex;
struct FaceFacts;

// Finding a family by what it is: the font index of the listed files, the category read from the font,
// the facets of the "Filters" pop-up and the smart filters saved from them, and the grouping of styles into
// families. A part of the workspace state: the front hands it the listed families and asks which match.
class FontFinder final : public QObject {
    Q_OBJECT
public:
    struct SmartFilter {
        QString name;
        FontFacets facets;
        bool operator==(const SmartFilter&) const = default;
    };

    // indexCacheFile: where the index is kept between starts; empty keeps nothing.
    explicit FontFinder(QString indexCacheFile, QObject* parent = nullptr);
    ~FontFinder() override;

    // What of this part the workspace keeps; an empty object at a first start.
    QJsonObject saved() const;
    void restore(const QJsonObject& saved);

    // --- Options and facets
    // The category box offers the categories read from the fonts rather than those guessed from names.
    bool categoriesFromFont() const { return m_categoriesFromFont; }
    void setCategoriesFromFont(bool on);
    // The category from the font the list is narrowed to; none lists every category.
    std::optional<TypefaceCategory> category() const { return m_category; }
    void setCategory(std::optional<TypefaceCategory> category);
    const FontFacets& facets() const { return m_facets; }
    void setFacets(const FontFacets& facets);
    const QList<SmartFilter>& smartFilters() const { return m_smartFilters; }
    // Keeps the current facets under this name, replacing a smart filter of the same name.
    void saveSmartFilter(const QString& name);
    // Makes a saved smart filter's facets the current ones; false for an unknown name.
    bool applySmartFilter(const QString& name);
    void removeSmartFilter(const QString& name);
    // The smart filter whose facets are the current ones; empty when none is.
    QString currentSmartFilter() const;
    // One card per typographic family rather than one per style.
    bool groupsFamilies() const { return m_groupsFamilies; }
    void setGroupsFamilies(bool on);

    // --- The list
    // The families listed, with the file and face each is drawn from. The index is built again, after the
    // current events (never before the first screen), when the files differ from those last indexed.
    void setCards(const QStringList& families, const QHash<QString, QString>& files,
                  const QHash<QString, int>& faces);
    // Files of listed families were rewritten on disk: the index reads them again (the others come from its
    // cache).
    void reindex();
    // Whether facets or a category from the font narrow the list.
    bool narrows() const { return !m_facets.isEmpty() || (m_categoriesFromFont && m_category); }
    // Whether the card at this row of the last setCards list has every facet (true when nothing narrows)
    // and, in family mode, is the card its family is shown by.
    bool matches(qsizetype row) const;
    // The category read from the font of a listed family; none while it is not indexed.
    std::optional<TypefaceCategory> categoryOf(const QString& family) const;
    // True from a change of the files or the list until their index and the facts of each card are ready.
    bool isIndexing() const { return m_filesPending || m_indexing || m_tablePending; }
    const FontIndex& index() const { return *m_index; }
    // The languages and scripts some listed family writes, for the pop-up's list.
    QStringList languages() const { return m_table.facets.languages(); }

    // --- Family mode
    // The faces of the typographic family a listed card belongs to, regular upright first; empty while the
    // card is not indexed.
    QList<const FaceFacts*> familyStyles(const QString& family) const;
    // The typographic family a listed card belongs to; empty while the card is not indexed.
    QString typographicFamily(const QString& family) const;
    // Of these faces, the one whose weight and slant are nearest to those asked for (see FamilyStyles).
    static const FaceFacts* nearestStyle(const QList<const FaceFacts*>& faces, int weight, bool italic);
    // The style a family card's menu chose for the card's typographic family, kept in the workspace; empty
    // while none is, or the family has no such style now (each text then takes its own weight, upright).
    QString chosenStyle(const QString& family) const;
    // An empty or unknown style name goes back to none.
    void chooseStyle(const QString& family, const QString& style);

signals:
    // The matches changed (facets, category, or an index just built): the front narrows its list again.
    void matchesChanged();
    // An option or the smart filters changed: what the workspace keeps.
    void optionsChanged();

private:
    // What the cards offer, built off the UI thread: at 20,000 families it takes tens of milliseconds.
    struct Table {
        FontFacetTable facets;
        // Per row: the card of its typographic family shown in family mode (the style nearest the regular).
        std::vector<char> familyCards;
        QHash<QString, qsizetype> rowOf;
        // Per row: the face its card is drawn from, pointing into `faces`; null while it is not indexed.
        std::vector<const FaceFacts*> rowFaces;
        // The faces of each typographic family, pointing into `faces`.
        QHash<QString, QList<const FaceFacts*>> familyFaces;
        // The index the table was built from, shared with it (not copied): the pointers above stay valid.
        QList<FaceFacts> faces;
    };
    static Table buildTable(const QList<FaceFacts>& faces, const QStringList& families,
                            const QHash<QString, QString>& files, const QHash<QString, int>& faceIndexes);

    // The listed families' files, sorted, each once.
    static QStringList filesToIndex(const QStringList& families, const QHash<QString, QString>& files);
    void scheduleBuild();
    void startBuild();
    void rebuildTable();
    void refilter();

    FontIndex* m_index;
    bool m_categoriesFromFont = false;
    std::optional<TypefaceCategory> m_category;
    FontFacets m_facets;
    QList<SmartFilter> m_smartFilters;
    bool m_groupsFamilies = false;
    // By typographic family: the style its card's menu chose.
    QHash<QString, QString> m_chosenStyles;

    QStringList m_families;
    QHash<QString, QString> m_files;
    QHash<QString, int> m_faces;
    // The files of the last build asked for, sorted.
    QStringList m_indexedFiles;
    // The files of the last list are being gathered off the UI thread.
    bool m_filesPending = false;
    quint64 m_filesGeneration = 0;
    bool m_buildScheduled = false;
    // A build of the index is under way; the next waits for it.
    bool m_buildRunning = false;
    bool m_indexing = false;
    // A table for the current list is being built: until it comes, the cards are looked up by name in the
    // last one.
    bool m_tablePending = false;
    quint64 m_tableGeneration = 0;
    // The generation of the table last asked for, read by the jobs that build one.
    std::shared_ptr<std::atomic<quint64>> m_latestTable = std::make_shared<std::atomic<quint64>>(0);
    Table m_table;
    // Per row of m_table: whether it has the facets.
    std::vector<char> m_matches;
};
