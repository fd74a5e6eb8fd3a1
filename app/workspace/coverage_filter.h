#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class FontCatalogue;
class TextCoverage;

// Which characters of the sample texts each listed family's file lacks (the cards' marks), and the switch
// that lists only the families lacking none ("Covers my texts").
class CoverageFilter final : public QObject {
    Q_OBJECT
public:
    explicit CoverageFilter(const FontCatalogue& catalogue, QObject* parent = nullptr);

    bool isOn() const { return m_on; }
    // Returns whether the switch changed; switched on, the maps of every listed family are asked for.
    bool setOn(bool on);
    // Returns whether the characters the texts need changed.
    bool setTexts(const QStringList& texts);
    // True while the character maps the switch needs are still being read.
    bool isReading() const;
    // The switch is on and the texts need some characters: the families not known to cover them drop out.
    bool dropsUncovered() const;
    // The coverage's number for the face of each listed family, in the list's order; numbered when first
    // needed, as the cards' marks ask for the families on screen only.
    const QList<int>& faceIds();
    bool covers(int faceId) const;
    // The catalogue took a new list.
    void listChanged();
    // A family left the catalogue's list at this index.
    void dropped(qsizetype index);
    // Reads the maps of these families, ahead of the others when urgent.
    void request(const QStringList& families, bool urgent);
    // Every map is read again.
    void clear();

    // The characters of the sample texts a family's file lacks; empty while its file is not read.
    QString foreignCharacters(const QString& family) const;
    // The same for every listed family whose file is known to lack some.
    QHash<QString, QString> foreignCharacters() const;

signals:
    // A batch of character maps was read.
    void mapsRead();

private:
    int faceIdOf(const QString& family) const;

    const FontCatalogue& m_catalogue;
    TextCoverage* m_coverage;
    bool m_on = false;
    std::optional<QList<int>> m_faceIds;
};
