#pragma once

#include <QString>

// Operator passwords are stored as argon2id hashes. A row that still holds the plain
// text of an older database is compared as plain text and rewritten after a good login.
namespace PasswordHash {

// The setting of every new hash: argon2id with 64 MiB, 2 passes, 1 lane. A password is hashed once
// per sign-in (a shift's login, `hotelctl login`), never per command, so the stronger memory
// setting costs about a fifth of a second once per shift.
inline constexpr unsigned long long kPasses = 2;
inline constexpr unsigned long long kMemoryBytes = 64ULL * 1024 * 1024;

QString hash(const QString& password);
// A hash at another setting (older rows, tests of the rehash).
QString hash(const QString& password, unsigned long long passes, unsigned long long memoryBytes);
bool isHash(const QString& stored);
// Exact comparison: against the hash, or against a plain-text row.
bool verify(const QString& password, const QString& stored);
// Whether a stored value should be hashed again at the current setting after a good login:
// plain text, or a hash made with other limits.
bool needsRehash(const QString& stored);

} // namespace PasswordHash
