#pragma once

#include "barsales/barsaleservice.h"

#include <QDialog>
#include <functional>

class TDM;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// 销售付款: the bar counter's point-of-sale screen, maximised and keyboard driven. Goods are found
// by code or pinyin initials, lines take quantities and discounts, F5 settles through the payment
// prompt. The lines live in the scratch database under this window's own key and are discarded
// when it closes.
class TFxiaoshou_fukuan : public QDialog {
    Q_OBJECT
public:
    // Prints the receipt; window tests install one that keeps the data instead.
    using Printer = std::function<void(const QString& home, const ReportData& data)>;
    static void setPrinter(Printer printer);

    explicit TFxiaoshou_fukuan(TDM& dm, QWidget* parent = nullptr);
    ~TFxiaoshou_fukuan() override;

    QLineEdit* codeEdit() const { return m_code; }
    QTableWidget* linesGrid() const { return m_lines; }
    QTableWidget* goodsList() const { return m_goods; }
    QLabel* totalLabel() const { return m_total; }
    // "收 X 找 Y" of the last sale, until the next item is added.
    QLabel* tenderedLabel() const { return m_tendered; }
    QCheckBox* freeBox() const { return m_free; }
    QLineEdit* noteEdit() const { return m_note; }
    QCheckBox* printBox() const { return m_print; }
    QLineEdit* memberField(int i) const { return m_member[i]; } // 卡号, 姓名, 积分, 级别, 余额
    const BarSaleService& service() const { return m_svc; }
    QString lastBillNo() const { return m_lastBill; }

    void lookup();         // Enter in the goods code box
    void pickGoods();      // Enter or double click in the goods list
    void settle();         // F5
    void discountLine();   // F6, 单品折扣
    void quantityLine();   // F8
    void memberLookup();   // Ins
    void deleteLine();     // Delete, 删除
    void deleteAll();      // End
    void openCashDrawer(); // F7

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void searchChanged();
    void showGoods(const QList<BarSaleService::Goods>& goods);
    void hideGoods();
    void add(const BarSaleService::Goods& g);
    void reload(int currentRow);
    qint64 currentLine() const;
    void moveLine(int step);
    bool anywhereKey(int key);

    TDM& m_dm;
    BarSaleService m_svc;
    QList<BarSaleService::Goods> m_listed;
    QString m_lastBill;
    QLineEdit* m_code;
    QTableWidget *m_lines, *m_goods;
    QLabel* m_total;
    QLabel* m_tendered;
    QCheckBox *m_free, *m_print;
    QLabel* m_noteLabel;
    QLineEdit* m_note;
    QLineEdit* m_member[5];
};
