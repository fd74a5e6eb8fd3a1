#pragma once

#include <QString>

// Finds the user's documents folder, where favorites.json lives.
class DocumentsFolder {
public:
    virtual ~DocumentsFolder() = default;
    // The folder's path, or an empty string with *error set when it cannot be determined.
    virtual QString path(QString* error) const = 0;
};

// QStandardPaths' documents location (~/Documents on Linux, the known folder on Windows).
class StandardDocumentsFolder final : public DocumentsFolder {
public:
    QString path(QString* error) const override;
};
