#pragma once

#include "models/preview_text_config.h"

#include <QList>
#include <QStringList>

// The sample texts every card draws: one to three, each wording cut to what the cards lay out at once.
class SampleTexts final {
public:
    static constexpr int maxCount = 3;

    const QList<PreviewTextConfig>& texts() const { return m_texts; }
    QStringList wordings() const;

    // The texts of a saved workspace, whatever store gave them; none: the first start's.
    void restore(QList<PreviewTextConfig> texts);
    // The first start's texts.
    void setInitial();
    // The reset button's single text.
    void reset();
    // Each returns whether the texts changed.
    bool change(int index, const PreviewTextConfig::Changes& changes);
    bool add();
    bool remove(int index);

private:
    QList<PreviewTextConfig> m_texts;
};
