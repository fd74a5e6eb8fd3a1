#pragma once

#include "models/export_options.h"

#include <QDialog>

class QComboBox;

// Asks how the ticked cards are exported: one picture per family (PNG or JPEG, at the background image's
// size or the card's width) or one contact sheet (PDF or PNG). Reports the choice; the workspace asks
// where to save and exports.
class ExportSelectedDialog final : public QDialog {
    Q_OBJECT
public:
    ExportSelectedDialog(int familyCount, const ExportOptions& options, QWidget* parent = nullptr);

    ExportOptions options() const;
    void setOptions(const ExportOptions& options);

signals:
    void exportRequested(const ExportOptions& options);

private:
    void updateEnabled();

    QComboBox* m_layout;
    QComboBox* m_format;
    QComboBox* m_size;
};
