#include "font_licence.h"

#include <QRegularExpression>

bool FontLicence::isFreeForCommercialUse() const
{
    return kind != QLatin1String("other") && kind != QLatin1String("none");
}

FontLicence FontLicence::recognise(const QString& text, const QString& url)
{
    FontLicence licence;
    licence.text = text;
    licence.url = url;
    if (text.isEmpty() && url.isEmpty())
        return licence;
    // Makers write the same licence many ways ("Open Font License", "OFL", an address with or without
    // "www."), so both texts are searched, case-insensitively.
    const QString both = text + QLatin1Char('\n') + url;
    const auto has = [&](const char* pattern) {
        return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption)
            .match(both)
            .hasMatch();
    };
    if (has(R"(open\s+font\s+licen[cs]e|scripts\.sil\.org/ofl|openfontlicense\.org|\bOFL\b)"))
        licence.kind = QStringLiteral("OFL-1.1");
    else if (has(R"(apache\s+licen[cs]e|apache\.org/licenses)"))
        licence.kind = QStringLiteral("Apache-2.0");
    else if (has(R"(ubuntu\s+font\s+licen[cs]e|font\.ubuntu\.com/(ufl|licence))"))
        licence.kind = QStringLiteral("UFL-1.0");
    else if (has(R"(GNU\s+(General\s+Public\s+Licen[cs]e|GPL)|\bGPL\b)") &&
             has(R"(font\s+exception|special\s+exception|embedded\s+in\s+a\s+document)"))
        licence.kind = QStringLiteral("GPL-font-exception");
    // "Changes are in the public domain" beside a copyright is not a public domain font.
    else if (
        has(R"(creativecommons\.org/publicdomain/zero|\bCC0\b)") ||
        (has(R"(^\W*(this\s+font\s+(software\s+)?is\s+)?(released\s+|dedicated\s+)?(in|into|to)?\s*(the\s+)?public\s+domain)") &&
         !has(R"(copyright|\(c\)|©)")))
        licence.kind = QStringLiteral("public-domain");
    else
        licence.kind = QStringLiteral("other");
    return licence;
}
