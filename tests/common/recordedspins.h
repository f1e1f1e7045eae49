#pragma once

// The recorded spins the tests play: the first 10,000 spins of table 1 of
// the casino of Wiesbaden, committed in tests/data (see its README.md). The
// build passes the folder in as QUENDRILO_TEST_DATA.

#include "input/spinreader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

namespace testdata {

inline constexpr std::size_t kRecordedSpinCount = 10000;

// The spins of the fixture, in their order. A fixture that is missing or
// not the one committed stops the test program: a test of recorded spins
// must never go on with other input.
inline std::vector<std::int32_t> recordedSpins()
{
    const QString path = QStringLiteral(QUENDRILO_TEST_DATA "/wiesbaden-table1-first10000.txt");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the recorded spins %s: %s", qPrintable(path),
               qPrintable(file.errorString()));
    quendrilo::files::SpinList read = quendrilo::files::readSpins(file.readAll().toStdString());
    if (read.error || read.spins.size() != kRecordedSpinCount)
        qFatal("%s does not hold the %zu recorded spins", qPrintable(path), kRecordedSpinCount);
    return std::move(read.spins);
}

// Spins `from` to `from + count` of the fixture as a file of spins holds
// them: ten to a line.
inline QByteArray recordedSpinText(std::size_t from, std::size_t count)
{
    static const std::vector<std::int32_t> spins = recordedSpins();
    QByteArray text;
    for (std::size_t i = from; i < from + count; ++i)
        text += QByteArray::number(spins.at(i)) + (i % 10 == 9 ? '\n' : ' ');
    return text;
}

} // namespace testdata
