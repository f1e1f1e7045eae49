#pragma once

// Reading the summary a backtest or a simulation prints.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>

namespace summarytest {

// The row of `name` ("total", or a pair's key) in the summary's table of
// units staked: its units staked, result and result per unit staked.
inline QStringList stakedLine(const std::string& summary, const QString& name)
{
    const QStringList lines = QString::fromStdString(summary).split(u'\n');
    const qsizetype table = lines.indexOf(QRegularExpression(QStringLiteral("^Units staked .*")));
    for (qsizetype i = table + 2; table >= 0 && i < lines.size(); ++i)
        if (lines[i].startsWith(name + u' '))
            return lines[i].simplified().split(u' ').mid(1, 3);
    return {};
}

} // namespace summarytest
