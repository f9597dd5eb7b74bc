#pragma once

#include <QString>

#include <array>
#include <optional>

// The keyed ten-digit signature in front of every SQL text sent to the remote business object.
// One implementation serves the program and the remote data service.
struct SignKey {
    std::array<qint16, 21> codes{}; // 1 to 20: the key characters' codes; 0 unused
    std::array<qint16, 8> factors{};
};

// The key line's first 20 characters (padded with spaces) and the built-in weights.
SignKey MakeSignKey(const QString &keyLine);

// The ten signature characters of text; nothing when the weighted sum leaves the exact range
// of the accumulator (±922,337,203,685,477), so such a text cannot be signed.
std::optional<QString> Signature(const QString &text, const SignKey &key);
