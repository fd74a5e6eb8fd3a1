#pragma once

#include <QString>
#include <QStringList>

struct _FcCache;
struct _FcConfig;

// The installed fonts the interface can use before fontconfig has indexed them all (Linux and the BSDs).
// With its cache missing or out of date, fontconfig reads every installed file before it answers a query:
// seconds at thousands of fonts. Meanwhile the interface's faces are resolved among the fonts of the folders
// whose cache is up to date and a few files read now, chosen by their names, until the interface's
// characters are covered and a face for plain text (InterfaceFaceRules::isPlainText) is among them, or the
// time allowed is spent.
class StartupFontIndex final {
public:
    // The font folders a configuration names, without the subfolders indexing adds to them.
    static QStringList folders(_FcConfig* config);

    // Whether every existing font folder of the configuration has an up-to-date cache, so that loading the
    // installed fonts costs little. The caches checked are added to `loaded`, still mapped, for the caller to
    // unload (FcDirCacheUnload) once the configuration is indexed: mapping them twice costs about as much as
    // the indexing itself.
    static bool isCached(_FcConfig* config, QList<_FcCache*>& loaded);

    // A configuration of the same rules holding the cached folders' fonts and the files read now, as
    // application fonts; its font folders are not indexed. Null when fontconfig cannot load its
    // configuration. The caller destroys it.
    static _FcConfig* load(const QString& interfaceText, int budgetMs = 250);

    // The order in which files are read: a few files named after the first of the preferred families any
    // file is named after (its regular and bold faces, usually); when japanese, then the files whose names
    // suggest Japanese fonts; then the rest. Within each part, files named after earlier preferred families
    // come first, then shorter names.
    static QStringList readingOrder(const QStringList& files, const QStringList& preferredFamilies,
                                    bool japanese);
};
