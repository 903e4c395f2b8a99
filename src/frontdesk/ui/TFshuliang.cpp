/*
 * Asks for a quantity, starting from m_quantity and returning the entered value as Money in
 * m_result. Each showing resets m_result to a default Money, so a cancelled dialog leaves it at
 * that value. Confirming parses the text and refuses anything that is not a number or is negative,
 * keeping the dialog open with the text selected.
 */
#include "TFshuliang.h"

#include "widgets/ui/uiprompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFshuliang::TFshuliang(QWidget* parent) : QDialog(parent) {
    setObjectName(u"TFshuliang"_s);
    setWindowTitle(u"修改数量"_s);
    auto* f = new QFormLayout(this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"Edit1"_s);
    m_edit->setMinimumWidth(160);
    f->addRow(u"数量："_s, m_edit);
    auto* h = new QHBoxLayout;
    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"Button1"_s);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"Button2"_s);
    h->addStretch();
    for (QPushButton* b : {ok, cancel}) {
        // Enter belongs to the edit, not to a default button.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    f->addRow(h);
    connect(m_edit, &QLineEdit::returnPressed, this, &TFshuliang::Button1Click);
    connect(ok, &QPushButton::clicked, this, &TFshuliang::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFshuliang::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_result = Money();
    m_edit->setText(m_quantity.toString());
    m_edit->setFocus();
    // Selected so that typing replaces the old quantity.
    m_edit->selectAll();
}

void TFshuliang::Button1Click() {
    Money q;
    if (!Money::tryParse(m_edit->text(), &q)) {
        // Nothing is returned for a text that is no number; the cashier types again.
        UiPrompt::warn(this, u"数量必须是数字："_s + m_edit->text().trimmed());
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    // Zero passes; only values below zero are refused.
    if (q.isNegative()) {
        UiPrompt::warn(this, u"数量不能为负数"_s);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    // m_result is set only after both checks pass.
    m_result = q;
    accept();
}
