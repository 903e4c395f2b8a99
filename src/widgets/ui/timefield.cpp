#include "timefield.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

TimeField::TimeField(QWidget* parent) : QTimeEdit(parent) {}

namespace {

// Hour, minute and second from their texts; each one or two digits, the first not empty.
QTime fromParts(const QStringList& parts) {
    if (parts.isEmpty() || parts.size() > 3)
        return {};
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        if (p.size() > 2 || (p.isEmpty() && i == 0))
            return {};
        bool ok = true;
        v[i] = p.isEmpty() ? 0 : p.toInt(&ok);
        if (!ok)
            return {};
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59)
        return {};
    return QTime(v[0], v[1], v[2]);
}

} // namespace

QTime TimeField::parseTyped(const QString& typed) {
    if (typed.isEmpty())
        return {};
    if (typed.contains(u':'))
        return fromParts(typed.split(u':'));
    const qsizetype n = typed.size();
    if (n > 6)
        return {};
    // Digits alone: the hour takes two digits when the rest pairs up ("1830"), else one ("930");
    // the other reading when that one is no time ("183" on its way to 1830).
    const int first = n % 2 ? 1 : 2;
    for (const int hourDigits : {first, 3 - first}) {
        if (hourDigits > n)
            continue;
        QStringList parts{typed.left(hourDigits)};
        for (qsizetype i = hourDigits; i < n; i += 2)
            parts << typed.mid(i, 2);
        if (const QTime t = fromParts(parts); t.isValid())
            return t;
    }
    return {};
}

void TimeField::focusInEvent(QFocusEvent* e) {
    m_typed.clear();
    QTimeEdit::focusInEvent(e);
}

void TimeField::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    const bool plain = !(e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    if (plain && t.size() == 1 && (t[0].isDigit() || t[0] == u':') && t[0].unicode() < 128) {
        const QString next = m_typed + t;
        // A trailing colon waits for its digits; anything else must already read as a time.
        const QString probe = next.endsWith(u':') ? next.chopped(1) : next;
        const QTime time = parseTyped(probe);
        if (!time.isValid() || next.count(u':') > 2) {
            e->accept(); // no such time: the key is dropped
            return;
        }
        m_typed = next;
        setTime(time);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
        m_typed.chop(1);
        const QString probe = m_typed.endsWith(u':') ? m_typed.chopped(1) : m_typed;
        if (const QTime time = parseTyped(probe); time.isValid())
            setTime(time);
        e->accept();
        return;
    }
    m_typed.clear();
    QTimeEdit::keyPressEvent(e);
}
