#pragma once

#include <QList>
#include <QString>

class DbSession;

// The tables of the three databases, described once and created on either engine.
namespace Schema {

enum class Kind {
    Text,     // a string
    Memo,     // a long string
    Money,    // four-place decimal: INTEGER / BIGINT ten-thousandths
    Number,   // a floating value (discount factors, commission rates)
    Integer,  // a whole number
    AutoId,   // identity integer assigned by the database
    DateTime, // "yyyy-MM-dd HH:mm:ss" text / timestamp(0)
    Date,     // "yyyy-MM-dd" text / date
};

struct Column {
    QString name;
    Kind kind = Kind::Text;
    int width = 50;            // for texts: what the entry fields allow
    QString defaultText;       // a constant default, empty for none
    bool defaultToday = false; // the database fills the current date
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    QList<Column> columns;
    QList<Index> indexes;
    const Column* column(const QString& name) const;
};

enum class Database { Main, Scratch, Patch };

const QList<Table>& tables(Database which);
const Table* find(Database which, const QString& table);

// On the server, the read-only view of a main table with its amounts in yuan (numeric(19,4)):
// "消费主表_元" for 消费主表; empty for a table without money columns.
QString moneyView(const QString& table);

// The column type of a kind on the session's engine.
QString sqlType(const DbSession& session, const Column& column);
QString createTableSql(const DbSession& session, const Table& table);

// A short digest of the tables, columns and indexes the program expects of the database.
QString fingerprint(Database which);

// On the server: gives the date-time and money columns that an older database holds with
// another type the program's type (decimal money scaled to ten-thousandths). Part of ensure()'s
// work on a database that is behind. Returns the columns converted.
QStringList ensureColumnTypes(const DbSession& session);

// At start: one read of the stored structure digest. Only a database that is behind gets the
// missing tables, columns and indexes (existing data kept) and the single-row tables their row,
// in one transaction under a lock that makes other stations wait rather than repeat it.
// Returns whether anything was changed.
bool ensure(const DbSession& session, Database which);

} // namespace Schema
