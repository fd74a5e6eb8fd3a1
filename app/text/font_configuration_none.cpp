// FontConfiguration where fonts are not found through fontconfig (Windows): Qt's font database reaches the
// installed fonts itself, and nothing here chooses or reads the interface's faces.
#include "font_configuration.h"

_FcConfig* FontConfiguration::installed()
{
    return nullptr;
}

_FcConfig* FontConfiguration::installedIfReady()
{
    return nullptr;
}

QStringList FontConfiguration::fontFolders()
{
    return {};
}

void FontConfiguration::releaseInstalledPages() {}

QList<FontConfiguration::Face> FontConfiguration::interfaceFaces(const QString&)
{
    return {};
}

QStringList FontConfiguration::addInterfaceFonts()
{
    return {};
}

bool FontConfiguration::useInterfaceFontsOnly(const QString&, const QString&)
{
    return false;
}

QList<char32_t> FontConfiguration::lackedCharacters(const QString&)
{
    return {};
}

QList<FontConfiguration::ExtraFace> FontConfiguration::readFacesWriting(const QList<char32_t>&)
{
    return {};
}

QStringList FontConfiguration::addExtraFaces(const QList<ExtraFace>&)
{
    return {};
}
