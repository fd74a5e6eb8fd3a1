#pragma once

#include <QFileDialog>
#include <QStringList>

#include <functional>

// What every Qt file dialog of the interface does alike: it deletes itself once closed, opens without
// blocking the event loop, and hands on the paths chosen (none when it was cancelled).
namespace QtFileDialog {
QFileDialog* create(QWidget* parent, QFileDialog::FileMode mode, const QString& folder);
void open(QFileDialog* dialog, std::function<void(const QStringList& chosen)> done);
// One folder asked for, starting in folder; done gets it, or an empty path when cancelled.
void openFolder(QWidget* parent, const QString& folder, std::function<void(const QString& chosen)> done);
} // namespace QtFileDialog
