#pragma once

#include "models/card_size.h"
#include "models/font_category.h"
#include "models/font_sort_type.h"
#include "models/view_size.h"

class AppLocalizations;

// The labels of the model values, in the catalogue's language, for the views that show them.
namespace CardSizes {
QString label(CardSize size, const AppLocalizations& l10n);
}

namespace FontCategories {
QString label(FontCategory category, const AppLocalizations& l10n);
}

namespace FontSortTypes {
QString label(FontSortType type, const AppLocalizations& l10n);
}

namespace ViewSizes {
QString label(ViewSize size, const AppLocalizations& l10n);
}
