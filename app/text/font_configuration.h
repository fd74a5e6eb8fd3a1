#pragma once

#include <QString>
#include <QStringList>

struct _FcConfig;

// fontconfig's two views of the installed fonts (Linux and the BSDs). Qt's own font database registers
// every font of the current configuration on the UI thread before the first text is drawn, although the
// interface needs only a handful and the cards open their files themselves: so the current configuration
// is made to hold the interface's fonts only, and whatever means "all installed fonts" (the font folders,
// fallback matching) names installed() instead of the current one.
class FontConfiguration final {
public:
    // Every installed font, loaded once on first use from any thread and kept for the process. Null when
    // fontconfig cannot load its configuration.
    static _FcConfig* installed();

    // The faces (file, face index) the interface's fonts resolve to among the installed fonts: the system's
    // sans-serif face, regular and bold, then faces for the characters of interfaceText it lacks, Japanese
    // ones first taken from a face for Japanese, then the few faces that together write every character the
    // installed fonts have (for text typed in any script).
    struct Face {
        QString file;
        int index = 0;
        bool operator==(const Face&) const = default;
    };
    static QList<Face> interfaceFaces(const QString& interfaceText);

    // Makes the current configuration hold only interfaceFaces(interfaceText). Call before the first
    // QGuiApplication is made; false, with the current configuration left as it was, when no face is found.
    static bool useInterfaceFontsOnly(const QString& interfaceText);
};
