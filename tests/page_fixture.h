#pragma once

#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"

#include <QTemporaryDir>

#include <memory>

// What a test of the screen starts from: a private documents folder, the favourites kept in it and a font
// list the test answers by hand. A test class derives from it beside QObject and calls makeFavorites()
// where its favourites are to be read anew (init() for every test function, or initTestCase()).
class PageFixture {
protected:
    void makeFavorites()
    {
        m_folder = std::make_unique<FakeDocumentsFolder>(m_documents.path());
        m_favorites = std::make_unique<FavoritesManager>(m_folder.get());
    }

    QTemporaryDir m_documents;
    std::unique_ptr<FakeDocumentsFolder> m_folder;
    std::unique_ptr<FavoritesManager> m_favorites;
    FakeFontSource m_fonts;
};
