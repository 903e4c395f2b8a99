// lock-sim: a guest-card encoder on a pseudo-terminal, for tests and demonstrations.
//
//   lock-sim --cards FILE [--fail CODE] [--port N]
//
// Prints "PTY <device>" and then answers the program's requests on that device. Every card
// written is appended to FILE; the last one is the card lying on the encoder. Standard input
// takes "fail CODE" (every following request fails with CODE; "fail 0" heals it) and "quit".
#include "simpty.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace {

QByteArray lastCard(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray last;
    for (const QByteArray& l : f.readAll().split('\n')) {
        if (!l.trimmed().isEmpty())
            last = l.trimmed();
    }
    return last;
}

} // namespace

int main(int argc, char** argv) {
    QString cards;
    int failCode = 0, port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray opt = argv[i];
        if (opt == "--cards")
            cards = QString::fromLocal8Bit(argv[i + 1]);
        else if (opt == "--fail")
            failCode = QByteArray(argv[i + 1]).toInt();
        else if (opt == "--port")
            port = QByteArray(argv[i + 1]).toInt();
    }
    if (cards.isEmpty()) {
        simSay("usage: lock-sim --cards FILE [--fail CODE] [--port N]");
        return 2;
    }
    SimPty pty;
    if (!pty.open()) {
        simSay("ERROR no pseudo-terminal");
        return 1;
    }
    simSay("PTY " + pty.slavePath().toLocal8Bit());
    for (;;) {
        QList<QByteArray> requests, commands;
        const bool more = pty.wait(&requests, &commands);
        for (const QByteArray& c : commands) {
            const QList<QByteArray> w = c.simplified().split(' ');
            if (w.value(0) == "fail")
                failCode = w.value(1).toInt();
            else if (w.value(0) == "quit")
                return 0;
            simSay("OK " + c);
        }
        for (const QByteArray& r : requests) {
            const QList<QByteArray> f = r.simplified().split(' ');
            const bool write = f.value(0) == "W" && f.size() == 14;
            const bool read = f.value(0) == "G" && f.size() == 7;
            if (!write && !read) {
                pty.writeLine("R -1");
                continue;
            }
            if (failCode != 0) {
                pty.writeLine("R " + QByteArray::number(failCode) + (read ? " 0 0 0 0 0 -" : ""));
                simSay("FAILED " + QByteArray::number(failCode));
                continue;
            }
            if (port != 0 && f[3].toInt() != port) {
                pty.writeLine(read ? "R 1 0 0 0 0 0 -" : "R 1");
                continue;
            }
            if (write) {
                // hotel id, password, lock, first, last, card, sub-card, validity
                QFile out(cards);
                if (!out.open(QIODevice::Append)) {
                    pty.writeLine("R 4");
                    continue;
                }
                out.write(f.mid(6).join(' ') + '\n');
                out.close();
                pty.writeLine("R 0");
                simSay("WROTE " + f[11]);
                continue;
            }
            const QList<QByteArray> card = lastCard(cards).split(' ');
            if (card.size() != 8) {
                pty.writeLine("R 10 0 0 0 0 0 -");
            } else if (card[1] != f[6]) {
                pty.writeLine("R 11 0 0 0 0 0 -");
            } else {
                pty.writeLine("R 0 " + card.mid(2).join(' '));
            }
            simSay("READ");
        }
        if (!more)
            return 0;
    }
}
