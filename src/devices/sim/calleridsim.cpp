// callerid-sim: a caller-ID box on a pseudo-terminal, for tests and demonstrations.
//
//   callerid-sim --box serial|usb|modem [--lines N]
//
// Prints "PTY <device>". Standard input drives the telephone side:
//   ring LINE NUMBER    a call with the caller's number arrives on LINE (0-based)
//   lift LINE / hang LINE   the handset is lifted / put down (usb)
//   dtmf LINE DIGITS    digits dialled on the line (usb)
//   talk LINE MS        MS milliseconds of sound reach the recording of LINE (usb)
//   end LINE            the box ends the recording of LINE by itself (usb)
//   ring NUMBER [NAME]  (modem) a ring with caller-ID report; NUMBER "P" is withheld
//   quit
// The usb box writes each recording as a real WAV file (8 kHz, 16-bit mono) at the path the
// program gives, and says "RECORDED LINE BYTES PATH" when the program stops it.
#include "simpty.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QtEndian>

#include <cmath>

namespace {

constexpr int kRate = 8000;

struct Recording {
    QString path;
    QByteArray pcm;
};

void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

bool writeWav(const Recording& r) {
    QByteArray b("RIFF");
    put32(b, quint32(36 + r.pcm.size()));
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, kRate);
    put32(b, kRate * 2);
    put16(b, 2);
    put16(b, 16);
    b.append("data");
    put32(b, quint32(r.pcm.size()));
    b.append(r.pcm);
    QFile f(r.path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

void appendTone(QByteArray& pcm, int ms) {
    const qsizetype start = pcm.size() / 2;
    const qsizetype n = qsizetype(kRate) * ms / 1000;
    for (qsizetype i = 0; i < n; ++i) {
        const double t = double(start + i) / kRate;
        put16(pcm, quint16(qint16(std::lround(8000.0 * std::sin(2 * M_PI * 440.0 * t)))));
    }
}

} // namespace

int main(int argc, char** argv) {
    QByteArray box = "serial";
    int lines = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray opt = argv[i];
        if (opt == "--box")
            box = argv[i + 1];
        else if (opt == "--lines")
            lines = QByteArray(argv[i + 1]).toInt();
    }
    if (box != "serial" && box != "usb" && box != "modem") {
        simSay("usage: callerid-sim --box serial|usb|modem [--lines N]");
        return 2;
    }
    SimPty pty;
    if (!pty.open()) {
        simSay("ERROR no pseudo-terminal");
        return 1;
    }
    simSay("PTY " + pty.slavePath().toLocal8Bit());
    QHash<int, Recording> recordings;
    bool callerIdOn = false;
    for (;;) {
        QList<QByteArray> requests, commands;
        const bool more = pty.wait(&requests, &commands);
        for (const QByteArray& r : requests) {
            const QList<QByteArray> f = r.simplified().split(' ');
            if (box == "modem") {
                const QByteArray at = r.trimmed().toUpper();
                if (!at.startsWith("AT")) {
                    pty.writeLine("ERROR");
                    continue;
                }
                if (at.contains("+VCID=1") || at.contains("#CID=1"))
                    callerIdOn = true;
                else if (at.contains("+VCID=0") || at.contains("#CID=0"))
                    callerIdOn = false;
                pty.writeLine("OK");
                simSay("AT " + at);
                continue;
            }
            const QByteArray cmd = f.value(0);
            const int line = f.value(1).toInt();
            if (cmd == "INIT") {
                pty.writeLine("READY " + QByteArray::number(lines));
            } else if (cmd == "TYPE") {
                simSay("TYPE " + f.value(1));
            } else if (cmd == "REC" && box == "usb") {
                Recording rec{QString::fromUtf8(QByteArray::fromHex(f.value(2))), {}};
                if (line < 0 || line >= lines || !writeWav(rec)) {
                    pty.writeLine("RECERR " + QByteArray::number(line));
                    continue;
                }
                recordings[line] = rec;
                pty.writeLine("RECOK " + QByteArray::number(line));
                simSay("RECORDING " + QByteArray::number(line) + ' ' + rec.path.toUtf8());
            } else if (cmd == "STOP" && box == "usb") {
                if (recordings.contains(line)) {
                    const Recording rec = recordings.take(line);
                    writeWav(rec);
                    simSay("RECORDED " + QByteArray::number(line) + ' ' + QByteArray::number(rec.pcm.size()) +
                           ' ' + rec.path.toUtf8());
                }
                pty.writeLine("STOPOK " + QByteArray::number(line));
            } else if (cmd == "FREE") {
                simSay("FREE");
            }
        }
        for (const QByteArray& c : commands) {
            const QList<QByteArray> w = c.simplified().split(' ');
            const QByteArray cmd = w.value(0);
            if (cmd == "quit")
                return 0;
            if (box == "modem") {
                if (cmd == "ring") {
                    pty.writeLine("RING");
                    if (callerIdOn && w.size() >= 2) {
                        const QDateTime now = QDateTime::currentDateTime();
                        pty.writeLine("");
                        pty.writeLine("DATE = " + now.toString(u"MMdd").toLatin1());
                        pty.writeLine("TIME = " + now.toString(u"HHmm").toLatin1());
                        pty.writeLine("NMBR = " + w[1]);
                        if (w.size() >= 3)
                            pty.writeLine("NAME = " + w.mid(2).join(' '));
                        pty.writeLine("");
                    }
                }
                simSay("OK " + c);
                continue;
            }
            const int line = w.value(1).toInt();
            if (cmd == "ring" && w.size() >= 3)
                pty.writeLine("CID " + QByteArray::number(line) + ' ' + w[2]);
            else if (cmd == "lift")
                pty.writeLine("HOOK " + QByteArray::number(line) + " 1");
            else if (cmd == "hang")
                pty.writeLine("HOOK " + QByteArray::number(line) + " 0");
            else if (cmd == "dtmf" && w.size() >= 3)
                pty.writeLine("DTMF " + QByteArray::number(line) + ' ' + w[2]);
            else if (cmd == "end")
                pty.writeLine("RECEND " + QByteArray::number(line));
            else if (cmd == "talk" && recordings.contains(line)) {
                appendTone(recordings[line].pcm, w.value(2).toInt());
                writeWav(recordings[line]);
            }
            simSay("OK " + c);
        }
        if (!more)
            return 0;
    }
}
