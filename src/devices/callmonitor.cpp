#include "callmonitor.h"

#include "db/dbsession.h"
#include "db/sqlquery.h"

#include <QDir>

using namespace Qt::StringLiterals;

qint64 CallLog::record(const CallRow& row) const {
    QString sql =
        u"insert into 来电历史记录表 (电话号码,来电时间,客户名称,客户编号,联系地址,处理结果,录音文件) "
        "values (:电话号码,:来电时间,:客户名称,:客户编号,:联系地址,:处理结果,:录音文件)"_s;
    if (m_db.isPostgres())
        sql += u" returning id"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"电话号码"_s, row.phone)
        .bind(u"来电时间"_s, row.time)
        .bind(u"客户名称"_s, row.customer)
        .bind(u"客户编号"_s, row.customerId)
        .bind(u"联系地址"_s, row.address)
        .bind(u"处理结果"_s, row.result)
        .bind(u"录音文件"_s, row.recording)
        .exec();
    if (m_db.isPostgres())
        return q.next() ? q.value(0).toLongLong() : 0;
    return q.lastInsertId().toLongLong();
}

void CallLog::setRecording(qint64 id, const QString& file) const {
    SqlQuery(m_db, u"update 来电历史记录表 set 录音文件=:录音文件 where id=:id"_s)
        .bind(u"录音文件"_s, file)
        .bind(u"id"_s, id)
        .exec();
}

// ---- serial box

bool CallMonitor::startSerial(CallerIdBox* box, const QString& lines, int port, QString* message) {
    m_serial = nullptr;
    if (!box || box->init() == 0) {
        *message = u"发生错误，检查2路串口号码来电盒是否安装!"_s;
        if (box && !box->problem().isEmpty())
            *message += u'\n' + box->problem();
        return false;
    }
    box->setType(CallerIdBox::typeCode(lines, port));
    box->getCount();
    m_serial = box;
    return true;
}

void CallMonitor::pollSerial() {
    if (!m_serial)
        return;
    const int count = m_serial->getCount();
    bool changed = false;
    for (int line = 0; line < count; ++line) {
        QString number;
        const int r = m_serial->receiveCid(line, &number);
        if (r == -1)
            break;
        if (r == 0)
            continue;
        const QString name = u"a"_s + number.toLower();
        if (m_windows.isOpen(name)) {
            m_windows.raise(name);
            continue;
        }
        CallRow row = m_windows.open(name, number);
        row.phone = number;
        m_callRows[name] = CallLog(m_db).record(row);
        changed = true;
    }
    if (changed)
        m_windows.callsChanged();
}

// ---- recording box

bool CallMonitor::startRecording(RecordingBox* box, QString* message) {
    m_usb = box;
    m_recording.clear();
    const bool ok = box->init() != 0;
    if (!ok)
        *message = u"发生错误，检查USB电话录音盒是否安装!"_s;
    if (!ok && !box->problem().isEmpty())
        *message += u'\n' + box->problem();
    box->setType(2);
    const int lines = box->getCount();
    for (int n = 0; n < lines; ++n)
        m_recording[n] = false;
    return ok;
}

QString CallMonitor::recordingFile() {
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    const qint64 tick = m_ticks ? m_ticks() : since.msecsSinceReference();
    QDir().mkpath(m_recordingDir);
    QString file = QDir(m_recordingDir).filePath(QString::number(tick) + u".wav"_s);
    // Two lines lifted within the same millisecond must not share a file.
    for (qint64 t = tick + 1; QFile::exists(file); ++t)
        file = QDir(m_recordingDir).filePath(QString::number(t) + u".wav"_s);
    return file;
}

void CallMonitor::pollRecording() {
    if (!m_usb)
        return;
    const int count = m_usb->getCount();
    const auto lineText = [](int n) { return u"线"_s + QString::number(n) + u":"_s; };
    const QString boxError = u"检查USB电话录音盒是否安装!"_s;
    if (count < 0) {
        m_windows.status(boxError);
        return;
    }
    for (int n = 0; n < count; ++n) {
        const QString name = u"a"_s + QString::number(n);
        if (!m_recording.value(n)) {
            const int hook = m_usb->checkOffHook(n);
            if (hook == -1) {
                m_windows.status(boxError);
                return;
            }
            if (hook == 1) {
                m_windows.status(lineText(n) + u"电话摘机!"_s);
                const QString file = recordingFile();
                if (m_usb->startFileRecord(n, file, RecordingBox::kMaxRecordBytes) == -1) {
                    m_windows.status(u"文件录音出错!"_s);
                    return;
                }
                m_lineFile[n] = file;
                m_lastRecording = file;
                if (m_windows.isOpen(name)) {
                    m_windows.setRecording(name, file);
                    if (m_callRows.contains(name))
                        CallLog(m_db).setRecording(m_callRows.value(name), file);
                }
                m_windows.status(lineText(n) + u"正在录音..."_s);
                m_recording[n] = true;
            }
            QString number;
            const int cid = m_usb->receiveCid(n, &number);
            if (cid == -1) {
                m_windows.status(boxError);
                return;
            }
            if (cid != 0 && !m_windows.isOpen(name)) {
                CallRow row = m_windows.open(name, number);
                row.phone = number;
                // A call answered before its number arrived is already being recorded.
                if (m_recording.value(n))
                    row.recording = m_lineFile.value(n);
                m_callRows[name] = CallLog(m_db).record(row);
                m_windows.callsChanged();
            }
        }
        if (m_recording.value(n)) {
            QString digits;
            const int d = m_usb->receiveDtmf(n, &digits);
            if (d == -1) {
                m_windows.status(boxError);
                return;
            }
            if (d != 0)
                m_windows.status(lineText(n) + digits);
            const int end = m_usb->checkFileRecordEnd(n);
            if (end == -1) {
                m_windows.status(boxError);
                return;
            }
            if (end == 0)
                m_usb->stopFileRecord(n);
            const int hook = m_usb->checkOffHook(n);
            if (hook == -1) {
                m_windows.status(boxError);
                return;
            }
            if (hook == 0) {
                if (m_usb->stopFileRecord(n) == -1) {
                    m_windows.status(boxError);
                    return;
                }
                m_windows.status(lineText(n) + u" 电话挂机,停止录音!"_s);
                m_recording[n] = false;
            }
        }
    }
}
