#pragma once

#include <QString>

// Shows a file in the platform's file manager, selected where the platform allows it.
class FileRevealer final {
public:
    // False when nothing could be opened. Paths go to the file manager as arguments, never through a shell.
    static bool reveal(const QString& filePath);
};
