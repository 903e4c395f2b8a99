/*
 * Checks whether bytes are well-formed UTF-8 or GBK, and converts between GBK bytes and Qt strings
 * by way of UTF-8 with ICU's ucnv_convert. The conversion helper sizes its output with a first
 * call and fills it with a second. toGbkStrict builds on toGbk and fromGbk to detect characters
 * that GBK cannot hold.
 */
#include "textcodec.h"

#include "hotelerror.h"

#include <QStringDecoder>
#include <unicode/ucnv.h>

using namespace Qt::StringLiterals;

namespace TextCodec {

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoded text is discarded; only the decoder's error flag decides the result.
    const QString decoded = decoder(bytes);
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

bool isValidGbk(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80)
            continue;
        // A lead byte at the very end fails: for the single byte 0xB0, i + 1 equals n.
        if (c == 0x80 || c == 0xFF || i + 1 >= n)
            return false;
        const uchar t = uchar(bytes[++i]);
        if (t < 0x40 || t == 0x7F || t == 0xFF)
            return false;
    }
    return true;
}

namespace {

QByteArray convert(const char* to, const char* from, const char* src, int32_t len) {
    UErrorCode status = U_ZERO_ERROR;
    // With a null buffer and zero capacity ICU only reports the length and sets
    // U_BUFFER_OVERFLOW_ERROR, which is the expected outcome here.
    const int32_t needed = ucnv_convert(to, from, nullptr, 0, src, len, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        throw HotelError(u"文字编码转换失败"_s);
    QByteArray out(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_convert(to, from, out.data(), needed, src, len, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        throw HotelError(u"文字编码转换失败"_s);
    return out;
}

} // namespace

QString fromGbk(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    return QString::fromUtf8(convert("UTF-8", "GBK", bytes.constData(), int32_t(bytes.size())));
}

QByteArray toGbk(const QString& text) {
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    return convert("GBK", "UTF-8", utf8.constData(), int32_t(utf8.size()));
}

QByteArray toGbkStrict(const QString& text, bool* ok) {
    const QByteArray bytes = toGbk(text);
    // A character without a code comes back as a substitute: compare the round trip.
    *ok = fromGbk(bytes) == text;
    return bytes;
}

} // namespace TextCodec
