#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quendrilo {

// The indexed value store: a counter, four scalars and three series
// indexed 1 to 9999. Every counter and per-spin series of the engine and
// of the notebook is one of these.
//
// An index outside 1..9999 never touches memory: a write is dropped and a
// read gives the neutral value (0, "" or false). A series is allocated in
// full on its first write, so the many stores whose series are never
// written (most of them only count) cost nothing; a never-written slot
// reads as the neutral value either way.
class DIVERS {
public:
    static constexpr std::int32_t CAPACITY = 9999;

    static constexpr bool inRange(std::int32_t IX) { return IX >= 1 && IX <= CAPACITY; }

    // The counter.
    void SETCN() { ++CN; }
    void SETCNCL() { CN = 0; }
    std::int32_t GETCN() const { return CN; }

    // Scalars.
    void SETVLINT(std::int32_t VL) { VLINT = VL; }
    std::int32_t GETVLINT() const { return VLINT; }
    void SETVLSTR(const std::string& VL) { VLSTR = VL; }
    const std::string& GETVLSTR() const { return VLSTR; }
    void SETVLBOOL(bool VL) { VLBOOL = VL; }
    bool GETVLBOOL() const { return VLBOOL; }
    void SETVLDOUBLE(double VL) { VLDOUBLE = VL; }
    double GETVLDOUBLE() const { return VLDOUBLE; }

    // Series: value first, index second.
    void SETVLAINT(std::int32_t VL, std::int32_t IX);
    std::int32_t GETVLAINT(std::int32_t IX) const;
    void SETVLASTR(const std::string& VL, std::int32_t IX);
    const std::string& GETVLASTR(std::int32_t IX) const;
    void SETVLABOOL(bool VL, std::int32_t IX);
    bool GETVLABOOL(std::int32_t IX) const;

    // The counter is a plain field: the capacity check sets it directly.
    std::int32_t CN = 0;
    std::int32_t VLINT = 0;
    std::string VLSTR;
    bool VLBOOL = false;
    double VLDOUBLE = 0.0;

private:
    template <typename T> using Series = std::unique_ptr<T[]>;

    Series<std::int32_t> VLAINT;
    Series<std::string> VLASTR;
    Series<bool> VLABOOL;
};

} // namespace quendrilo
