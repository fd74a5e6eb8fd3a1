#pragma once

#include <QWidget>

// The workspace: the one screen of Glyphora.
class FontPreviewPage final : public QWidget {
    Q_OBJECT
public:
    explicit FontPreviewPage(QWidget* parent = nullptr);
};
