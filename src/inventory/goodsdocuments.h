#pragma once

#include "core/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DbSession;
class Clock;
struct AppSettings;

// The goods documents: purchases (采购进货, "JH"), purchase returns (采购退货, "TH") and loss
// reports (报损, "BS"). Saving one writes its header, lines, cash register row (purchases and
// returns), stock movements and trail row in one transaction; deleting a purchase or return
// undoes all of it in one transaction; later payments raise the paid or received amount.
class GoodsDocuments {
public:
    enum class Kind { Purchase, Return, Loss };

    // A line as typed: texts, checked by save() before anything is written.
    struct LineInput {
        QString goods;
        QString quantity;
        QString unitCost; // a loss line may leave it empty: the catalogue cost
    };
    struct Draft {
        Kind kind = Kind::Purchase;
        QDate date;       // 填表日期; empty: today
        QString supplier; // 单位全称; purchases and returns only
        QString employee; // 经手员工; empty: the operator
        QString remark;
        QString paid; // 实付货款 / 实收帐款; empty: the whole amount
        QList<LineInput> lines;
    };
    struct Line {
        QString goods;
        Money unitCost, quantity, amount;
    };
    struct StockRow {
        QString goods;
        Money quantity, value;
        std::optional<Money> unitCost;
    };
    struct Saved {
        QString number;
        Money total, paid;
        QList<Line> lines;
        QList<StockRow> stock; // the stock rows of the document's goods after the save
    };

    // A header of 采购进货主表 or 报损主表.
    struct Header {
        QString number, type; // 单据类型 "进货", "退货", or "报损"
        QString date, supplier, employee, remark;
        Money payable, paid, receivable, received, lossAmount;
        // What is still owed to (purchase) or due from (return) the supplier.
        Money outstanding() const;
    };
    struct Payment {
        Header before;
        Money amount, outstanding;
    };

    GoodsDocuments(const DbSession& db, const AppSettings& settings, const Clock& clock);

    static QString prefix(Kind kind);
    static QString typeText(Kind kind);
    // The number the next document of the kind would get now (shown on an open form; the number
    // stored is taken again inside the saving transaction).
    QString proposedNumber(Kind kind) const;
    // The digits after `maxOfDay` (empty or another day: the day's "01"); HotelError past 99.
    static QString following(const QString& maxOfDay, const QDate& day);

    // Checks every input, then writes the document in one transaction with a fresh number.
    Saved save(const Draft& draft) const;

    // 往来帐务: pays (purchase) or receives (return) an amount against a document.
    Payment pay(const QString& number, const QString& amount) const;
    // Deletes a purchase or return: stock movements undone, lines, cash register rows and header
    // gone, one transaction.
    Header remove(const QString& number) const;

    // Documents of 采购进货主表 (kinds Purchase/Return; nullopt: both) or 报损主表 (Loss), by
    // number; `from`/`to` invalid: no date condition; empty supplier: any.
    QList<Header> headers(std::optional<Kind> kind, const QDate& from, const QDate& to,
                          const QString& supplier = QString()) const;
    struct LineRow {
        QString number, date;
        Line line;
    };
    QList<LineRow> lines(Kind kind, const QDate& from, const QDate& to) const;
    std::optional<Header> header(const QString& number) const;

    // The categories offered: "配料" first, then every category with stock-kept goods.
    QStringList categories() const;
    // Goods of a category (stock-kept only, except for "配料").
    QStringList goodsOf(const QString& category) const;
    // The catalogue cost of goods (0 when it has none).
    Money catalogueCost(const QString& goods) const;
    // 登陆.用户, in order.
    QStringList employees() const;

private:
    QList<Line> checkLines(const Draft& draft) const;
    QString takeNumber(Kind kind, const QDate& day,
                       const std::function<void(const QString&)>& insertHeader) const;
    QString maxOfDay(Kind kind, const QDate& day) const;
    StockRow stockRow(const QString& goods) const;

    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
