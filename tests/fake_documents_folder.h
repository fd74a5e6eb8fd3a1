#pragma once

#include "core/documents_folder.h"

// A documents folder the test chooses, or a lookup that fails when the path is empty. Set the path only
// while no save runs.
class FakeDocumentsFolder final : public DocumentsFolder {
public:
    explicit FakeDocumentsFolder(QString path) : m_path(std::move(path)) {}
    QString path(QString* error) const override
    {
        if (m_path.isEmpty() && error)
            *error = QStringLiteral("no documents folder");
        return m_path;
    }
    void setPath(QString path) { m_path = std::move(path); }

private:
    QString m_path;
};
