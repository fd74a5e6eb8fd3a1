#pragma once

#include <QString>
#include <QStringList>

struct _FcConfig;

// fontconfig's two views of the installed fonts (Linux and the BSDs). Qt's own font database registers
// every font of the current configuration on the UI thread before the first text is drawn, although the
// interface needs only a handful and the cards open their files themselves: so the current configuration
// is made to hold none, the interface's fonts reach Qt as data, and whatever means "all installed fonts" (the
// font folders, fallback matching) names installed() instead of the current one.
class FontConfiguration final {
public:
    // Every installed font, loaded once on first use from any thread and kept for the process; waits while
    // it is being loaded elsewhere. Null when fontconfig cannot load its configuration.
    static _FcConfig* installed();
    // installed(), without waiting while fontconfig indexes the installed fonts on a thread of their own
    // (a cache missing or out of date): null then. Loading them from up-to-date caches takes milliseconds,
    // and is waited for.
    static _FcConfig* installedIfReady();
    // The font folders of the configuration, without their subfolders, read without indexing any font.
    static QStringList fontFolders();
    // A question put to every installed font (a fallback match) reads through all of fontconfig's mapped
    // caches, 170 MB at 100,000 fonts: afterwards their pages leave the process's resident memory again.
    static void releaseInstalledPages();

    // The faces (file, face index) the interface's fonts resolve to among the installed fonts: a regular and
    // a bold face for its text, then faces for the characters of interfaceText they lack, Japanese ones
    // first taken from a face for Japanese, then the few faces that together write every character the
    // installed fonts have. The text faces are the nearest in fontconfig's order for sans-serif that write
    // Latin letters (not symbol-encoded, every basic Latin letter, English among their languages), the
    // nearest being proportional, upright, of normal width and of the weight asked; so is the Japanese face
    // among those that write the Japanese texts.
    struct Face {
        QString file;
        int index = 0;
        bool operator==(const Face&) const = default;
    };
    static QList<Face> interfaceFaces(const QString& interfaceText);

    // Reads the files of interfaceFaces(interfaceText) but the last few (those for text typed in other
    // scripts) and makes the current configuration hold no font at all, so that Qt's font database and its
    // fallback reach no face by path (FreeType maps a file it opens by path, and a file changed in place
    // under it ends the program). Call before the first QGuiApplication is made, and addInterfaceFonts()
    // after; false, with the current configuration left as it was, when no face is found or read.
    // When fontconfig's cache of a font folder is missing or out of date, the installed fonts are indexed on
    // a thread of their own instead, and the faces are resolved among the fonts StartupFontIndex reads.
    // memoPath, when given, keeps the faces chosen among every installed font for the next start
    // (InterfaceFontMemo): while fontconfig's rules and the texts stay the same and every kept face's file is
    // still there, they are taken from there instead of being chosen anew, and the installed fonts are loaded
    // on a thread of their own meanwhile, since only fallback matching needs them. When a font folder has
    // changed since (a font added or removed), that thread then chooses them anew for the next start.
    static bool useInterfaceFontsOnly(const QString& interfaceText, const QString& memoPath = {});
    // Gives Qt's font database, once the QGuiApplication is made, the faces useInterfaceFontsOnly read, as
    // data in memory, and returns the families the interface's font is to name, in order (the Latin text's
    // first); empty when nothing was read.
    static QStringList addInterfaceFonts();

    // Text in other scripts shown or typed in the interface (a wording, a search, a file's name) needs faces
    // the interface's own lack; Qt's database, which holds only those, would draw boxes for it. Those faces
    // are chosen as the interface's are for the characters of its own texts, read into memory and given to
    // Qt as data, each file once for the process (InterfaceFontFallback does it off the UI thread).
    struct ExtraFace {
        QString file;
        // Empty for a face of a file Qt holds already.
        QByteArray bytes;
        QString family;
    };
    // The characters of text that no face Qt holds writes and no face was looked for yet; none when Qt's
    // database reaches every installed font itself (useInterfaceFontsOnly was not called or failed).
    // Takes microseconds: for the UI thread.
    static QList<char32_t> lackedCharacters(const QString& text);
    // Chooses and reads the faces for these characters (each character looked for once), waiting for the
    // installed fonts: off the UI thread.
    static QList<ExtraFace> readFacesWriting(const QList<char32_t>& characters);
    // Gives Qt's database the faces read, on the UI thread, and returns their families, for the interface's
    // font to name after its own.
    static QStringList addExtraFaces(const QList<ExtraFace>& faces);
};
