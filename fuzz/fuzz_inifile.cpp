// Settings files: any bytes load without a crash; writing back a value the file already holds
// leaves the file byte for byte as it was, and a new value reads back as written.
#include "core/inifile.h"

#include "core/hotelerror.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const QString& folder() {
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = folder() + u"/sz.ini"_s;
    put(path, bytes);
    // Sections and keys in the file itself, as they would be read.
    QList<QPair<QString, QString>> entries;
    QString section;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']'))
            section = line.mid(1, line.size() - 2).trimmed();
        else if (!section.isEmpty() && line.contains(u'='))
            entries.append({section, line.left(line.indexOf(u'=')).trimmed()});
    }
    // The byte-exact round trip is asked of text files as editors write them: no NUL, no lone CR.
    const bool text = !bytes.contains('\0') && !QByteArray(bytes).replace("\r\n", "\n").contains('\r');
    for (const auto& [s, k] : text ? entries : decltype(entries){}) {
        IniFile ini(path);
        if (!ini.contains(s, k))
            continue;
        const QString value = ini.read(s, k);
        try {
            ini.write(s, k, value);
        } catch (const HotelError&) {
            continue;
        }
        if (contents(path) != bytes)
            abort(); // nothing changed, yet the file did
    }
    if (!text)
        return 0;
    IniFile ini(path);
    try {
        ini.write(u"界面字号"_s, u"类型"_s, u"12"_s);
    } catch (const HotelError&) {
        return 0;
    }
    if (IniFile(path).read(u"界面字号"_s, u"类型"_s) != u"12"_s)
        abort();
    return 0;
}
