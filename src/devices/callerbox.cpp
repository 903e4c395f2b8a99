#include "callerbox.h"

using namespace Qt::StringLiterals;

int CallerIdBox::typeCode(const QString& lines, int port) {
    const int n = lines == u"一路"_s ? 1 : lines == u"二路"_s ? 2 : lines == u"四路"_s ? 3 : 0;
    if (n == 0 || port < 1 || port > 4)
        return 0;
    return (port - 1) * 3 + n;
}

// ---- link

int SerialBoxLink::init() {
    if (!m_line.open(m_path))
        return 0;
    QByteArray reply;
    if (!request("INIT", {"READY"}, &reply))
        return 0;
    lines = reply.mid(6).trimmed().toInt();
    return 1;
}

void SerialBoxLink::send(const QByteArray& line) {
    m_line.writeLine(line);
}

void SerialBoxLink::take(const QByteArray& line) {
    const QList<QByteArray> f = line.simplified().split(' ');
    const int n = f.value(1).toInt();
    if (f.value(0) == "CID" && f.size() >= 3)
        numbers[n] << QString::fromUtf8(f[2]).left(17);
    else if (f.value(0) == "HOOK")
        offHook[n] = f.value(2) == "1";
    else if (f.value(0) == "DTMF" && f.size() >= 3)
        digits[n] << QString::fromUtf8(f[2]);
    else if (f.value(0) == "RECEND")
        recordEnded[n] = true;
}

bool SerialBoxLink::request(const QByteArray& line, const QList<QByteArray>& answers, QByteArray* reply) {
    if (!m_line.writeLine(line))
        return false;
    QByteArray got;
    // Events that arrive before the answer are kept for the next poll.
    while (m_line.readLine(&got, m_timeoutMs)) {
        for (const QByteArray& a : answers) {
            if (got.startsWith(a)) {
                *reply = got;
                return true;
            }
        }
        take(got);
    }
    return false;
}

bool SerialBoxLink::pump() {
    if (!m_line.isOpen())
        return false;
    for (const QByteArray& l : m_line.drain())
        take(l);
    return true;
}

// ---- serial caller-ID box

void SerialCallerIdBox::setType(int code) {
    m_link.send("TYPE " + QByteArray::number(code));
}

int SerialCallerIdBox::getCount() {
    return m_link.pump() ? m_link.lines : -1;
}

int SerialCallerIdBox::receiveCid(int line, QString* number) {
    if (line >= m_link.lines)
        return -1;
    QStringList& q = m_link.numbers[line];
    if (q.isEmpty())
        return 0;
    *number = q.takeFirst();
    return 1;
}

// ---- recording box

void SerialRecordingBox::setType(int code) {
    m_link.send("TYPE " + QByteArray::number(code));
}

int SerialRecordingBox::getCount() {
    return m_link.pump() ? m_link.lines : -1;
}

int SerialRecordingBox::checkOffHook(int line) {
    if (!m_link.pump())
        return -1;
    return m_link.offHook.value(line) ? 1 : 0;
}

int SerialRecordingBox::startFileRecord(int line, const QString& file, int maxBytes) {
    QByteArray reply;
    m_link.recordEnded[line] = false;
    if (!m_link.request("REC " + QByteArray::number(line) + ' ' + file.toUtf8().toHex() + ' ' +
                            QByteArray::number(maxBytes),
                        {"RECOK", "RECERR"}, &reply))
        return -1;
    return reply.startsWith("RECOK") ? 0 : -1;
}

int SerialRecordingBox::stopFileRecord(int line) {
    QByteArray reply;
    m_link.recordEnded[line] = false;
    return m_link.request("STOP " + QByteArray::number(line), {"STOPOK"}, &reply) ? 0 : -1;
}

int SerialRecordingBox::checkFileRecordEnd(int line) {
    if (!m_link.pump())
        return -1;
    return m_link.recordEnded.value(line) ? 0 : 1;
}

int SerialRecordingBox::receiveCid(int line, QString* number) {
    if (!m_link.pump())
        return -1;
    QStringList& q = m_link.numbers[line];
    if (q.isEmpty())
        return 0;
    *number = q.takeFirst();
    return 1;
}

int SerialRecordingBox::receiveDtmf(int line, QString* digits) {
    if (!m_link.pump())
        return -1;
    QStringList& q = m_link.digits[line];
    if (q.isEmpty())
        return 0;
    *digits = q.join(QString());
    q.clear();
    return 1;
}

void SerialRecordingBox::free() {
    m_link.send("FREE");
}
