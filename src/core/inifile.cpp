#include "inifile.h"

#include "hotelerror.h"
#include "textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

bool isAscii(const QByteArray& bytes) {
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {
    load();
}

bool IniFile::exists() const {
    return QFileInfo::exists(m_path);
}

IniFile::Enc IniFile::classify(const QByteArray& bytes) {
    if (isAscii(bytes))
        return Enc::Ascii;
    const bool utf8 = TextCodec::isValidUtf8(bytes);
    const bool gbk = TextCodec::isValidGbk(bytes);
    if (utf8 && gbk)
        return Enc::Either;
    if (utf8)
        return Enc::Utf8;
    return gbk ? Enc::Gbk : Enc::Neither;
}

namespace {

// Text a Chinese settings file holds: ASCII, CJK ideographs and their punctuation.
bool isPlausible(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0x2000 && u <= 0x206F) || (u >= 0x3000 && u <= 0x303F) ||
            (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
            continue;
        return false;
    }
    return true;
}

// GBK bytes of the common (GB2312) area: lead and trail both 0xA1-0xFE.
bool isCommonGbk(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80)
            continue;
        if (c < 0xA1 || i + 1 >= bytes.size() || uchar(bytes[i + 1]) < 0xA1)
            return false;
        ++i;
    }
    return true;
}

} // namespace

// Bytes that are both well-formed UTF-8 and GBK (GBK "值" is also UTF-8): the reading that
// gives Chinese text wins, then the file's other lines, then UTF-8 after a byte-order mark.
IniFile::Enc IniFile::resolve(Enc enc, const QByteArray& bytes) const {
    if (enc == Enc::Neither)
        return Enc::Gbk;
    if (enc != Enc::Either)
        return enc;
    if (!m_bom.isEmpty() || isPlausible(QString::fromUtf8(bytes)))
        return Enc::Utf8;
    if (isCommonGbk(bytes))
        return Enc::Gbk;
    return m_gbkParts > m_utf8Parts ? Enc::Gbk : Enc::Utf8;
}

QString IniFile::decode(const QByteArray& bytes, Enc enc) const {
    switch (enc) {
    case Enc::Ascii:
        return QString::fromLatin1(bytes);
    case Enc::Gbk:
        return TextCodec::fromGbk(bytes);
    default:
        return QString::fromUtf8(bytes);
    }
}

// A line is decoded as a whole; only a line that is neither UTF-8 nor GBK (a value retyped in
// the other encoding) has its key and value decoded apart.
// '=', '[', ']' and ';' are never the first byte of a GBK or UTF-8 character.
void IniFile::parse(Line& line) const {
    const QByteArray t = line.raw.trimmed();
    line.section = false;
    line.name.clear();
    line.value.clear();
    if (t.isEmpty() || t.startsWith(';'))
        return;
    const Enc whole = classify(t);
    if (t.startsWith('[') && t.endsWith(']') && t.size() >= 2) {
        line.section = true;
        line.nameEnc = resolve(whole, t);
        line.name = decode(t.mid(1, t.size() - 2), line.nameEnc).trimmed();
        return;
    }
    const qsizetype eq = t.indexOf('=');
    if (eq < 0)
        return;
    const QByteArray key = t.left(eq), value = t.mid(eq + 1);
    if (whole == Enc::Neither) {
        line.nameEnc = resolve(classify(key), key);
        line.valueEnc = resolve(classify(value), value);
    } else {
        const Enc e = resolve(whole, t);
        line.nameEnc = isAscii(key) ? Enc::Ascii : e;
        line.valueEnc = isAscii(value) ? Enc::Ascii : e;
    }
    line.name = decode(key, line.nameEnc).trimmed();
    line.value = decode(value, line.valueEnc).trimmed();
}

void IniFile::load() {
    m_lines.clear();
    m_bom.clear();
    m_gbkParts = m_utf8Parts = 0;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = bytes.left(3);
        bytes.remove(0, 3);
    }
    // GBK trail bytes are 0x40-0xFE, so a '\n' byte always ends a line in either encoding.
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        Line line;
        if (nl < 0) {
            line.raw = bytes.mid(pos);
            pos = bytes.size();
        } else {
            line.raw = bytes.mid(pos, nl - pos);
            line.end = "\n";
            pos = nl + 1;
        }
        if (line.raw.endsWith('\r')) {
            line.raw.chop(1);
            line.end.prepend('\r');
        }
        const QByteArray t = line.raw.trimmed();
        const qsizetype eq = t.startsWith('[') || t.startsWith(';') ? -1 : t.indexOf('=');
        for (const QByteArray& part :
             eq < 0 ? QList<QByteArray>{t} : QList<QByteArray>{t.left(eq), t.mid(eq + 1)}) {
            const Enc e = classify(part);
            m_gbkParts += e == Enc::Gbk;
            m_utf8Parts += e == Enc::Utf8;
        }
        m_lines.append(line);
    }
    for (Line& line : m_lines)
        parse(line);
}

bool IniFile::isGbk() const {
    if (!m_bom.isEmpty())
        return false;
    int gbk = 0, utf8 = 0;
    for (const Line& l : m_lines) {
        for (Enc e : {l.nameEnc, l.valueEnc}) {
            gbk += e == Enc::Gbk;
            utf8 += e == Enc::Utf8;
        }
    }
    return gbk > utf8;
}

int IniFile::findKey(const QString& section, const QString& key) const {
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (l.section)
            inSection = l.name.compare(section, Qt::CaseInsensitive) == 0;
        else if (inSection && !l.name.isEmpty() && l.name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::read(const QString& section, const QString& key, const QString& fallback) const {
    const int i = findKey(section, key);
    return i < 0 ? fallback : m_lines[i].value;
}

QString IniFile::setting(const QString& section, const QString& key, const QString& defaultValue) const {
    const QString v = read(section, key, Default);
    return v == Default ? defaultValue : v;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    return findKey(section, key) >= 0;
}

QByteArray IniFile::encode(const QString& text, bool gbk) const {
    if (!gbk)
        return text.toUtf8();
    bool ok = false;
    const QByteArray bytes = TextCodec::toGbkStrict(text, &ok);
    if (!ok)
        throw HotelError(u"设置文件 %1 是 GBK 编码，存不下“%2”中的字符，请改用其他文字"_s.arg(m_path, text));
    return bytes;
}

void IniFile::write(const QString& section, const QString& key, const QString& value) {
    // Start from what is on disk now, so that a line another program wrote meanwhile is kept.
    load();
    const bool fileGbk = isGbk();
    const int at = findKey(section, key);
    if (at >= 0) {
        Line& line = m_lines[at];
        // The same value again: the file stays byte for byte as it is (a value in neither encoding
        // would otherwise be written back re-encoded).
        if (line.value == value)
            return;
        // The value keeps the encoding it was found in; an ASCII one follows its key, then the file.
        bool gbk = fileGbk;
        if (line.valueEnc != Enc::Ascii)
            gbk = line.valueEnc == Enc::Gbk;
        else if (line.nameEnc != Enc::Ascii)
            gbk = line.nameEnc == Enc::Gbk;
        const qsizetype eq = line.raw.indexOf('=');
        line.raw = line.raw.left(eq + 1) + encode(value, gbk);
        line.value = value.trimmed();
        line.valueEnc = isAscii(line.raw.mid(eq + 1)) ? Enc::Ascii : gbk ? Enc::Gbk : Enc::Utf8;
        save();
        return;
    }

    QByteArray end = "\r\n";
    if (!m_lines.isEmpty() && m_lines.first().end == "\n")
        end = "\n";
    auto makeLine = [&](const QString& text) {
        Line l;
        l.raw = encode(text, fileGbk);
        l.end = end;
        return l;
    };
    const Line entry = makeLine(key + u'=' + value);

    // The key goes after the last entry of the section's first occurrence.
    int insertAt = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (insertAt < 0) {
            if (l.section && l.name.compare(section, Qt::CaseInsensitive) == 0)
                insertAt = i + 1;
            continue;
        }
        if (l.section)
            break;
        if (!l.name.isEmpty())
            insertAt = i + 1;
    }
    if (insertAt >= 0) {
        if (m_lines[insertAt - 1].end.isEmpty())
            m_lines[insertAt - 1].end = end;
        m_lines.insert(insertAt, entry);
    } else {
        if (!m_lines.isEmpty() && m_lines.last().end.isEmpty())
            m_lines.last().end = end;
        m_lines.append(makeLine(u'[' + section + u']'));
        m_lines.append(entry);
    }
    save();
    load();
}

void IniFile::save() const {
    QByteArray bytes = m_bom;
    for (const Line& l : m_lines)
        bytes += l.raw + l.end;
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw HotelError(u"无法写入设置文件 %1：%2"_s.arg(m_path, f.errorString()));
}
