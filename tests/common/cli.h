#pragma once

// Runs the command line in the test's own process, standard input from a
// string or a read function, and keeps what it wrote; and the files the
// tests read and write around it.

#include "cli/commandline.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <sstream>
#include <string>
#include <vector>

namespace clitest {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline Outcome runCli(const std::vector<std::string>& args,
                      const quendrilo::files::ReadFunction& standardInput)
{
    std::ostringstream out, err;
    Outcome o;
    o.status = quendrilo::cli::commandLineMain(quendrilo::cli::parseCommandLine(args),
                                               standardInput, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

inline Outcome runCli(const std::vector<std::string>& args, const std::string& input = {})
{
    std::istringstream in(input);
    return runCli(args, quendrilo::files::streamReader(in));
}

inline std::vector<std::string> toStd(const QStringList& list)
{
    std::vector<std::string> v;
    for (const QString& s : list)
        v.push_back(s.toStdString());
    return v;
}

inline Outcome runArgs(const QStringList& args, const std::string& input = {})
{
    return runCli(toStd(args), input);
}

// The fields of one CSV record (no line end in it): a field in double
// quotes may hold commas, and a quote doubled.
inline QStringList csvFields(const QString& line)
{
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
            fields.back() += line[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields << QString();
        else
            fields.back() += c;
    }
    return fields;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace clitest
