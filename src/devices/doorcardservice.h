#pragma once

#include "doorlockencoder.h"

#include <QDateTime>
#include <QString>

class Clock;
class DbSession;
struct AppSettings;

// Writing and reading guest key cards for a room: the room's lock number and the hotel-wide
// lock settings go to the encoder, and the card number is kept on the room only when the
// encoder reports success.
class DoorCardService {
public:
    // What the card window shows on opening.
    struct Setup {
        QString room, roomType, lockNumber;
        QString hotelId, password, port; // 门锁设置
        QString refusal;                 // set when cards cannot be written: the message to show
        DoorLockEncoder::Params params;
    };
    // The texts of the card fields as typed. The lock number is not among them: a card opens
    // the lock of the room it is made for, whatever card was read before.
    struct CardFields {
        QString firstSubRoom, lastSubRoom, cardNumber, subCardNumber;
        QString validity; // "yymmddhhmm", as the pickers show it
    };

    DoorCardService(const DbSession& db, const AppSettings& settings, const Clock& clock,
                    DoorLockEncoder& encoder)
        : m_db(db), m_settings(settings), m_clock(clock), m_encoder(encoder) {}

    Setup setup(const QString& room) const;
    // "yymmddhhmm" of a moment (2 January 2003 12:00 gives "0301021200").
    static QString validityText(const QDateTime& at);
    // Port text "COM1" … "COM4" as the encoder's port number, 0 for anything else.
    static int portNumber(const QString& port);

    // Writes a card for the room of `s` with that room's lock number as stored now; on code 0
    // stores the card number on the room (one transaction, with its trail line). Throws
    // HotelError before calling the encoder for an empty or non-numeric field or lock number.
    int write(const Setup& s, const CardFields& f) const;
    // Reads the card on the encoder; nothing is stored.
    int read(const Setup& s, DoorLockEncoder::GuestCard* card) const;

private:
    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
    DoorLockEncoder& m_encoder;
};
