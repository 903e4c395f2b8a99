#pragma once

#include <QDialog>

class TDM;
class QCheckBox;
class QDateEdit;
class QTableWidget;

// 登陆日志: the logins, all or those of whole days from one date to another.
class TFdenglu_rizhi : public QDialog {
    Q_OBJECT
public:
    explicit TFdenglu_rizhi(TDM& dm, QWidget* parent = nullptr);

    QCheckBox* rangeBox() const { return m_range; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QTableWidget* grid() const { return m_grid; }
    void queryClick(); // 查询

private:
    void fill(const QDate& from, const QDate& to);

    TDM& m_dm;
    QCheckBox* m_range;
    QDateEdit *m_from, *m_to;
    QTableWidget* m_grid;
};
