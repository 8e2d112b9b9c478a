/*
 * Shows a text in a frameless read-only memo above a panel with two centred buttons. The
 * constructor creates the widgets, sets their captions and then places them. There is no Qt
 * layout: FormResize computes the places by hand and runs again at every resize.
 */
#include "ui/common/form_msg_box.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/constlangv.h"
#include "core/context.h"
#include "ui/common/edit_utils.h"
#include "ui/common/screen_fit.h"

TfrmFormMsgBox::TfrmFormMsgBox(Context& ctx, QWidget* parent) : QDialog(parent) {
    setObjectName("frmFormMsgBox");
    setFont(QFont("Tahoma"));
    mmoInfo_ = new QPlainTextEdit(this);
    mmoInfo_->setObjectName("mmoInfo");
    mmoInfo_->setReadOnly(true);
    mmoInfo_->setFrameShape(QFrame::NoFrame);
    QPalette pal = mmoInfo_->palette();
    pal.setColor(QPalette::Base, ColorEditReadOnly());
    mmoInfo_->setPalette(pal);

    pnlB_ = new QWidget(this);
    pnlB_->setObjectName("pnlB");
    btnOk_ = new QPushButton(pnlB_);
    btnOk_->setObjectName("btnOk");
    btnCancel_ = new QPushButton(pnlB_);
    btnCancel_->setObjectName("btnCancel");
    // The left edge 0 is provisional; FormResize sets the real one.
    for (QPushButton* b : {btnOk_, btnCancel_}) b->setGeometry(0, ButtonTop, ButtonWidth, ButtonHeight);
    connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Needs both buttons to exist, since it writes their captions.
    FormCreate(ctx);
    resize(380, 75);
    // Qt holds back the resize event of a window not yet shown, so the children are placed here
    // directly.
    FormResize();
}

void TfrmFormMsgBox::FormCreate(Context& ctx) {
    if (ctx.ConstLangV) {
        setWindowTitle(QString::fromStdString(ctx.ConstLangV->MsgTitleMessage));
        btnOk_->setText(QString::fromStdString(ctx.ConstLangV->TextOK));
        btnCancel_->setText(QString::fromStdString(ctx.ConstLangV->TextCancel));
    }
    // Buttons without a caption (no language texts loaded) still show what they do.
    if (btnOk_->text().isEmpty()) btnOk_->setText("OK");
    if (btnCancel_->text().isEmpty()) btnCancel_->setText("Cancel");
}

void TfrmFormMsgBox::SetText(const std::string& text) { mmoInfo_->setPlainText(QString::fromStdString(text)); }

void TfrmFormMsgBox::FormResize() {
    const int w = width(), h = height();
    pnlB_->setGeometry(0, h - PanelHeight, w, PanelHeight);
    mmoInfo_->setGeometry(0, 0, w, h - PanelHeight);
    // At width 380 this gives (380 - 150 - 64) / 2 = 83, which puts Cancel at 83 + 75 + 64 = 222.
    // Below width 214 the result is negative and OK starts left of the panel.
    const int okLeft = (w - 2 * ButtonWidth - ButtonGap) / 2;  // rounded toward zero
    btnOk_->move(okLeft, ButtonTop);
    btnCancel_->move(okLeft + ButtonWidth + ButtonGap, ButtonTop);
}

void TfrmFormMsgBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

// Centres at every show event, not just the first.
void TfrmFormMsgBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
}
