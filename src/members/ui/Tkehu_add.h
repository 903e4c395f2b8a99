#pragma once

#include <QDialog>

class TDM;
class QComboBox;
class QDateEdit;
class QLineEdit;

// 客户管理: adds a customer (issuing a member card when a card number is given) or edits one.
class Tkehu_add : public QDialog {
    Q_OBJECT
public:
    explicit Tkehu_add(TDM& dm, QWidget* parent = nullptr);

    // Add mode ("新建"): empty fields. Edit mode ("修改"): the customer's fields.
    void setAdd();
    void setEdit(qint64 id);
    bool isEdit() const { return m_id > 0; }

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* addressEdit() const { return m_address; }
    QLineEdit* phoneEdit() const { return m_phone; }
    QDateEdit* birthEdit() const { return m_birth; }
    QComboBox* sexBox() const { return m_sex; }
    QLineEdit* unitEdit() const { return m_unit; }
    QLineEdit* idNumberEdit() const { return m_idNumber; }
    QComboBox* typeBox() const { return m_type; }
    QLineEdit* cardEdit() const { return m_card; }
    QLineEdit* balanceEdit() const { return m_balance; }
    QComboBox* staffBox() const { return m_staff; }
    QLineEdit* rateEdit() const { return m_rate; }

    // "确定": validates and writes through the service; closes on success.
    void Button1Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void typeChosen(const QString& type);

    TDM& m_dm;
    qint64 m_id = 0;
    QLineEdit *m_name, *m_address, *m_phone, *m_unit, *m_idNumber, *m_card, *m_balance, *m_rate;
    QDateEdit* m_birth;
    QComboBox *m_sex, *m_type, *m_staff;
    QList<QWidget*> m_enterOrder;
};
