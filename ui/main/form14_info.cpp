/*
 * Asks the selected printer about itself and puts the answers beside their captions. The
 * constructor builds hidden label pairs and LayoutRows shows the pairs that suit the model; the
 * first showing then runs FormShow, which calls Query. Query opens the port if needed, sends its
 * questions as one series and fills the labels by index. While that runs, busy_ makes done()
 * refuse to close the window. Both done() and the destructor release the port through ClosePort,
 * which acts once.
 */
#include "ui/main/form14_info.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <string_view>

#include "comm/lib_modules.h"
#include "comm/named_value_series.h"
#include "comm/printed_length.h"
#include "comm/printer_cmd.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/msgbox_routines.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/message_step.h"

namespace {

constexpr int CaptionLeft = 8;
constexpr int ValueLeft = 149;
// Row n has its top at n * 25 - 15, so four rows start at 10, 35, 60 and 85. At 20 high the fourth
// ends at 105, inside the panel's height of 4 * 25 + 2 * 15 = 130.
constexpr int RowPitch = 25;
constexpr int RowOffset = 15;

// A label of the panel, hidden until its row is laid out.
QLabel* PanelLabel(QWidget* panel, const char* name, const QString& text, int width) {
    auto* l = new QLabel(text, panel);
    l->setObjectName(name);
    l->resize(width, 20);
    // An explicit hide outlasts the showing of the parent, so a row that LayoutRows leaves out
    // stays invisible.
    l->hide();
    return l;
}

}  // namespace

std::string InfoMileageText(const Context& ctx, const std::string& model, const std::string& reply) {
    // Tested before any parsing: for these models even a reply made of digits alone is taken as
    // finished text and must not be converted.
    if (IsModelInTailList(model, InfoModelsMileageAsText)) return reply + "m";
    long long count = 0;
    if (!ParseMileageCount(reply, count)) return reply;
    return MileageMetresText(ctx, count, false) + "m";
}

TForm14::TForm14(Context& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName("Form14");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedSize(420, 4 * RowPitch + 2 * RowOffset);
    const QString placeholder = QString::fromLatin1(InfoValuePlaceholder);
    // The captions are 149 - 8 - 4 = 137 wide and so end 4 before the value column.
    lblPrinterName = PanelLabel(Panel1, "lblPrinterName", "", ValueLeft - CaptionLeft - 4);
    lblPrinterName1 = PanelLabel(Panel1, "lblPrinterName1", placeholder, 260);
    lblSerialNo = PanelLabel(Panel1, "lblSerialNo", "", ValueLeft - CaptionLeft - 4);
    lblSerialNo1 = PanelLabel(Panel1, "lblSerialNo1", placeholder, 260);
    lblPrinterVersion = PanelLabel(Panel1, "lblPrinterVersion", "", ValueLeft - CaptionLeft - 4);
    lblPrinterVersion1 = PanelLabel(Panel1, "lblPrinterVersion1", placeholder, 260);
    lblMileage = PanelLabel(Panel1, "lblMileage", "", ValueLeft - CaptionLeft - 4);
    lblMileage1 = PanelLabel(Panel1, "lblMileage1", placeholder, 260);
    btnClose = new QPushButton(this);
    btnClose->setObjectName("btnClose");
    btnClose->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
    connect(btnClose, &QPushButton::clicked, this, &TForm14::btnCloseClick);

    const auto setText = [this](QWidget* control, const char* key) { SetControlCaption(control, LangText(ctx_, key)); };
    setWindowTitle(QString::fromStdString(LangText(ctx_, "lblPrinterInformation")));
    setText(lblPrinterName, "FormPrinterManage_lblPrinterName");
    setText(lblSerialNo, "lblSerialNo");
    setText(lblPrinterVersion, "lblPrinterVersion");
    setText(lblMileage, "lblMileage");
    setText(btnClose, "_Close");
    LayoutRows();
}

TForm14::~TForm14() { ClosePort(); }

// The rows shown here and the values asked in Query are chosen by different lists.
// InfoModelsVersionMileage holds the models of both layout lists, so a model added to either has
// to be added there too, or its version and mileage rows keep the placeholder.
void TForm14::LayoutRows() {
    const std::string& model = ctx_.CurPrinterModel;
    if (IsModelInTailList(model, InfoModelsNameSerial)) {
        AddRow(lblPrinterName, lblPrinterName1);
        AddRow(lblSerialNo, lblSerialNo1);
        AddRow(lblPrinterVersion, lblPrinterVersion1);
        AddRow(lblMileage, lblMileage1);
    } else if (IsModelInTailList(model, InfoModelsLayoutShort)) {
        AddRow(lblPrinterVersion, lblPrinterVersion1);
        AddRow(lblMileage, lblMileage1);
    }
}

void TForm14::AddRow(QLabel* caption, QLabel* value) {
    ++rowCount_;
    const int top = rowCount_ * RowPitch - RowOffset;
    caption->move(CaptionLeft, top);
    value->move(ValueLeft, top);
    caption->show();
    value->show();
    layoutControls_.push_back(caption);
    layoutControls_.push_back(value);
}

void TForm14::setVisible(bool visible) {
    QDialog::setVisible(visible);
    OpenWhenShown(this, visible, shown_, [this] { FormShow(); });
}

void TForm14::FormShow() {
    // The Close button stays enabled: during the queries its click is the way out's close.
    busy_ = true;
    {
        // The braces end wayOut while busy_ is still set, so done() refuses during its whole life.
        const ExchangeWayOut wayOut(ctx_, this);
        Query();
    }
    busy_ = false;
}

void TForm14::Query() {
    // The flag is set after a successful open alone. When the open fails, no question is sent and
    // the labels keep their placeholders.
    if (!ctx_.PortOpenedOnce) {
        ctx_.LastResult = PrtPortOpen(ctx_, ctx_.CurPortString);
        if (ctx_.LastResult != 0) {
            ShowErrorBox(ctx_, ctx_.Lang_Err_OpenPort);
            return;
        }
        ctx_.PortOpenedOnce = true;
    }
    DrainPrinterInput(ctx_);

    const std::string& model = ctx_.CurPrinterModel;
    // Every value of the model's rows is asked; an answer with text fills its label, and a row
    // without one keeps its placeholder. A printer that answers none of them, or stops answering,
    // is said not to answer.
    const NamedValueRead how =
        ctx_.CurPortString.find("NET,") == std::string::npos ? NamedValueRead::GetVal : NamedValueRead::GetValWait;
    struct Row {
        QLabel* label;
        bool dropFirst;  // the answer begins with a character that is not part of the value
        bool mileage;
    };
    // The two lists run in parallel: entry i of each belongs to read.Values[i]. Push to both
    // together and in the same order, or an answer lands in another row's label.
    std::vector<NamedValueAsk> asks;
    std::vector<Row> rows;
    if (IsModelInTailList(model, InfoModelsNameSerial)) {
        asks.push_back({PCmdVal_printer, how});
        rows.push_back({lblPrinterName1, true, false});
        asks.push_back({PCmdVal_serial_no, how});
        rows.push_back({lblSerialNo1, true, false});
    }
    if (IsModelInTailList(model, InfoModelsVersionMileage)) {
        asks.push_back({PCmdVal_printer_version, how});
        rows.push_back({lblPrinterVersion1, false, false});
        asks.push_back({PCmdVal_mileage, how});
        rows.push_back({lblMileage1, false, true});
    }
    if (asks.empty()) return;
    const NamedValueSeries read = ReadNamedValueSeries(ctx_, asks);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!read.Values[i]) continue;
        std::string text = DecodeText(std::string_view(*read.Values[i]), ctx_.AnsiCodePage);
        if (text.empty()) continue;
        // The text is UTF-8 by now, so one character can take several bytes. For the bytes C3 A9
        // 41, A9 masked with C0 gives 80, n grows to 2 and the single byte 41 remains.
        if (rows[i].dropFirst) {
            size_t n = 1;  // the first character, with its UTF-8 continuation bytes
            while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
            text.erase(0, n);
        }
        if (rows[i].mileage) text = InfoMileageText(ctx_, model, text);
        rows[i].label->setText(QString::fromStdString(text));
    }
    // Comes after the loop, so the values that arrived before the stop are already in their labels
    // when the box appears.
    if (read.Stopped) ShowErrorBox(ctx_, LangText(ctx_, "Lang_PrinterNoAnswer"));
}

// close() ends in done() by way of QDialog's reject(), as Escape and the title bar's button do, so
// the busy_ check there covers these ways too.
void TForm14::btnCloseClick() { close(); }

void TForm14::done(int r) {
    if (busy_) return;  // the queries in progress finish first
    ClosePort();
    QDialog::done(r);
}

void TForm14::ClosePort() {
    if (!shown_ || closed_) return;  // the port is opened when the window is first shown
    // The destructor comes here again after done(); the flag keeps that second call from closing a
    // port that may have been opened elsewhere in between.
    closed_ = true;
    PrtPortClose(ctx_);
    ctx_.PortOpenedOnce = false;
}
