#pragma once

#include <QtGlobal>

// A small pseudo-random generator of our own (SplitMix64), so the same seed gives the same sample
// rows on every machine and with every standard library.
class SampleRandom {
public:
    explicit SampleRandom(quint64 seed) : state_(seed) {}

    quint64 next() {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number in [0, bound); bound must be above 0.
    int below(int bound) { return int(next() % quint64(bound)); }

    // A whole number in [low, high].
    int between(int low, int high) { return low + below(high - low + 1); }

    // True with the given chance in percent.
    bool percent(int chance) { return below(100) < chance; }

    // An index into a list of size entries that favours the first ones, as common surnames are.
    int skewed(int size) { return below(below(size) + 1); }

private:
    quint64 state_;
};
