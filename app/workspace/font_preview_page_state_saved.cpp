// The front's part in the saved workspace: what of each part outlives the window, and each part given
// back what it kept.
#include "collections_state.h"
#include "core/opened_fonts.h"
#include "font_finder.h"
#include "font_preview_page_state.h"
#include "legibility_state.h"
#include "saved_session.h"
#include "workspace_background.h"

#include <QSignalBlocker>

// Mirrors restoreWorkspace(): a setting copied here but not given back there is lost at the next
// start. Selection, compare mode and search text are left out, so they end with the window.
SavedWorkspace FontPreviewPageState::savedWorkspace() const
{
    SavedWorkspace saved;
    saved.texts = m_texts.texts();
    m_background->writeTo(saved);
    saved.cardSize = m_cardSize;
    saved.sortType = m_arrangement.sortType();
    saved.category = m_arrangement.category();
    saved.settingsPanelOpen = m_isSettingsPanelOpen;
    saved.openedFonts = m_openedFonts->files();
    saved.includeFontCollections = m_includeFontCollections;
    saved.finding = m_finder->saved();
    saved.textsScaleWithCard = m_textsScaleWithCard;
    saved.windowGeometry = m_windowPlacement.geometry;
    saved.windowMaximised = m_windowPlacement.maximised;
    saved.palettes = m_palettes;
    saved.viewSize = m_legibility->viewSize();
    saved.checksContrast = m_legibility->checksContrast();
    // No filter is stored as an empty name.
    saved.collection = m_collections->filter().value_or(QString());
    return saved;
}

// Gives values straight to the members and parts instead of going through this class's own
// setters, so no step here calls update() or starts a font load itself.
void FontPreviewPageState::restoreWorkspace()
{
    const SavedWorkspace saved = m_session->load();
    m_texts.restore(saved.texts);
    m_cardSize = saved.cardSize;
    m_arrangement.setSortType(saved.sortType);
    m_arrangement.setCategory(saved.category);
    m_isSettingsPanelOpen = saved.settingsPanelOpen;
    m_includeFontCollections = saved.includeFontCollections;
    m_finder->restore(saved.finding);
    m_textsScaleWithCard = saved.textsScaleWithCard;
    m_windowPlacement = {saved.windowGeometry, saved.windowMaximised};
    m_palettes = saved.palettes;
    {
        // Read with the rest, not a change to save.
        const QSignalBlocker quiet(m_legibility);
        // Both setters emit settingsChanged() when the value differs from the current one; the
        // blocker's scope ends with this block, so later changes by the user are reported again.
        m_legibility->setViewSize(saved.viewSize);
        m_legibility->setChecksContrast(saved.checksContrast);
    }
    m_collections->restoreFilter(saved.collection);
    m_openedFonts->restore(saved.openedFonts);
    m_background->restore(saved);
    // Comes last: every part must already hold its restored value when the state is marked as
    // saved.
    m_session->markSaved();
}

void FontPreviewPageState::saveNow()
{
    m_session->saveNow();
}
