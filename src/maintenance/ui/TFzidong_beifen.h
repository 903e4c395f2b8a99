#pragma once

#include <QDialog>

class TDM;
class QCheckBox;
class QLineEdit;

// 数据自动备份: whether the program backs up when it closes, and into which folder.
class TFzidong_beifen : public QDialog {
    Q_OBJECT
public:
    explicit TFzidong_beifen(TDM& dm, QWidget* parent = nullptr);

    QCheckBox* autoBox() const { return m_auto; }
    QLineEdit* folderEdit() const { return m_folder; }
    void chooseClick(); // 选择
    void okClick();     // 确定

private:
    TDM& m_dm;
    QCheckBox* m_auto;
    QLineEdit* m_folder;
};
