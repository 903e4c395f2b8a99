/*
 * Maintains the list of reasons for returned dishes kept by the returns service. The list is read
 * again at each showing and after each save or delete. The new button only clears and focuses the
 * edit; save sends the edit's text as a new reason. Delete removes the selected entry by its text
 * after a confirmation, and the exit button accepts the dialog.
 */
#include "TFtuicai_yuanyin_add.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/returnsservice.h"
#include "widgets/ui/uiprompt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFtuicai_yuanyin_add::TFtuicai_yuanyin_add(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFtuicai_yuanyin_add"_s);
    setWindowTitle(u"退菜原因编辑"_s);
    auto* l = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(u"DBGrid1"_s);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"edtReason"_s);
    m_edit->setPlaceholderText(u"退菜原因"_s);
    left->addWidget(m_list);
    left->addWidget(m_edit);
    l->addLayout(left, 1);
    auto* box = new QGroupBox(u"编辑"_s, this);
    auto* bl = new QVBoxLayout(box);
    const QStringList captions{u"新增"_s, u"保存"_s, u"删除"_s, u"退出"_s};
    QList<QPushButton*> buttons;
    // Buttons are named Button1 to Button4 in caption order, and the connects below pick them by
    // that index.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(captions[i], box);
        b->setObjectName(u"Button%1"_s.arg(i + 1));
        b->setAutoDefault(false);
        bl->addWidget(b);
        buttons << b;
    }
    bl->addStretch();
    l->addWidget(box);
    connect(buttons[0], &QPushButton::clicked, this, &TFtuicai_yuanyin_add::addClick);
    connect(buttons[1], &QPushButton::clicked, this, &TFtuicai_yuanyin_add::saveClick);
    connect(buttons[2], &QPushButton::clicked, this, &TFtuicai_yuanyin_add::deleteClick);
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::accept);
    resize(360, 260);
}

void TFtuicai_yuanyin_add::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    reload();
}

void TFtuicai_yuanyin_add::reload() {
    m_list->clear();
    m_list->addItems(ReturnsService(m_dm.main(), AppSettings::instance(), Clock::instance()).reasons());
}

void TFtuicai_yuanyin_add::addClick() {
    m_edit->clear();
    m_edit->setFocus();
}

void TFtuicai_yuanyin_add::saveClick() {
    try {
        // The text is passed as typed; a refusal arrives as a HotelError and is shown, leaving the
        // text in the edit for correction.
        ReturnsService(m_dm.main(), AppSettings::instance(), Clock::instance()).addReason(m_edit->text());
        m_edit->clear();
        reload();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void TFtuicai_yuanyin_add::deleteClick() {
    QListWidgetItem* it = m_list->currentItem();
    if (!it)
        return;
    if (!UiPrompt::confirm(this, AppSettings::instance().productName + u"餐饮管理系统"_s,
                           u"确实要删除该退菜原因吗？"_s))
        return;
    // The reason is removed by its displayed text, not by a row id.
    ReturnsService(m_dm.main(), AppSettings::instance(), Clock::instance()).removeReason(it->text());
    reload();
}
