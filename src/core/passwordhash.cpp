/*
 * Wraps libsodium's argon2id string hashing. Each entry point that calls libsodium calls
 * initSodium first, which runs sodium_init once per process and, if that failed, throws HotelError
 * on every call.
 */
#include "passwordhash.h"

#include "hotelerror.h"

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace PasswordHash {

namespace {
void initSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw HotelError(u"密码模块初始化失败"_s);
}
} // namespace

QString hash(const QString& password) {
    return hash(password, kPasses, kMemoryBytes);
}

QString hash(const QString& password, unsigned long long passes, unsigned long long memoryBytes) {
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), passes, size_t(memoryBytes),
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw HotelError(u"内存不足，无法保存密码"_s);
    // The encoded result holds algorithm, limits and salt as ASCII text, so Latin-1 keeps it
    // intact and verify needs only this string.
    return QString::fromLatin1(out);
}

bool needsRehash(const QString& stored) {
    if (!isHash(stored))
        return true;
    initSodium();
    const QByteArray h = stored.toLatin1();
    // 1: other limits, -1: not a hash libsodium reads; both are replaced once the password matched.
    return crypto_pwhash_str_needs_rehash(h.constData(), kPasses, size_t(kMemoryBytes)) != 0;
}

bool isHash(const QString& stored) {
    return stored.startsWith(u"$argon2id$"_s);
}

bool verify(const QString& password, const QString& stored) {
    // A value without the argon2id prefix is taken as a plain-text row and compared directly.
    if (!isHash(stored))
        return password == stored;
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    const QByteArray h = stored.toLatin1();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

} // namespace PasswordHash
