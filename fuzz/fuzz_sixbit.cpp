// The six-bit text code of the server password: any bytes come back from their code unchanged,
// and decoding any text never crashes.
#include "core/sixbit.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString coded = SixBit::encode(bytes);
    for (QChar c : coded)
        if (c.unicode() < 60 || c.unicode() >= 60 + 64)
            abort();
    if (SixBit::decode(coded) != bytes)
        abort();
    (void)SixBit::decode(QString::fromUtf8(bytes));
    (void)SixBit::decodeText(QString::fromLatin1(bytes));
    return 0;
}
