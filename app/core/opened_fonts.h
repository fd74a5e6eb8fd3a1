#pragma once

#include "core/font_collection.h"
#include "core/font_manager.h"
#include "models/font_category.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

// The font files the user opened to preview without installing them: dropped, picked or given on the
// command line. Folders are read with their subfolders; anything that is not a font file is counted, not
// opened. The cards come before the installed families, named so that none takes an installed name.
class OpenedFonts final : public QObject {
    Q_OBJECT
public:
    // What a set of paths holds, read off the UI thread.
    struct Gathered {
        QList<FontFileCard> cards;
        // The font files, each once, in the order they were found.
        QStringList files;
        // Files that are not fonts.
        int notFonts = 0;
        // Paths that do not exist (any more).
        QStringList missing;
        // Font files that cannot be opened as a font (broken, cut short, unreadable): no card.
        QStringList unreadable;
    };

    explicit OpenedFonts(QObject* parent = nullptr);
    ~OpenedFonts() override;

    // Reads files and folders (with their subfolders); blocks: call it off the UI thread.
    static Gathered gather(const QStringList& paths);
    // Opens each gathered file as the cards will and moves those that cannot be into unreadable, so a
    // broken file is told of at once and not listed. Blocks: call it off the UI thread.
    static void dropUnreadable(Gathered& gathered);

    // Adds the fonts among these paths, read on a worker; opened() follows once they are listed.
    void open(const QStringList& paths);
    // Brings back the files of the last run; the ones gone since are left out with one line in the log.
    void restore(const QStringList& files);
    // Closes every opened font.
    void close();

    // The opened font files, in the order they were opened.
    const QStringList& files() const { return m_files; }
    bool isEmpty() const { return m_cards.isEmpty(); }
    // Whether files opened or restored are still being read.
    bool isReading() const { return m_reading > 0; }
    // Whether the card of that name is an opened font's, as the last merge named it.
    bool contains(const QString& name) const { return m_names.contains(name); }
    const QSet<QString>& names() const { return m_names; }

    // The opened cards of the category, sorted by name, then the installed list. An opened card whose name
    // an installed family has, or another opened card, takes its folder's name after it ("Inter (Pack)")
    // and then a number.
    FontList mergedWith(FontList installed, std::optional<FontCategory> category);

signals:
    // The list of opened fonts changed.
    void changed();
    // A call to open() has been read: how many of its files were not fonts, the font files that could not
    // be opened, and how many fonts it added.
    void opened(int notFonts, const QStringList& unreadable, int added);
    // The last read under way has ended, whatever it added.
    void readingFinished();

private:
    enum class Check { namesOnly, dropUnreadable };

    void add(const Gathered& gathered);
    // Reads the paths on a worker and hands what they hold to done, unless close() came in between.
    void read(const QStringList& paths, Check check, std::function<void(const Gathered&)> done);

    QList<FontFileCard> m_cards;
    QStringList m_files;
    QSet<QString> m_names;
    // Bumped by close(): what was being read before is not wanted any more.
    quint64 m_generation = 0;
    int m_reading = 0;
};
