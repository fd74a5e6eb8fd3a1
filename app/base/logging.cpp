/*
 * Defines the logging categories declared in the header, each named under the "glyphora." prefix.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcApp, "glyphora.app")
Q_LOGGING_CATEGORY(lcFonts, "glyphora.fonts")
Q_LOGGING_CATEGORY(lcFavorites, "glyphora.favorites")
Q_LOGGING_CATEGORY(lcWorkspace, "glyphora.workspace")
Q_LOGGING_CATEGORY(lcImages, "glyphora.images")
