#include "sqlquery.h"

#include "core/datetext.h"
#include "core/hotelerror.h"
#include "dbsession.h"

#include <QMultiHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlRecord>

#include <map>
#include <vector>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

SqlQuery::Recorder g_recorder;

// Every live statement object per connection, to end the reads a write transaction would trip on.
QMutex g_liveMutex;
QMultiHash<QString, SqlQuery*>& liveQueries() {
    static QMultiHash<QString, SqlQuery*> live;
    return live;
}

// Prepared statements kept per connection for the next statement of the same text: on the server
// each prepare and each free is a round trip of its own, and on SQLite preparing is most of a small
// statement's cost. Bounded; dropped when the connection closes or changes the structure.
constexpr int kKeptPerConnection = 256;
struct Kept {
    std::map<QString, std::vector<QSqlQuery>> idle;
    int count = 0;
};
QMutex g_keptMutex;
std::map<QString, Kept>& keptStatements() {
    static std::map<QString, Kept> kept;
    return kept;
}

bool takeKept(const QString& connection, const QString& sql, QSqlQuery* out) {
    QMutexLocker lock(&g_keptMutex);
    auto c = keptStatements().find(connection);
    if (c == keptStatements().end())
        return false;
    auto it = c->second.idle.find(sql);
    if (it == c->second.idle.end() || it->second.empty())
        return false;
    *out = std::move(it->second.back());
    it->second.pop_back();
    --c->second.count;
    return true;
}

bool keep(const QString& connection, const QString& sql, QSqlQuery& query) {
    QMutexLocker lock(&g_keptMutex);
    Kept& k = keptStatements()[connection];
    if (k.count >= kKeptPerConnection)
        return false;
    k.idle[sql].push_back(std::move(query));
    ++k.count;
    return true;
}

// The code point at i (a surrogate pair counts as one) and its length in UTF-16 units.
char32_t codePointAt(const QString& s, int i, int* len) {
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        *len = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    *len = 1;
    return c.unicode();
}

// A parameter name runs as far as both engines read an identifier: ASCII letters, digits and "_",
// and every character beyond ASCII (SQLite and PostgreSQL alike take those as identifier bytes).
bool isNameChar(char32_t c) {
    if (c == U'_' || c >= 0x80)
        return true;
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isIdentChar(QChar c) {
    return c == u'_' || c == u'$' || c.isLetterOrNumber() || c.isSurrogate();
}

// The end (one past) of a quoted token opened at i whose quote doubles to escape itself.
int quotedEnd(const QString& sql, int i, QChar close) {
    const int n = int(sql.size());
    ++i;
    while (i < n) {
        if (sql[i] == close) {
            if (i + 1 < n && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// A PostgreSQL dollar-quote tag ("$$" or "$name$") starting at i, or an empty text.
QString dollarTag(const QString& sql, int i) {
    const int n = int(sql.size());
    int j = i + 1;
    if (j < n && sql[j] != u'$') {
        if (!(sql[j].isLetter() || sql[j] == u'_'))
            return {};
        while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
            ++j;
    }
    if (j >= n || sql[j] != u'$')
        return {};
    return sql.mid(i, j - i + 1);
}

// A literal in the one form Qt's own placeholder scan reads the same way as both engines.
QString escapeStringLiteral(QStringView content) {
    QString out = u"E'"_s;
    for (QChar c : content) {
        if (c == u'\'')
            out += u"''"_s;
        else if (c == u'\\')
            out += u"\\\\"_s;
        else
            out += c;
    }
    return out + u'\'';
}

// The session's connection, connected again first when its server connection broke.
QSqlDatabase connected(const DbSession& session) {
    if (session.isPostgres())
        session.reconnectIfLost();
    return session.database();
}

} // namespace

// The engines' tokens are copied, or turned into an equal form that Qt's placeholder scan
// (which knows only '…', "…" and `…`) cannot misread: comments become a space, a SQLite
// [identifier] becomes "identifier", a PostgreSQL E'…\'…' or $$…$$ string becomes E'…''…'.
QString SqlQuery::rewrite(const QString& sql, QStringList* names, DbSession::Dialect dialect) {
    const bool pg = dialect == DbSession::Dialect::PostgreSQL;
    QString out;
    out.reserve(sql.size());
    bool bareQuestionMark = false;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        const bool afterIdent = i > 0 && isIdentChar(sql[i - 1]);
        if (pg && (c == u'E' || c == u'e') && !afterIdent && i + 1 < n && sql[i + 1] == u'\'') {
            // Escape string: a backslash escapes the next character, a quote included.
            QString content;
            int j = i + 2;
            while (j < n) {
                if (sql[j] == u'\\' && j + 1 < n) {
                    if (sql[j + 1] == u'\'')
                        content += u"''"_s;
                    else
                        content += sql.mid(j, 2);
                    j += 2;
                    continue;
                }
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        content += u"''"_s;
                        j += 2;
                        continue;
                    }
                    break;
                }
                content += sql[j];
                ++j;
            }
            out += u"E'"_s + content + u'\'';
            i = j;
            continue;
        }
        if (pg && c == u'$' && !afterIdent) {
            const QString tag = dollarTag(sql, i);
            if (!tag.isEmpty()) {
                const int start = i + int(tag.size());
                int close = int(sql.indexOf(tag, start));
                if (close < 0)
                    close = n; // unterminated: the server reports it
                out += escapeStringLiteral(QStringView(sql).mid(start, close - start));
                i = std::min(n, close + int(tag.size())) - 1;
                continue;
            }
        }
        if (c == u'\'' || c == u'"' || (!pg && c == u'`')) {
            const int end = quotedEnd(sql, i, c);
            out += QStringView(sql).mid(i, end - i);
            i = end - 1;
            continue;
        }
        if (!pg && c == u'[') {
            // SQLite's bracket identifier: no escape, it ends at the first ']'.
            int end = int(sql.indexOf(u']', i + 1));
            if (end < 0)
                end = n;
            QString ident = sql.mid(i + 1, end - i - 1);
            ident.replace(u'"', u"\"\""_s);
            out += u'"' + ident + u'"';
            i = end;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const int end = int(sql.indexOf(u'\n', i));
            out += u' ';
            i = (end < 0 ? n : end) - 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // PostgreSQL nests block comments, SQLite does not; unterminated runs to the end.
            int depth = 1;
            int j = i + 2;
            while (j < n && depth > 0) {
                if (sql[j] == u'*' && j + 1 < n && sql[j + 1] == u'/') {
                    --depth;
                    j += 2;
                } else if (pg && sql[j] == u'/' && j + 1 < n && sql[j + 1] == u'*') {
                    ++depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            out += u' ';
            i = j - 1;
            continue;
        }
        if (c == u'?') {
            bareQuestionMark = true;
            out += c;
            continue;
        }
        if (c == u':') {
            if (i + 1 < n && sql[i + 1] == u':') { // a :: cast
                out += u"::"_s;
                ++i;
                continue;
            }
            int j = i + 1;
            int len = 0;
            // Both engines allow "$" inside an identifier, and SQLite reads it as part of a name.
            while (j < n && (isNameChar(codePointAt(sql, j, &len)) || sql[j] == u'$'))
                j += len;
            if (j > i + 1) {
                names->append(sql.mid(i + 1, j - i - 1));
                out += u'?';
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    // A "?" takes a position of its own: every later name would bind to the wrong place.
    if (bareQuestionMark && !names->isEmpty())
        throw HotelError(u"语句中不能同时使用 ? 和命名参数：%1"_s.arg(sql));
    return out;
}

SqlQuery::SqlQuery(const DbSession& session, const QString& sql)
    : m_session(session), m_sql(sql), m_query(connected(session)) {
    m_positional = rewrite(sql, &m_names, session.dialect());
    m_values.resize(m_names.size());
    m_bound.fill(false, m_names.size());
    m_query.setForwardOnly(true);
    if (!takeKept(session.connectionName(), m_positional, &m_query) && !m_query.prepare(m_positional)) {
        m_session.noteFailure(m_query.lastError());
        throw HotelError(DbSession::userMessage(m_query.lastError()));
    }
    m_prepared = true;
    {
        QMutexLocker lock(&g_liveMutex);
        liveQueries().insert(session.connectionName(), this);
    }
}

SqlQuery::~SqlQuery() {
    {
        QMutexLocker lock(&g_liveMutex);
        liveQueries().remove(m_session.connectionName(), this);
    }
    if (m_session.parkIfAborted(m_query))
        return;
    if (m_prepared) {
        // Reset, so that a kept SQLite statement holds no read of an old snapshot.
        m_query.finish();
        keep(m_session.connectionName(), m_positional, m_query);
    }
}

void SqlQuery::setRecorder(Recorder recorder) {
    g_recorder = std::move(recorder);
}

void SqlQuery::forgetStatements(const QString& connection) {
    Kept gone;
    {
        QMutexLocker lock(&g_keptMutex);
        auto it = keptStatements().find(connection);
        if (it == keptStatements().end())
            return;
        gone = std::move(it->second);
        keptStatements().erase(it);
    }
    // Freed here, outside the lock: on the server each is a statement of its own.
}

int SqlQuery::finishOpenReads(const DbSession& session) {
    QMutexLocker lock(&g_liveMutex);
    int finished = 0;
    const auto queries = liveQueries().values(session.connectionName());
    for (SqlQuery* q : queries) {
        QSqlQuery& r = q->m_query;
        if (!r.isActive() || !r.isSelect() || r.at() == QSql::AfterLastRow)
            continue;
        if (qEnvironmentVariableIsSet("HOTEL_TRACE_OPEN_READS"))
            qWarning("read left open before a write transaction: %s", qUtf8Printable(q->m_sql));
        r.finish();
        ++finished;
    }
    return finished;
}

void SqlQuery::setValue(const QString& name, const QVariant& v) {
    bool any = false;
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_values[i] = v;
            m_bound[i] = true;
            any = true;
        }
    }
    if (!any)
        throw HotelError(u"语句中没有参数 :%1"_s.arg(name));
}

SqlQuery& SqlQuery::bind(const QString& name, const QString& value) {
    // A null QString binds as an empty text: the program stores "" rather than null for texts typed.
    setValue(name, value.isNull() ? QVariant(u""_s) : QVariant(value));
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& name, Money value) {
    setValue(name, QVariant(qlonglong(value.raw())));
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& name, const QDateTime& value) {
    setValue(name,
             value.isValid() ? QVariant(DateText::storage(value)) : QVariant(QMetaType::fromType<QString>()));
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& name, const QDate& value) {
    setValue(name, value.isValid() ? QVariant(DateText::storageDate(value))
                                   : QVariant(QMetaType::fromType<QString>()));
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& name, int value) {
    setValue(name, QVariant(value));
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& name, qint64 value) {
    setValue(name, QVariant(qlonglong(value)));
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& name, double value) {
    setValue(name, QVariant(value));
    return *this;
}

SqlQuery& SqlQuery::bindNull(const QString& name) {
    setValue(name, QVariant(QMetaType::fromType<QString>()));
    return *this;
}

SqlQuery& SqlQuery::exec() {
    for (int i = 0; i < m_names.size(); ++i) {
        if (!m_bound[i])
            throw HotelError(u"参数 :%1 没有赋值"_s.arg(m_names[i]));
        m_query.bindValue(i, m_values[i]);
    }
    m_session.observe(m_sql);
    if (g_recorder)
        g_recorder(m_positional, m_values);
    if (!m_query.exec()) {
        m_session.noteFailure(m_query.lastError());
        throw HotelError(DbSession::userMessage(m_query.lastError()));
    }
    return *this;
}

bool SqlQuery::next() {
    if (m_query.next())
        return true;
    const QSqlError e = m_query.lastError();
    if (e.isValid() && e.type() != QSqlError::NoError) {
        m_session.noteFailure(e);
        throw HotelError(DbSession::userMessage(e));
    }
    return false;
}

QStringList SqlQuery::columnNames() const {
    QStringList out;
    const QSqlRecord r = m_query.record();
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

int SqlQuery::columnCount() const {
    return m_query.record().count();
}

int SqlQuery::indexOf(const QString& column) const {
    const int i = m_query.record().indexOf(column);
    if (i < 0)
        throw HotelError(u"查询结果中没有列 %1"_s.arg(column));
    return i;
}

QVariant SqlQuery::value(const QString& column) const {
    return m_query.value(indexOf(column));
}

bool SqlQuery::isNull(const QString& column) const {
    return m_query.isNull(indexOf(column));
}

QString SqlQuery::textFromVariant(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return DateText::storage(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return DateText::storageDate(v.toDate());
    return v.toString();
}

QString SqlQuery::text(const QString& column) const {
    return textFromVariant(value(column));
}
QString SqlQuery::text(int index) const {
    return textFromVariant(m_query.value(index));
}

Money SqlQuery::moneyFromVariant(const QVariant& v) {
    if (v.isNull())
        return Money();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return Money::fromRaw(v.toLongLong());
    case QMetaType::Double:
        return Money::fromRaw(qint64(std::llround(v.toDouble())));
    default:
        break;
    }
    // A numeric from the server (sum of bigint) arrives as text of a count of ten-thousandths.
    const QString s = v.toString().trimmed();
    Money m;
    if (!Money::tryParse(s, &m))
        throw HotelError(u"金额数据不正确：%1"_s.arg(s));
    return m / Money::fromInt(Money::Scale);
}

Money SqlQuery::money(const QString& column) const {
    return moneyFromVariant(value(column));
}
Money SqlQuery::money(int index) const {
    return moneyFromVariant(m_query.value(index));
}

QDateTime SqlQuery::dateTimeFromVariant(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return DateText::parseDateTime(v.toString());
}

QDateTime SqlQuery::dateTime(const QString& column) const {
    return dateTimeFromVariant(value(column));
}

qint64 SqlQuery::integer(const QString& column) const {
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok ? qint64(d) : 0;
    }
    return v.toLongLong();
}

double SqlQuery::number(const QString& column) const {
    return value(column).toDouble();
}
