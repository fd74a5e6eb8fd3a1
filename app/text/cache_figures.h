#pragma once

#include <QList>
#include <QString>

// What one of the caches holds against its byte budget, as the benchmarks print it beside the memory.
struct CacheFigures {
    QString name;
    qsizetype budgetBytes = 0;
    qsizetype bytes = 0;
    qsizetype entries = 0;
};
