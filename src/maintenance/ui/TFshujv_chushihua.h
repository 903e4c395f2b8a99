#pragma once

#include <QDialog>
#include <QList>

class TDM;
class QCheckBox;
class QLineEdit;

// 数据初始化: empties chosen groups of tables behind the operator's own password.
class TFshujv_chushihua : public QDialog {
    Q_OBJECT
public:
    explicit TFshujv_chushihua(TDM& dm, QWidget* parent = nullptr);

    QLineEdit* passwordEdit() const { return m_password; }
    // One box per group, in the order they run.
    const QList<QCheckBox*>& groupBoxes() const { return m_groups; }
    void initClick(); // 初始化

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDM& m_dm;
    QLineEdit* m_password;
    QList<QCheckBox*> m_groups;
};
