#pragma once

#include "index/face_facts.h"
#include "index/face_likeness.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// "More Like This": the listed families in the order of how much they look like one of them, from the
// descriptors of the font index. A part of the workspace state: the front hands it the index's faces
// whenever a build finishes, and the listed families with the file and face each card is drawn from.
class SimilarityOrder final {
public:
    // A card's face: its file and the face of that file.
    using Face = QPair<QString, int>;

    // The faces of the last index build; unreadable faces and those without a descriptor are left out. Kept
    // as they are until first compared: readying 100,000 descriptors takes the UI thread most of a second,
    // and most sessions never ask for "More Like This".
    void setFaces(const QList<FaceFacts>& faces);
    bool hasFaces() const { return !rows().empty(); }

    // The family the list is ordered by; none while the list has its own order.
    const QString& chosen() const { return m_chosen; }
    bool isOn() const { return !m_chosen.isEmpty(); }
    // face: the one the chosen card is drawn with, kept so the order holds while the card is not listed.
    void choose(const QString& family, const Face& face);
    void clear();

    // families ordered by likeness to the chosen family's face: the chosen one first, then each family by
    // the smallest distance of its faces, those that cannot be compared with it (another script, not
    // indexed yet) last in their order. While nothing is chosen, families as they are.
    QStringList ordered(const QStringList& families, const QHash<QString, QString>& files,
                        const QHash<QString, int>& faces) const;
    // The families among these nearest to one family, nearest first, at most count of them, the family
    // itself and those that cannot be compared with it left out.
    QStringList nearest(const QString& family, int count, const QStringList& families,
                        const QHash<QString, QString>& files, const QHash<QString, int>& faces) const;

    // How unlike two indexed faces look, as FaceLikeness::distance gives it; infinite when either is not
    // indexed or they cannot be compared.
    double distance(const Face& a, const Face& b) const;

private:
    // A descriptor ready to compare: the images stay the index's own bytes (shared, not copied); what the
    // distance needs of each glyph's normalisation is worked out once here instead of at every comparison.
    struct Row {
        FaceLikeness::Set set = FaceLikeness::Set::none;
        QByteArray images;
        // Per glyph: 1 over the sum of its cells (0 for an empty glyph), and the sum of its squared cells
        // over the sum's square.
        std::array<float, FaceLikeness::glyphCount> inverseSum{};
        std::array<float, FaceLikeness::glyphCount> squares{};
        std::array<float, 7> traits{};
    };
    static double distance(const Row& a, const Row& b);
    // Each family's distance to the chosen face; infinite for those that cannot be compared.
    std::vector<double> distances(const Face& query, const QStringList& families,
                                  const QHash<QString, QString>& files,
                                  const QHash<QString, int>& faces) const;
    std::optional<qsizetype> rowOf(const Face& face) const;
    // The descriptors, readied from the faces given on first use.
    const std::vector<Row>& rows() const;

    mutable QList<FaceFacts> m_faces;
    mutable bool m_rowsReady = true;
    mutable std::vector<Row> m_rows;
    mutable QHash<Face, qsizetype> m_rowOf;
    QString m_chosen;
    Face m_chosenFace;
};
