/*
 * Formats rows as the tab-separated tables hotelctl prints. cell and moneyCell turn one value into
 * text. moneyColumnsFor finds, from the identifiers in a statement, which column names hold money.
 * printQuery maps each result column back to such a name through the aggregates and aliases
 * written in the query text. It then prints every row through a CliTable, formatting the money
 * columns as amounts.
 */
#include "clitable.h"

#include "core/money.h"
#include "db/schema.h"
#include "db/sqlquery.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Each tab, line feed or carriage return becomes one space, so a value can neither split a row nor
// add a cell.
QString flat(QString text) {
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

// Any character other than a letter, digit or underscore ends a word. Unicode letters count, so
// "s.库存总额" yields "s" and "库存总额".
QSet<QString> identifiers(const QString& sql) {
    QSet<QString> out;
    QString word;
    for (const QChar c : sql) {
        if (c.isLetterOrNumber() || c == u'_') {
            word += c;
        } else if (!word.isEmpty()) {
            out.insert(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        out.insert(word);
    return out;
}

} // namespace

void CliTable::print(QTextStream& out) const {
    out << m_header.join(u'\t') << '\n';
    for (const QStringList& row : m_rows)
        out << row.join(u'\t') << '\n';
}

QString CliTable::cell(const QVariant& v) {
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case QMetaType::QDate:
        return v.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::Double:
        // The shortest form that reads back to the same double: 0.1 prints as "0.1", not with
        // seventeen digits.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return flat(v.toString());
    }
}

QString CliTable::moneyCell(const QVariant& v) {
    if (v.isNull())
        return QString();
    try {
        // Any exception from the conversion falls back to the plain cell text.
        return SqlQuery::moneyFromVariant(v).toString();
    } catch (...) {
        // A text that is no stored amount is shown as it is.
        return cell(v);
    }
}

QSet<QString> CliTable::moneyColumnsFor(const QString& sql) {
    const QSet<QString> words = identifiers(sql);
    QSet<QString> money, other;
    for (const Schema::Table& t : Schema::tables(Schema::Database::Main)) {
        if (!words.contains(t.name))
            continue;
        for (const Schema::Column& c : t.columns)
            (c.kind == Schema::Kind::Money ? money : other).insert(c.name);
    }
    // A name that is money in one named table but non-money in another is removed. For example, 金额
    // as money in A and as text in B, with both named, is not returned.
    return money - other;
}

int CliTable::printQuery(SqlQuery& q, const QSet<QString>& moneyColumns, QTextStream& out,
                         QStringList* converted, bool markHeader) {
    // Matches a whole column name that is one aggregate: "SUM( 金额 )" captures 金额 as group 2.
    static const QRegularExpression aggregate(u"^\\s*(sum|min|max)\\s*\\(\\s*([^()\\s]+)\\s*\\)\\s*$"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inText(u"\\b(sum|min|max)\\s*\\(\\s*([^()\\s,]+)\\s*\\)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    // PostgreSQL names an unaliased aggregate just "sum": pair such columns, in order, with the
    // aggregates written in the statement.
    QList<QPair<QString, QString>> written;
    // The aggregates in the statement, in written order, with lower-cased function names; they are
    // consumed one by one by bare "sum", "min" or "max" columns below.
    for (auto it = inText.globalMatch(q.raw().lastQuery()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        written << qMakePair(m.captured(1).toLower(), m.captured(2));
    }
    // "sum(实收) as 实收合计", "实收 as 收款": an alias stands for the column it renames.
    static const QRegularExpression aliased(
        u"(?:\\b(?:sum|min|max)\\s*\\(\\s*([\\w.]+)\\s*\\)|([\\w.]+))\\s+as\\s+\"?(\\w+)\"?"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QHash<QString, QString> aliases;
    for (auto it = aliased.globalMatch(q.raw().lastQuery()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Keyed by the lower-cased alias. The value is the aggregated column when the aggregate
        // form matched, otherwise the plain word before "as": "sum(实收) as 实收合计" maps 实收合计 to 实收.
        aliases.insert(m.captured(3).toLower(), m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    }
    const QStringList names = q.columnNames();
    QList<bool> isMoney;
    for (const QString& n : names) {
        QString base = n;
        const QRegularExpressionMatch m = aggregate.match(n);
        // An alias that names itself ("实收 as 实收") is skipped, so the aggregate and bare-name
        // checks still apply.
        if (aliases.contains(n.toLower()) &&
            aliases.value(n.toLower()).compare(n, Qt::CaseInsensitive) != 0) {
            base = aliases.value(n.toLower());
        } else if (m.hasMatch()) {
            base = m.captured(2);
        } else if (n == u"sum"_s || n == u"min"_s || n == u"max"_s) {
            // takeAt removes the pair it uses, so with two bare "sum" columns the second takes the
            // second sum written in the text.
            for (qsizetype i = 0; i < written.size(); ++i) {
                if (written[i].first == n) {
                    base = written.takeAt(i).second;
                    break;
                }
            }
        }
        // lastIndexOf gives -1 without a dot, so mid(0) keeps the whole name.
        base = base.mid(base.lastIndexOf(u'.') + 1); // "s.库存总额"
        // PostgreSQL folds an unquoted alias; names are matched as written or folded.
        bool found = false;
        for (const QString& c : moneyColumns)
            found = found || c.compare(base, Qt::CaseInsensitive) == 0;
        isMoney << found;
    }
    QStringList header = names;
    if (converted) {
        converted->clear();
        // converted gets the result names as returned, without the "(÷10000)" mark added to the
        // header.
        for (int i = 0; i < names.size(); ++i) {
            if (isMoney[i]) {
                *converted << names[i];
                if (markHeader)
                    header[i] += u"(÷10000)"_s;
            }
        }
    }
    CliTable table(header);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < names.size(); ++i)
            row << (isMoney[i] ? moneyCell(q.value(i)) : cell(q.value(i)));
        table.addRow(row);
    }
    table.print(out);
    return table.rowCount();
}
