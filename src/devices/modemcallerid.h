#pragma once

#include "callerbox.h"

#include <QSerialPort>
#include <QString>
#include <memory>
#include <optional>

// A voice/data modem as a one-line caller-ID source: caller ID is switched on with "AT+VCID=1"
// (formatted reports; "AT#CID=1" on modems that know only that form), and each report's NMBR
// line gives the caller's number.
class ModemCallerId : public CallerIdBox {
public:
    // What the program records for a number the caller withheld ("P") or the network did not
    // deliver ("O").
    static inline const QString kWithheld = QStringLiteral("号码未显示");
    static inline const QString kUnavailable = QStringLiteral("号码不可用");

    explicit ModemCallerId(QString path, int timeoutMs = 2000)
        : m_path(std::move(path)), m_timeoutMs(timeoutMs) {}
    int init() override;
    QString problem() const override { return m_problem; }
    void setType(int) override {}
    int getCount() override;
    int receiveCid(int line, QString* number) override;

    // One line of a caller-ID report: the number it carries, or nothing for other lines.
    static std::optional<QString> parseReportLine(const QByteArray& line);

private:
    bool command(const QByteArray& at);
    void pump();

    QString m_path;
    QString m_problem;
    int m_timeoutMs;
    std::unique_ptr<QSerialPort> m_port;
    QByteArray m_buffer;
    QStringList m_numbers;
};
