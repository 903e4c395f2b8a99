#include "doorlockencoder.h"

#include "core/hotelerror.h"
#include "core/inifile.h"
#include "serialline.h"

#include <QDir>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace {

// Failure codes of the encoder's own table, used when the device itself misbehaves.
constexpr int kPortMissing = 1;
constexpr int kPortNotOpen = 4;

QString resultText(int code, bool write) {
    QString text;
    switch (code) {
    case 0:
        text = write ? u" --> 写客人卡成功！"_s : u" --> 读客人卡成功！"_s;
        break;
    case 1:
        text = u" --> 串口被占用或没发现！"_s;
        break;
    case 2:
        text = u" --> 设置串口绶冲区大小错误！"_s;
        break;
    case 3:
        text = u" --> 设置串口事件掩码！"_s;
        break;
    case 4:
        text = u" --> 该串口没有打开！"_s;
        break;
    case 5:
        text = u" --> 该串口已打开！"_s;
        break;
    case 10:
        text = u" --> 卡地址错误！"_s;
        break;
    case 11:
        text = u" --> 卡密码错误！"_s;
        break;
    default:
        text = write ? u" -->写客人卡失败！"_s : u" --> 读客人卡失败！"_s;
    }
    return QString::number(code) + text;
}

// A C string buffer of at most `size` characters, as the library's fixed buffers take it.
QByteArray cut(const QByteArray& text, int size) {
    return text.left(size);
}

QByteArray paramsText(const DoorLockEncoder::Params& p) {
    return QByteArray::number(p.readerType) + ' ' + QByteArray(1, char(p.cardType)) + ' ' +
           QByteArray::number(p.port) + ' ' + QByteArray::number(p.sector) + ' ' +
           QByteArray::number(p.block);
}

// Texts travel hex-encoded so that a space or a byte of any value in an identity cannot
// shift the fields of a line.
QByteArray hex(const QByteArray& text) {
    return text.isEmpty() ? QByteArray("-") : text.toHex();
}

} // namespace

QString DoorLockEncoder::writeResultText(int code) {
    return resultText(code, true);
}

QString DoorLockEncoder::readResultText(int code) {
    return resultText(code, false);
}

QString DoorLockEncoder::writeResult(int code) const {
    return code == 0 || m_problem.isEmpty() ? writeResultText(code)
                                            : writeResultText(code) + u'\n' + m_problem;
}

QString DoorLockEncoder::readResult(int code) const {
    return code == 0 || m_problem.isEmpty() ? readResultText(code) : readResultText(code) + u'\n' + m_problem;
}

std::unique_ptr<DoorLockEncoder> DoorLockEncoder::forHotel(const QString& home, int port) {
    const QString library =
        IniFile(QDir(home).filePath(u"sz.ini"_s)).setting(u"门锁动态库"_s, u"路径"_s, QString());
    if (!library.isEmpty())
        return std::make_unique<LibraryDoorLockEncoder>(library);
    return std::make_unique<SerialDoorLockEncoder>(serialDevicePath(home, port));
}

// ---- serial encoder

int SerialDoorLockEncoder::exchange(const QByteArray& request, QList<QByteArray>* reply) {
    SerialLine line;
    m_problem.clear();
    if (!line.open(m_path)) {
        m_problem = line.openProblem();
        return kPortMissing;
    }
    if (!line.writeLine(request))
        return kPortNotOpen;
    QByteArray answer;
    // Anything before the answer line (noise after a reset) is skipped.
    while (line.readLine(&answer, m_timeoutMs)) {
        const QList<QByteArray> parts = answer.split(' ');
        if (parts.value(0) != "R" || parts.size() < 2)
            continue;
        bool ok = false;
        const int code = parts[1].toInt(&ok);
        if (!ok)
            return -1;
        *reply = parts.mid(2);
        return code;
    }
    return kPortNotOpen;
}

int SerialDoorLockEncoder::writeGuestCard(const Params& p, const QByteArray& hotelId,
                                          const QByteArray& password, const GuestCard& card) {
    const QByteArray request =
        "W " + paramsText(p) + ' ' + hex(cut(hotelId, 8)) + ' ' + hex(cut(password, 8)) + ' ' +
        QByteArray::number(card.lockNumber) + ' ' + QByteArray::number(quint8(card.firstSubRoom)) + ' ' +
        QByteArray::number(quint8(card.lastSubRoom)) + ' ' + QByteArray::number(card.cardNumber) + ' ' +
        QByteArray::number(card.subCardNumber) + ' ' + hex(cut(card.validity, 10));
    QList<QByteArray> reply;
    return exchange(request, &reply);
}

int SerialDoorLockEncoder::readGuestCard(const Params& p, const QByteArray& password, GuestCard* card) {
    *card = GuestCard{};
    QList<QByteArray> reply;
    const int code = exchange("G " + paramsText(p) + ' ' + hex(cut(password, 8)), &reply);
    if (reply.size() >= 6) {
        card->lockNumber = reply[0].toInt();
        card->firstSubRoom = reply[1].toInt();
        card->lastSubRoom = reply[2].toInt();
        card->cardNumber = reply[3].toInt();
        card->subCardNumber = reply[4].toInt();
        card->validity = reply[5] == "-" ? QByteArray() : QByteArray::fromHex(reply[5]).left(10);
    }
    return code;
}

// ---- vendor library

namespace {
using WriteFn = qint32 (*)(quint8, quint8, quint8, quint8, quint8, const char*, const char*, qint32, quint8,
                           quint8, qint32, qint32, const char*);
using ReadFn = qint32 (*)(quint8, quint8, quint8, quint8, quint8, const char*, qint32*, qint32*, qint32*,
                          qint32*, qint32*, char*);

QFunctionPointer resolve(QLibrary& lib, const char* name) {
    if (!lib.load())
        throw HotelError(u"门锁动态库无法加载："_s + lib.errorString());
    QFunctionPointer f = lib.resolve(name);
    if (!f)
        throw HotelError(u"门锁动态库中没有 %1"_s.arg(QLatin1StringView(name)));
    return f;
}
} // namespace

int LibraryDoorLockEncoder::writeGuestCard(const Params& p, const QByteArray& hotelId,
                                           const QByteArray& password, const GuestCard& card) {
    QLibrary lib(m_path);
    const auto fn = reinterpret_cast<WriteFn>(resolve(lib, "Write_Guest_Card"));
    // Zero-terminated copies of exactly the sizes the library reads.
    const QByteArray id = cut(hotelId, 8), pw = cut(password, 8), valid = cut(card.validity, 10);
    return fn(p.readerType, p.cardType, p.port, p.sector, p.block, id.constData(), pw.constData(),
              card.lockNumber, quint8(card.firstSubRoom), quint8(card.lastSubRoom), card.cardNumber,
              card.subCardNumber, valid.constData());
}

int LibraryDoorLockEncoder::readGuestCard(const Params& p, const QByteArray& password, GuestCard* card) {
    *card = GuestCard{};
    QLibrary lib(m_path);
    const auto fn = reinterpret_cast<ReadFn>(resolve(lib, "Read_Guest_Card"));
    const QByteArray pw = cut(password, 8);
    char validity[11] = {};
    const int code =
        fn(p.readerType, p.cardType, p.port, p.sector, p.block, pw.constData(), &card->lockNumber,
           &card->firstSubRoom, &card->lastSubRoom, &card->cardNumber, &card->subCardNumber, validity);
    validity[10] = 0; // a library that fills all eleven bytes still gives a terminated text
    card->validity = QByteArray(validity);
    return code;
}
