#pragma once

#include <QByteArray>
#include <QString>

// GBK and UTF-8 texts: settings files written by older workstations are GBK.
namespace TextCodec {

bool isValidUtf8(const QByteArray& bytes);
// Whether the bytes are well-formed GBK: ASCII, or a lead byte 0x81-0xFE with a trail 0x40-0xFE (not 0x7F).
bool isValidGbk(const QByteArray& bytes);
QString fromGbk(const QByteArray& bytes);
QByteArray toGbk(const QString& text);
// GBK bytes of `text`; *ok is false when a character has no GBK code (toGbk would write "?").
QByteArray toGbkStrict(const QString& text, bool* ok);

} // namespace TextCodec
