#pragma once

#include "text/text_style.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

// The families the card grid lists, one row each, with what differs from card to card: the family's
// prepared style, whether it is a favourite, whether it is ticked and whether it has a card at all (in
// compare mode only the ticked families have one). The workspace fills it; a heart or a tick changes one
// row, so the view repaints and announces that card alone.
class FontListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        FamilyRole = Qt::UserRole + 1,
        FavoriteRole,
        SelectedRole,
        // A TextStyle; an invalid variant while the family's style is still being prepared.
        StyleRole,
        HasCardRole,
        // The characters of the sample texts the family's file lacks (drawn from another font); a string.
        ForeignCharactersRole,
        // Whether the family is a font file opened without installing it.
        NotInstalledRole,
        // Whether the family's file is switched off for the other programs.
        DisabledRole,
        // What a card standing for a whole typographic family shows of it (FamilyCard); invalid for a card
        // of one style.
        FamilyCardRole,
    };

    // A card standing for a whole typographic family (family mode): its header and the family's file each
    // sample text is drawn from. An empty header: a card of one style.
    struct FamilyCard {
        // "Noto Sans · 18 styles".
        QString header;
        // By text index; see FontPreviewCard::Props.
        QList<TextStyle> textStyles;
        QList<QList<double>> textCoordinates;
        QList<int> textWeights;
    };

    explicit FontListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new list resets the model with the selection and mode already applied, so a view following its
    // current card sees one change; with the same list only the rows whose tick or card changed report. A
    // list that only gains or loses a few families, the others in the same order, inserts and removes those
    // rows instead.
    void setList(const QStringList& families, const QSet<QString>& selected, bool isCompareMode);
    // Rows whose style appeared, changed or went away report StyleRole.
    void setStyles(const QHash<QString, TextStyle>& styles);
    // Adds or replaces these families' styles; only their rows are looked at.
    void addStyles(const QHash<QString, TextStyle>& styles);
    void setFavorites(const QSet<QString>& favorites);
    void setSelected(const QSet<QString>& selected);
    // The characters of the sample texts a family's file lacks, asked while a card paints.
    using ForeignCharacters = std::function<QString(const QString& family)>;
    // Every row reports ForeignCharactersRole: the view repaints only the headers of the cards on screen,
    // and nothing walks the whole list on a keystroke.
    void setForeignCharacters(ForeignCharacters characters);
    // A family's card as a family card, asked while it paints; it follows the texts' weights by itself.
    using FamilyCards = std::function<FamilyCard(const QString& family)>;
    // Every row reports FamilyCardRole (the family mode, the index or a chosen style changed), unless there
    // were no family cards before nor are now; the view repaints the cards on screen. None: no family
    // cards.
    void setFamilyCards(FamilyCards cards);
    void setNotInstalled(const QSet<QString>& families);
    void setDisabled(const QSet<QString>& families);

    const QStringList& families() const { return m_families; }
    const QString& family(int row) const { return m_families[row]; }
    // The row of the family, -1 when it is not listed.
    int rowOf(const QString& family) const { return m_rows.value(family, -1); }
    std::optional<TextStyle> style(int row) const;
    bool hasStyle(const QString& family) const { return m_styles.contains(family); }
    bool isFavorite(int row) const { return m_favorites.contains(m_families[row]); }
    bool isSelected(int row) const { return m_selected.contains(m_families[row]); }
    bool isFavorite(const QString& family) const { return m_favorites.contains(family); }
    bool isSelected(const QString& family) const { return m_selected.contains(family); }
    bool isNotInstalled(int row) const { return m_notInstalled.contains(m_families[row]); }
    bool isDisabled(int row) const { return m_disabled.contains(m_families[row]); }
    bool isCompareMode() const { return m_isCompareMode; }
    QString foreignCharacters(int row) const
    {
        return m_foreignCharacters ? m_foreignCharacters(m_families[row]) : QString();
    }
    FamilyCard familyCard(int row) const
    {
        return m_familyCards ? m_familyCards(m_families[row]) : FamilyCard();
    }
    bool hasCard(int row) const
    {
        return row >= 0 && row < m_families.size() && (!m_isCompareMode || isSelected(row));
    }

private:
    // Turns the list into families by removing and inserting a few runs of rows; false, with nothing
    // changed, when it takes more than that.
    bool changeInPlace(const QStringList& families);
    // Reports the role for the listed rows of the families that are in one set and not the other.
    void reportDifference(const QSet<QString>& before, const QSet<QString>& after, QList<int> roles);
    // Reports StyleRole for the rows, given in order, a run of neighbours at a time.
    void reportStyleRuns(const QList<int>& rows);

    QStringList m_families;
    QHash<QString, int> m_rows;
    QHash<QString, TextStyle> m_styles;
    QSet<QString> m_favorites;
    QSet<QString> m_selected;
    ForeignCharacters m_foreignCharacters;
    FamilyCards m_familyCards;
    QSet<QString> m_notInstalled;
    QSet<QString> m_disabled;
    bool m_isCompareMode = false;
};

Q_DECLARE_METATYPE(TextStyle)
