#pragma once

#include <QString>

// The licence a face declares (name IDs 13 and 14), with its kind recognised where the text or the address
// is one of the common free licences.
struct FontLicence {
    // "OFL-1.1", "Apache-2.0", "UFL-1.0", "GPL-font-exception", "public-domain"; "other" for any other text,
    // "none" when the face declares none.
    QString kind = QStringLiteral("none");
    QString text;
    QString url;

    bool operator==(const FontLicence&) const = default;

    // Whether the kind is one that allows commercial use of the font (every recognised one does).
    bool isFreeForCommercialUse() const;

    static FontLicence recognise(const QString& text, const QString& url);
};
