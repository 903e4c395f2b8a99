#pragma once

#include "core/money.h"
#include "dbsession.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The statement helper: SQL text with Chinese named parameters (":手牌号"), bound by
// name. Qt binds only ASCII names, so the text is rewritten to positional parameters
// before prepare() and each value goes to every position of its name. Nothing is
// ever spliced into the text. Errors throw HotelError with the database's own text.
class SqlQuery {
public:
    SqlQuery(const DbSession& session, const QString& sql);
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    // The rewritten text and the parameter name of each position, tokenised as `dialect` reads
    // it. Throws HotelError for a statement that mixes "?" with named parameters.
    static QString rewrite(const QString& sql, QStringList* names,
                           DbSession::Dialect dialect = DbSession::Dialect::SQLite);

    SqlQuery& bind(const QString& name, const QString& value);
    SqlQuery& bind(const QString& name, const char16_t* value) {
        return bind(name, QString::fromUtf16(value));
    }
    SqlQuery& bind(const QString& name, Money value);
    SqlQuery& bind(const QString& name, const QDateTime& value);
    SqlQuery& bind(const QString& name, const QDate& value);
    SqlQuery& bind(const QString& name, int value);
    SqlQuery& bind(const QString& name, qint64 value);
    SqlQuery& bind(const QString& name, double value);
    SqlQuery& bindNull(const QString& name);

    // Executes; throws HotelError on failure or on a parameter left unbound.
    SqlQuery& exec();
    // The next row; false at the end. A statement that fails part-way (an overflow in a later
    // row, the connection lost) throws HotelError: a short result is never taken for the whole.
    bool next();
    int rowsAffected() const { return m_query.numRowsAffected(); }
    QVariant lastInsertId() const { return m_query.lastInsertId(); }
    QStringList columnNames() const;
    int columnCount() const;

    QVariant value(const QString& column) const;
    QVariant value(int index) const { return m_query.value(index); }
    bool isNull(const QString& column) const;
    // Text of a column; date-times come back in storage form "yyyy-MM-dd HH:mm:ss".
    QString text(const QString& column) const;
    QString text(int index) const;
    Money money(const QString& column) const;
    Money money(int index) const;
    QDateTime dateTime(const QString& column) const;
    qint64 integer(const QString& column) const;
    double number(const QString& column) const;

    // Converts a stored money value (an integer of ten-thousandths, or a numeric sum as text).
    static Money moneyFromVariant(const QVariant& v);
    static QString textFromVariant(const QVariant& v);
    static QDateTime dateTimeFromVariant(const QVariant& v);

    QSqlQuery& raw() { return m_query; }

    // Ends the statements of the session still holding a read (a row not yet read to the end).
    // On SQLite such a read pins an old snapshot: the write transaction begun after it cannot
    // wait for another station's writer and fails at once with "database is locked".
    // The write transaction calls this first; a result read after it has begun is fresh.
    static int finishOpenReads(const DbSession& session);

    // Hears every statement as it runs, in the text the engine prepares ("?" positions) with its
    // values: to look at the plans of what an operation really ran, or to run it again in plain SQL.
    using Recorder = std::function<void(const QString& positional, const QList<QVariant>& values)>;
    static void setRecorder(Recorder recorder);

    // Frees the prepared statements kept for the connection (it closes, or its structure changed).
    static void forgetStatements(const QString& connection);

private:
    int indexOf(const QString& column) const;
    void setValue(const QString& name, const QVariant& v);

    const DbSession& m_session;
    QString m_sql;
    QString m_positional;
    bool m_prepared = false; // on the server: kept for the next statement of its text when it goes
    QStringList m_names;
    QList<QVariant> m_values;
    QList<bool> m_bound;
    QSqlQuery m_query;
};
