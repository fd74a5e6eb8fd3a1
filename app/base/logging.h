#pragma once

#include <QLoggingCategory>

// One category per area, so QT_LOGGING_RULES can single one out ("glyphora.fonts.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcFonts)
Q_DECLARE_LOGGING_CATEGORY(lcFavorites)
Q_DECLARE_LOGGING_CATEGORY(lcWorkspace)
Q_DECLARE_LOGGING_CATEGORY(lcImages)
