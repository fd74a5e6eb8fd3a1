#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The font files switched off for every program of this user, where fontconfig does that (Linux and the
// BSDs): a configuration file of this program's own in the user's fontconfig folder with a rejectfont entry
// per file, so every fontconfig program stops listing them when it next reads its configuration. The file
// carries a marker; one without it is never written, and a file edited by hand keeps everything it holds but
// the entries switched on again. Each change reads the file as it is then, under a lock, and writes it whole
// or not at all. Glyphora itself walks the font folders, so it still lists the files switched off.
class DisabledFonts final {
public:
    // Whether this platform switches fonts off through fontconfig; the entries are absent elsewhere.
    static bool isSupported();
    // $XDG_CONFIG_HOME/fontconfig/conf.d/90-glyphora-disabled.conf.
    static QString defaultPath();

    explicit DisabledFonts(QString path = defaultPath());
    const QString& path() const { return m_path; }

    // The files switched off, as the file says now; *error says why it could not be read (then empty).
    QSet<QString> files(QString* error = nullptr) const;
    // Switch files off or on again. Returns why nothing was changed, empty on success.
    QString disable(const QStringList& files);
    QString enable(const QStringList& files);

    // The file's bytes with add switched off and remove switched on, everything else kept as it was; current
    // empty: a new file. Nothing, with *error set, when current is not a configuration this program wrote.
    static std::optional<QByteArray> rewrite(const QByteArray& current, const QStringList& add,
                                             const QStringList& remove, QString* error);
    // The files the bytes switch off; nothing, with *error set, when they cannot be read.
    static std::optional<QSet<QString>> entries(const QByteArray& bytes, QString* error);
    // Why a path cannot be named in a fontconfig file (a character XML cannot carry), empty when it can.
    static QString unwritable(const QString& file);

private:
    QString change(const QStringList& add, const QStringList& remove);

    QString m_path;
};
