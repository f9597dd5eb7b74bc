#include "data_access/signing.h"

#include "platform/system/code_page.h"

namespace {

// The eight signing weights, in their fixed order; the remote service uses the same ones.
constexpr std::array<qint16, 8> kSignFactors = {317, 529, 743, 211, 887, 163, 659, 401};

// The accumulator was a currency value: 64 bits with four decimal places.
constexpr qint64 kSumLimit = 922337203685477LL;

} // namespace

SignKey MakeSignKey(const QString &keyLine) {
    SignKey key;
    const QString padded = keyLine + QString(20, QLatin1Char(' '));
    for (int j = 1; j <= 20; ++j)
        key.codes[j] = codepage::CharCode(padded.at(j - 1));
    key.factors = kSignFactors;
    return key;
}

std::optional<QString> Signature(const QString &text, const SignKey &key) {
    qint64 sum = 0;
    for (int i = 1; i <= text.size(); ++i) {
        qint64 c = codepage::CharCode(text.at(i - 1));
        if (c < 0)
            c += 32768; // the two-byte code with its top bit cleared
        const qint64 k = key.codes[(i % 20) + 1];
        const qint64 w = key.factors[i % 8];
        sum += w * k * c; // at most about 1.1e12 a step: no overflow before the range check
        if (sum > kSumLimit || sum < -kSumLimit)
            return std::nullopt;
    }
    const QString digits = QStringLiteral("0000000000") + QString::number(sum);
    return digits.right(10);
}
