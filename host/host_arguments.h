#pragma once

#include <QStringList>

#include <string>
#include <vector>

// The process's arguments as the application receives them: UTF-8, without the program path.
class HostArguments final {
public:
    // arguments: as QCoreApplication::arguments() gives them, the program path first.
    static std::vector<std::string> utf8(const QStringList& arguments);
};
