/*
 * Opens a cash drawer by writing a fixed byte sequence to a port device. devicePath turns the
 * names LPT1–9 and COM1–9 (in any case) into a device path and treats anything else as a path
 * already. open throws a HotelError, carrying kError and the file's error text, when the open, the
 * write or the flush fails.
 */
#include "cashdrawer.h"

#include "core/hotelerror.h"
#include "core/inifile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString CashDrawer::devicePath(const QString& port) const {
    // Only one digit from 1 to 9 is accepted, so names such as COM10 or LPT0 pass through
    // unchanged as paths.
    static const QRegularExpression named(u"^(LPT|COM)([1-9])$"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(port.trimmed());
    if (!m.hasMatch())
        return port;
    const QString name = port.trimmed().toUpper();
    // The numbers start at zero: COM1 becomes /dev/ttyS0 and LPT2 becomes /dev/lp1.
    const int n = m.captured(2).toInt() - 1;
    const QString fallback =
        (m.captured(1).toUpper() == u"LPT"_s ? u"/dev/lp"_s : u"/dev/ttyS"_s) + QString::number(n);
    if (m_home.isEmpty())
        return fallback;
    // The 类型 key in the upper-cased port's section of sz.ini can replace the built-in path.
    return IniFile(QDir(m_home).filePath(u"sz.ini"_s)).setting(name, u"类型"_s, fallback);
}

bool CashDrawer::open(const QString& port) const {
    QFile f(devicePath(port));
    static const char pulse[] = {27, 112, 0, 60, char(255)};
    // A short write counts as a failure, just like a failed open or flush.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        f.write(pulse, sizeof pulse) != qint64(sizeof pulse) || !f.flush()) {
        const QString why = f.errorString();
        throw HotelError(kError + u'\r' + why);
    }
    f.close();
    // The function never returns false; every failure throws instead.
    return true;
}
