#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// The guest-card encoder of the door locks, with exactly the arguments and results of the lock
// maker's two library calls. The library itself (card layout, encoder protocol) is the maker's;
// here it is either a vendor shared library or an encoder speaking lines on a serial device.
class DoorLockEncoder {
public:
    // The five fixed encoder parameters, as bytes.
    struct Params {
        quint8 readerType = 2; // "BTIB232"
        quint8 cardType = 'D'; // 'D' for "EM4469", 'A' for "EM4150"
        quint8 port = 0;       // 1 … 4, 0 when none
        quint8 sector = 5;
        quint8 block = 0;
    };
    // What a guest card holds (the write arguments 8 … 13, the read outputs 7 … 12).
    struct GuestCard {
        qint32 lockNumber = 0;
        qint32 firstSubRoom = 0;
        qint32 lastSubRoom = 0;
        qint32 cardNumber = 0;
        qint32 subCardNumber = 0;
        QByteArray validity; // "yymmddhhmm"
    };

    virtual ~DoorLockEncoder() = default;
    // Write_Guest_Card; the sub-rooms travel as their low byte, the texts cut to their buffers.
    virtual int writeGuestCard(const Params& p, const QByteArray& hotelId, const QByteArray& password,
                               const GuestCard& card) = 0;
    // Read_Guest_Card; `card` starts zeroed and empty and holds whatever the encoder returned.
    virtual int readGuestCard(const Params& p, const QByteArray& password, GuestCard* card) = 0;

    // The encoder this hotel uses: the vendor library named in sz.ini (section "门锁动态库",
    // key "路径") when there is one, else the serial encoder on the port of the parameters.
    static std::unique_ptr<DoorLockEncoder> forHotel(const QString& home, int port);

    // The status-bar texts: the code in decimal, then the text of the code; then what the last
    // call found wrong with the port, when it knows (a missing permission names dialout).
    QString writeResult(int code) const;
    QString readResult(int code) const;
    static QString writeResultText(int code);
    static QString readResultText(int code);

protected:
    QString m_problem; // why the last call could not reach the encoder, for people
};

// An encoder on a serial device (a real port or the simulator's pseudo-terminal).
class SerialDoorLockEncoder : public DoorLockEncoder {
public:
    explicit SerialDoorLockEncoder(QString devicePath, int timeoutMs = 3000)
        : m_path(std::move(devicePath)), m_timeoutMs(timeoutMs) {}
    int writeGuestCard(const Params& p, const QByteArray& hotelId, const QByteArray& password,
                       const GuestCard& card) override;
    int readGuestCard(const Params& p, const QByteArray& password, GuestCard* card) override;

private:
    int exchange(const QByteArray& request, QList<QByteArray>* reply);

    QString m_path;
    int m_timeoutMs;
};

// The lock maker's shared library, loaded by path; both functions must be exported.
class LibraryDoorLockEncoder : public DoorLockEncoder {
public:
    explicit LibraryDoorLockEncoder(QString libraryPath) : m_path(std::move(libraryPath)) {}
    int writeGuestCard(const Params& p, const QByteArray& hotelId, const QByteArray& password,
                       const GuestCard& card) override;
    int readGuestCard(const Params& p, const QByteArray& password, GuestCard* card) override;

private:
    QString m_path;
};
