/*
 * Ties the catalogue's families to TextCoverage, which knows a font by a number for its file and
 * face. The numbers of the whole list are cached in m_faceIds and matched to families by position
 * alone, so listChanged has to follow a new list and dropped the removal of one family. While the
 * switch is on, the maps of the whole list are requested; otherwise only those of the families
 * passed to request.
 */
#include "coverage_filter.h"

#include "core/text_coverage.h"
#include "font_catalogue.h"

CoverageFilter::CoverageFilter(const FontCatalogue& catalogue, QObject* parent)
    : QObject(parent), m_catalogue(catalogue), m_coverage(new TextCoverage(this))
{
    connect(m_coverage, &TextCoverage::mapsRead, this, &CoverageFilter::mapsRead);
}

bool CoverageFilter::setOn(bool on)
{
    if (on == m_on)
        return false;
    m_on = on;
    if (on)
        m_coverage->request(faceIds());
    return true;
}

bool CoverageFilter::setTexts(const QStringList& texts)
{
    return m_coverage->setTexts(texts);
}

bool CoverageFilter::isReading() const
{
    return m_on && m_coverage->isReading();
}

bool CoverageFilter::dropsUncovered() const
{
    return m_on && !m_coverage->neededCharacters().isEmpty();
}

const QList<int>& CoverageFilter::faceIds()
{
    if (!m_faceIds) {
        const QStringList& fonts = m_catalogue.fonts();
        m_faceIds.emplace();
        m_faceIds->reserve(fonts.size());
        for (const QString& family : fonts)
            m_faceIds->append(
                m_coverage->faceId({m_catalogue.fontFile(family), m_catalogue.fontFace(family)}));
    }
    return *m_faceIds;
}

bool CoverageFilter::covers(int faceId) const
{
    return m_coverage->covers(faceId);
}

void CoverageFilter::listChanged()
{
    m_coverage->reserve(m_catalogue.fonts().size());
    // Only forgotten here: with the switch off, the new list is not numbered until faceIds is next
    // called.
    m_faceIds.reset();
    if (m_on)
        m_coverage->request(faceIds());
}

void CoverageFilter::dropped(qsizetype index)
{
    // Taking out one entry keeps the positions in step without numbering the list again: from 4,
    // 7, 9, dropping index 1 leaves 4, 9. Without a cache there is nothing to correct.
    if (m_faceIds)
        m_faceIds->remove(index);
}

void CoverageFilter::request(const QStringList& families, bool urgent)
{
    QList<int> faces;
    faces.reserve(families.size());
    for (const QString& family : families)
        faces.append(m_coverage->faceId({m_catalogue.fontFile(family), m_catalogue.fontFace(family)}));
    m_coverage->request(faces, urgent);
}

void CoverageFilter::clear()
{
    m_coverage->clear();
}

int CoverageFilter::faceIdOf(const QString& family) const
{
    return m_coverage->faceIdOf({m_catalogue.fontFile(family), m_catalogue.fontFace(family)});
}

QString CoverageFilter::foreignCharacters(const QString& family) const
{
    if (m_coverage->neededCharacters().isEmpty())
        return {};
    // No value becomes an empty string, so callers cannot tell a family that lacks nothing from
    // one whose file is not read yet.
    return m_coverage->missingCharacters(faceIdOf(family)).value_or(QString());
}

QHash<QString, QString> CoverageFilter::foreignCharacters() const
{
    QHash<QString, QString> lacking;
    for (const QString& family : m_catalogue.fonts()) {
        if (const QString missing = foreignCharacters(family); !missing.isEmpty())
            lacking.insert(family, missing);
    }
    return lacking;
}
