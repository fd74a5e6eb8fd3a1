/*
 * Translates the state's family card into the form the grid's model uses, with a localized header
 * and three lists filled in step, so that one index means the same text in each.
 */
#include "family_card_props.h"

#include "l10n/app_localizations.h"
#include "workspace/font_finder.h"
#include "workspace/font_preview_page_state.h"

#include <QPointer>

FontListModel::FamilyCard FamilyCardProps::of(const FontPreviewPageState& state, const QString& family)
{
    const std::optional<FontPreviewPageState::FamilyCard> shown = state.familyCard(family);
    if (!shown)
        return {};
    FontListModel::FamilyCard card;
    card.header = AppLocalizations::current().familyStyleCount(shown->family, shown->styleCount);
    for (const FamilyStyles::TextFace& text : shown->texts) {
        card.textStyles.append(text.style);
        card.textCoordinates.append(text.coordinates);
        card.textWeights.append(text.weight);
    }
    return card;
}

FontListModel::FamilyCards FamilyCardProps::cards(const FontPreviewPageState* state)
{
    // The mode is read here, not when the returned function runs, so a change of mode needs a new
    // call.
    if (!state->finder().groupsFamilies())
        return {};
    return [state = QPointer<const FontPreviewPageState>(state)](const QString& family) {
        return state ? of(*state, family) : FontListModel::FamilyCard();
    };
}
