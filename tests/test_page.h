#pragma once

#include "fake_font_source.h"
#include "text/font_face_loader.h"
#include "ui/pages/font_preview_page.h"

#include <memory>

namespace TestPage {

// Every family drawn in DejaVu Sans: the screen's tests care about cards, not faces.
inline std::optional<TextStyle> anyStyle(const QString&, QString*)
{
    static const auto style = FontFaceLoader::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").style;
    return style;
}

// The screen at 1280 x 720 over a hand-answered font list, without a default picture (its picture area is
// then white and twice as wide as high). Its first load is still waiting for the test's answer.
inline std::unique_ptr<FontPreviewPage> show(FakeFontSource& fonts, FavoritesManager* favorites)
{
    auto page = std::make_unique<FontPreviewPage>(
        FontPreviewPageState::Dependencies{.fontSource = fonts.source(),
                                           .favoritesManager = favorites,
                                           .stylePreparer = anyStyle,
                                           .defaultImageResource = ":/no-default-image.png"});
    page->resize(1280, 720);
    page->show();
    return page;
}

// The same screen with each family drawn from its own file (family -> path), listed in this order; the font
// list is answered at once. With a store, the workspace is restored from it and kept in it.
inline std::unique_ptr<FontPreviewPage> showFiles(FakeFontSource& fonts, FavoritesManager* favorites,
                                                  const QList<std::pair<QString, QString>>& files,
                                                  std::shared_ptr<WorkspaceStore> store = {})
{
    auto page = std::make_unique<FontPreviewPage>(
        FontPreviewPageState::Dependencies{.fontSource = fonts.source(),
                                           .favoritesManager = favorites,
                                           .defaultImageResource = ":/no-default-image.png",
                                           .workspaceStore = std::move(store)});
    page->resize(1280, 720);
    page->show();
    FontList list;
    for (const auto& [family, path] : files) {
        list.families.append(family);
        list.files.insert(family, path);
    }
    fonts.requests.back().promise->addResult(list);
    fonts.requests.back().promise->finish();
    return page;
}

} // namespace TestPage
