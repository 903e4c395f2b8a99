#include "modemcallerid.h"

#include "serialline.h"

#include <QDeadlineTimer>
#include <cerrno>

#include <optional>

using namespace Qt::StringLiterals;

std::optional<QString> ModemCallerId::parseReportLine(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    const QByteArray tag = line.left(eq).trimmed().toUpper();
    if (tag != "NMBR")
        return std::nullopt;
    const QString value = QString::fromLatin1(line.mid(eq + 1).trimmed());
    if (value.compare(u"P"_s, Qt::CaseInsensitive) == 0 ||
        value.compare(u"PRIVATE"_s, Qt::CaseInsensitive) == 0)
        return kWithheld;
    if (value.isEmpty() || value.compare(u"O"_s, Qt::CaseInsensitive) == 0 ||
        value.compare(u"OUT OF AREA"_s, Qt::CaseInsensitive) == 0)
        return kUnavailable;
    return value.left(17);
}

bool ModemCallerId::command(const QByteArray& at) {
    m_port->write(at + '\r');
    m_port->waitForBytesWritten(m_timeoutMs);
    QDeadlineTimer deadline(m_timeoutMs);
    QByteArray got;
    while (!deadline.hasExpired()) {
        if (!m_port->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        got += m_port->readAll();
        // The modem may echo the command first; the verdict is a line of its own.
        const QList<QByteArray> lines = got.replace('\r', '\n').split('\n');
        for (const QByteArray& l : lines) {
            if (l.trimmed() == "OK")
                return true;
            if (l.trimmed() == "ERROR")
                return false;
        }
    }
    return false;
}

int ModemCallerId::init() {
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(m_path);
    m_port->setBaudRate(QSerialPort::Baud9600);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError e = m_port->error();
        m_problem = serialOpenProblem(m_path, e == QSerialPort::PermissionError       ? EACCES
                                              : e == QSerialPort::DeviceNotFoundError ? ENOENT
                                                                                      : 0);
        return 0;
    }
    if (!command("ATZ"))
        return 0;
    if (!command("AT+VCID=1") && !command("AT#CID=1"))
        return 0;
    return 1;
}

void ModemCallerId::pump() {
    if (!m_port || !m_port->isOpen())
        return;
    m_port->waitForReadyRead(0);
    m_buffer += m_port->readAll();
    m_buffer.replace('\r', '\n');
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (const auto number = parseReportLine(line))
            m_numbers << *number;
    }
}

int ModemCallerId::getCount() {
    if (!m_port || !m_port->isOpen())
        return -1;
    pump();
    return 1;
}

int ModemCallerId::receiveCid(int line, QString* number) {
    if (line != 0)
        return -1;
    if (m_numbers.isEmpty())
        return 0;
    *number = m_numbers.takeFirst();
    return 1;
}
