#pragma once

#include <QString>

#include <cstdint>

namespace quendrilo::ui {

// A whole number as the window shows an amount: a negative one with a
// minus sign, not a hyphen.
inline QString signedNumber(std::int64_t n)
{
    return n < 0 ? QStringLiteral("\u2212") + QString::number(n).mid(1) : QString::number(n);
}

} // namespace quendrilo::ui
