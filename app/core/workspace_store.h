#pragma once

#include "models/card_size.h"
#include "models/font_category.h"
#include "models/font_sort_type.h"
#include "models/preview_text_config.h"
#include "models/view_size.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>

// What of the workspace outlives the window. The defaults are the first start's.
struct SavedWorkspace {
    enum class Image { defaultImage, none, file };

    // Empty: the first start's texts, in the catalogue's language.
    QList<PreviewTextConfig> texts;
    Image image = Image::defaultImage;
    QString imagePath; // with Image::file
    CardSize cardSize = CardSize::small;
    FontSortType sortType = FontSortType::name;
    FontCategory category = FontCategory::all;
    bool settingsPanelOpen = true;
    // The font files opened to preview without installing them.
    QStringList openedFonts;
    // Whether the faces of installed collections are listed.
    bool includeFontCollections = false;
    // A text's size is a share of the picture's own width, so the composition stays at any card width.
    bool textsScaleWithCard = false;
    // The window's normal geometry when it was left (invalid: never kept) and whether it was maximised.
    QRect windowGeometry;
    bool windowMaximised = false;
    // The colour palette chosen for a family's colour font, by family; families drawn with the font's
    // first palette are not listed.
    QHash<QString, int> palettes;
    // Finding fonts by what they are (categories from the font, facets, smart filters, families as one
    // card): kept as its part of the workspace writes it; empty at a first start.
    QJsonObject finding;
    // The size the cards' pictures are seen at, and whether each text's contrast over the image is shown.
    ViewSize viewSize = ViewSize::fit;
    bool checksContrast = false;
    // The collection the list was narrowed to, by name; empty: every family.
    QString collection;

    bool operator==(const SavedWorkspace&) const = default;
};

// The workspace file (workspace.json in the application's configuration folder): read once at start,
// written whole through a temporary file that replaces it, so a save cut short leaves the last one.
class WorkspaceStore final {
public:
    struct Loaded {
        enum class Status { missing, read, unreadable };
        Status status = Status::missing;
        SavedWorkspace workspace; // the defaults unless read
        QString error;            // why the file could not be used
    };

    // The format this build writes; a file of a later one is not read.
    static constexpr int version = 1;
    // The ranges the settings offer; values outside are brought inside on reading.
    static constexpr int maxTexts = 3;
    static constexpr double minFontSizeRatio = 0.02;
    static constexpr double maxFontSizeRatio = 0.5;
    static constexpr double maxOutlineWidth = 5.0;

    explicit WorkspaceStore(QString path);
    ~WorkspaceStore();

    // workspace.json in the platform's configuration folder for this application.
    static QString defaultPath();
    const QString& path() const { return m_path; }

    // A file that cannot be used (not JSON, not a workspace, of a later version, not a regular file) is
    // kept aside as workspace.json.unreadable and the defaults come back.
    Loaded load() const;
    // Writes at once, on the calling thread; false with *error set when the file could not be written.
    bool save(const SavedWorkspace& workspace, QString* error = nullptr);
    // Writes on the store's own thread. A save queued behind this one makes it unnecessary: only the
    // latest is written. The future ends with false once that write failed (and was logged).
    QFuture<bool> saveInBackground(const SavedWorkspace& workspace);
    // Blocks until every queued save has finished.
    void waitForSaves();
    // How many times the file has been written by this store.
    int writeCount() const { return m_writes.load(); }

    static QByteArray encode(const SavedWorkspace& workspace);
    // Nothing, with *error set, when the bytes are not a workspace of a version this build reads. Values
    // out of range are brought inside it, wordings cut to the length the cards draw; entries that are not
    // texts, unknown names and texts past the third are left out.
    static std::optional<SavedWorkspace> decode(const QByteArray& bytes, QString* error);

private:
    QString m_path;
    QThreadPool m_saver;
    std::atomic<quint64> m_generation{0};
    std::atomic<int> m_writes{0};
    // Held through a whole write: waiting on a save's future may run it on the waiting thread.
    QMutex m_saveMutex;
};
