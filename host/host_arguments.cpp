/*
 * Copying starts at index 1, so an empty list simply gives an empty result.
 */
#include "host_arguments.h"

std::vector<std::string> HostArguments::utf8(const QStringList& arguments)
{
    std::vector<std::string> result;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        result.push_back(arguments.at(i).toUtf8().toStdString());
    return result;
}
