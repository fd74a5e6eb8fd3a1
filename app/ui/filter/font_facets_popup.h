#pragma once

#include "index/font_facets.h"

#include <QFrame>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QToolButton;

// The "Filters" pop-up of the filter bar: check boxes and ranges for what the font index knows of each
// family, the two options of finding by it, and saving the facets as a smart filter. Shows the values it is
// given and reports each change; owns nothing but the language search typed.
class FontFacetsPopup final : public QFrame {
    Q_OBJECT
public:
    struct Values {
        FontFacets facets;
        // What the language list offers: the tags some listed family writes.
        QStringList languages;
        bool categoriesFromFont = false;
        bool groupsFamilies = false;

        bool operator==(const Values&) const = default;
    };

    explicit FontFacetsPopup(QWidget* parent = nullptr);

    const Values& values() const { return m_values; }
    void setValues(const Values& values);

signals:
    void facetsChanged(const FontFacets& facets);
    void categoriesFromFontToggled(bool on);
    void groupFamiliesToggled(bool on);
    void smartFilterSaved(const QString& name);

private:
    void applyValues();
    void fillLanguages();
    // The facets as the controls show them now.
    FontFacets shownFacets() const;
    void report();

    Values m_values;
    bool m_applying = false;
    QCheckBox* m_categoriesFromFont = nullptr;
    QCheckBox* m_groupFamilies = nullptr;
    QSpinBox* m_minWeight = nullptr;
    QSpinBox* m_maxWeight = nullptr;
    QComboBox* m_width = nullptr;
    QHash<QString, QCheckBox*> m_flags;
    QHash<QString, QCheckBox*> m_features;
    QLineEdit* m_languageSearch = nullptr;
    QListWidget* m_languageList = nullptr;
    QLineEdit* m_maker = nullptr;
    QLineEdit* m_smartFilterName = nullptr;
    QToolButton* m_saveSmartFilter = nullptr;
};
