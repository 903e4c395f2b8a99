/*
 * Small factories and stylers that give the settlement and member windows the same field look;
 * each widget is parented to the given widget and named from a Latin-1 object name. makeAmount
 * stores its colour in the "amountColor" property. colourBySign later reads that property to
 * switch between it and a negative colour. Both functions rewrite the whole style sheet, so each
 * one puts back the read-only background itself.
 */
#include "formfields.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace FormFields {

QLineEdit* edit(QWidget* parent, const char* objectName, bool readOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    if (readOnly) {
        e->setReadOnly(true);
        // NoFocus keeps Tab from stopping on read-only figures.
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(u"QLineEdit { background: #f3f5f8; color: #333; }"_s);
    }
    return e;
}

void makeAmount(QLineEdit* e, const QString& color, int pointSize) {
    QFont f = e->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    e->setFont(f);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum height grows with the font: 16 points gives 38 pixels.
    e->setMinimumHeight(pointSize * 2 + 6);
    e->setProperty("amountColor", color);
    // setStyleSheet replaces the sheet that edit() gave a read-only field, so its background is
    // added again here.
    const QString base = e->isReadOnly() ? u"background: #f3f5f8;"_s : QString();
    e->setStyleSheet(u"QLineEdit { %1 color: %2; }"_s.arg(base, color));
}

void colourBySign(QLineEdit* e, bool negative, const QString& negativeColor) {
    const QString color = negative ? negativeColor : e->property("amountColor").toString();
    // "shownColor" records the colour last applied, so repeated calls with the same sign skip
    // rebuilding the style sheet.
    if (e->property("shownColor").toString() == color)
        return;
    e->setProperty("shownColor", color);
    const QString base = e->isReadOnly() ? u"background: #f3f5f8;"_s : QString();
    e->setStyleSheet(u"QLineEdit { %1 color: %2; }"_s.arg(base, color));
}

void alignMoney(QLineEdit* e) {
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QPushButton* button(QWidget* parent, const QString& caption, const char* objectName) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    // The button is neither auto-default nor default, so pressing Enter in a field of the dialog
    // does not click it.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setMinimumHeight(30);
    return b;
}

QDateEdit* dateEdit(QWidget* parent, const char* objectName) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(objectName));
    d->setCalendarPopup(true);
    d->setDisplayFormat(u"yyyy-MM-dd"_s);
    return d;
}

QLabel* label(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void setText(QLineEdit* e, const QString& text) {
    e->setText(text);
    // Moving the cursor back to the start lets a text longer than the field show its beginning.
    e->setCursorPosition(0);
}

QPushButton* okCancel(QDialog* dialog, QBoxLayout* root) {
    auto* buttons = new QHBoxLayout;
    auto* ok = button(dialog, u"确定"_s, "btnOk");
    auto* cancel = button(dialog, u"取消"_s, "btnCancel");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    // Only 取消 is connected here; the caller connects the returned 确定 to its own handling.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

} // namespace FormFields
