#pragma once

#include "core/documents_folder.h"

// A documents folder the test chooses, or a lookup that fails when the path is empty.
class FakeDocumentsFolder final : public DocumentsFolder {
public:
    explicit FakeDocumentsFolder(QString path) : m_path(std::move(path)) {}
    QString path(QString* error) const override
    {
        if (m_path.isEmpty() && error)
            *error = QStringLiteral("no documents folder");
        return m_path;
    }

private:
    QString m_path;
};
