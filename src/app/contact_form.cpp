/*
 * Builds the support-request dialog: three text fields, two groups of check boxes, a memo, two
 * buttons and a clickable status bar. Submit checks the fields by their encoded byte length,
 * copies them into the public request fields and calls SendRequest. SendRequest reads those
 * fields, reads the memo afresh, and sends them as a percent-encoded GET query to the support
 * endpoint. The reply's outcome is reported through the prompter. An event filter on the status
 * bar and its label turns a left click into opening the vendor site.
 */
#include "app/contact_form.h"

#include "app/vendor_contact.h"
#include "app/vendor_links.h"
#include "platform/prompter.h"
#include "platform/text_codec.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <string>

namespace tw::app {

namespace {

// Limits count encoded bytes, not characters: a Chinese character takes two bytes in CP936, so ten
// of them already fill the name's 20.
constexpr size_t NameLimitBytes = 20;
constexpr size_t PhoneLimitBytes = 20;
constexpr size_t MemoLimitBytes = 500;
/// An endpoint that accepts the connection but never answers counts as a network failure.
constexpr int AnswerTimeoutMs = 30000;

/// A box's caption, shown in the window's language, and the text it contributes to the
/// request, in the original words whatever the language (they differ for some).
struct TChoice {
    // Translated with TForm3::tr when the box is made, so it is marked with the same context,
    // "tw::app::TForm3", for the lookup to find it.
    const char* Caption;
    // Appended to the request as it stands, trailing space included; the space is sent as %20.
    const char* Sent;
};

// Laid out two per row by index, so the ninth entry sits alone in the fifth row; the index also
// numbers the box's object name.
constexpr std::array<TChoice, 9> Kinds = {{
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "照片"), "照片 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "视频"), "视频 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "手机数据"), "手机数据 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "数据库"), "数据库 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "office文档"), "office 文档 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "文件解密"), "文件解密 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "U盘无法识别"), "U盘无法识别 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "硬盘无法识别"), "硬盘无法识别 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "其他"), "其他 "},
}};

constexpr std::array<TChoice, 6> Media = {{
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "硬盘，固态盘"), "硬盘，固态盘 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "手机"), "手机 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "U盘，存储卡"), "U盘存储卡 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "服务器"), "服务器 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "NAS，阵列柜"), "nas,阵列柜 "},
    {QT_TRANSLATE_NOOP("tw::app::TForm3", "其他"), "其他 "},
}};

// Shared by the length checks and QueryValue, so a value is measured in the same bytes that are
// sent.
std::string Cp936(const QString& text) {
    return platform::EncodeCp936(text.toStdString());
}

/// The value's CP936 bytes, every byte but A-Z a-z 0-9 - . _ ~ as %XX: a typed '&' or '='
/// stays inside its value.
QByteArray QueryValue(const QString& text) {
    const std::string bytes = Cp936(text);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toPercentEncoding();
}

/// The text of the first ticked box of a group, or empty.
template <size_t N>
QString FirstTicked(const std::array<QCheckBox*, N>& boxes, const std::array<TChoice, N>& texts) {
    // Only the first ticked box counts: with the second and fifth ticked, only the second's text
    // is sent.
    for (size_t i = 0; i < N; ++i) {
        if (boxes[i]->isChecked()) {
            return QString::fromUtf8(texts[i].Sent);
        }
    }
    // No box ticked sends an empty value, e.g. "fkind=".
    return QString();
}

// Creates N check boxes owned by the group, two per row, and stores them in boxes for FirstTicked.
// firstNumber starts the object names, e.g. 10 makes Media's boxes s10…s15.
template <size_t N>
QGroupBox* ChoiceGroup(QWidget* parent, const char* name, const QString& title, int firstNumber,
                       const std::array<TChoice, N>& choices, std::array<QCheckBox*, N>& boxes) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    auto* grid = new QGridLayout(group);
    for (size_t i = 0; i < N; ++i) {
        boxes[i] = new QCheckBox(TForm3::tr(choices[i].Caption), group);
        boxes[i]->setObjectName(QString("s%1").arg(firstNumber + static_cast<int>(i)));
        grid->addWidget(boxes[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    return group;
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

TForm3::TForm3(platform::TPrompter& prompter, QWidget* parent)
    : QDialog(parent), m_Prompter(prompter) {
    setObjectName("Form3");
    setWindowTitle(tr("联系工程师"));
    QFont formFont(QString::fromUtf8("宋体"));
    formFont.setPixelSize(12);
    setFont(formFont);
    // The executable's name without its last suffix ("tool.bin" gives "tool"). It is sent as pname
    // and titles every message.
    m_ProgramName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();

    m_Name = Edit(this, "sEdit1");
    m_Phone = Edit(this, "sEdit2");
    m_QQ = Edit(this, "sEdit3");
    auto* fields = new QFormLayout;
    fields->addRow(Caption(this, "sLabel2", tr("*  您的称呼：")), m_Name);
    fields->addRow(Caption(this, "sLabel3", tr("*  您的电话号码：")), m_Phone);
    fields->addRow(Caption(this, "sLabel4", tr("QQ号码(没有可以不填)：")), m_QQ);

    m_Memo = new QPlainTextEdit(this);
    m_Memo->setObjectName("Memo1");

    auto* submit = new QPushButton(tr("提交表单"), this);
    submit->setObjectName("sButton1");
    // Without this, Enter in a field could press a button; here it neither submits nor opens the
    // chat.
    submit->setAutoDefault(false);
    connect(submit, &QPushButton::clicked, this, &TForm3::Submit);
    auto* chat = new QPushButton(tr("联系客服QQ"), this);
    chat->setObjectName("Button1");
    chat->setAutoDefault(false);
    connect(chat, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QQChatUrl(ServiceQQNumber)); });

    m_StatusBar = new QStatusBar(this);
    m_StatusBar->setObjectName("sStatusBar1");
    m_StatusBar->setSizeGripEnabled(true);
    // The label stretches over the bar, so most clicks land on it; both are filtered below.
    m_StatusPanel = new QLabel(tr("客服电话：") + VendorPhone + tr("  客服QQ：") + ServiceQQNumber,
                               m_StatusBar);
    m_StatusPanel->setCursor(Qt::PointingHandCursor);
    m_StatusBar->addWidget(m_StatusPanel, 1);
    // Filtering the bar too makes a click on its free area open the site as well.
    m_StatusBar->installEventFilter(this);
    m_StatusPanel->installEventFilter(this);

    m_Web = new QNetworkAccessManager(this);
    m_Web->setObjectName("web");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(submit, 1);
    buttons->addWidget(chat);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Caption(this, "sLabel1", tr("填写表单内容，工程师将在5分钟内与您联系：")));
    layout->addLayout(fields);
    layout->addWidget(ChoiceGroup(this, "sGroupBox1", tr("要恢复的类型"), 1, Kinds, m_Kinds));
    layout->addWidget(ChoiceGroup(this, "sGroupBox2", tr("存储介质"), 10, Media, m_Media));
    layout->addWidget(
        Caption(this, "sLabel5", tr("备注：（可以填写详细一点的情况，方便工程师了解情况）")));
    layout->addWidget(m_Memo, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_StatusBar);
    resize(371, 590);
}

// The prompter's answer is ignored; exec then blocks until the form is closed.
void TForm3::Open() {
    m_Prompter.Ask(platform::TPrompt{
        tr("Information").toStdString(),
        tr("即将为您接通人工服务，请如实填写资料，工程师将主动与您联系。").toStdString(),
        platform::TPromptIcon::piInformation, platform::TPromptButtons::pbOK});
    exec();
}

void TForm3::ShowMessage(const QString& text) const {
    m_Prompter.Ask(platform::TPrompt{m_ProgramName.toStdString(), text.toStdString(),
                                     platform::TPromptIcon::piNone,
                                     platform::TPromptButtons::pbOK});
}

// Example: "ab" and "cd" on two lines count as 6 bytes, not 5.
QString TForm3::MemoText() const {
    // A memo's text has CR LF line breaks; they count for the limit and are sent so.
    return m_Memo->toPlainText().replace('\n', "\r\n");
}

// Clears the kind and medium first. A submit that fails a check therefore leaves them empty, while
// name, phone and QQ keep the last passed submit's values.
void TForm3::Submit() {
    KindText.clear();
    MediumText.clear();
    // Only an empty field fails; a name of spaces passes.
    if (m_Name->text().isEmpty()) {
        ShowMessage(tr("称呼不能为空，谢谢"));
        return;
    }
    if (m_Phone->text().isEmpty()) {
        ShowMessage(tr("联系电话不能为空，谢谢"));
        return;
    }
    // The || stops at the first overlong value, so the memo is encoded only when name and phone
    // fit. The QQ number has no limit.
    if (Cp936(m_Name->text()).size() > NameLimitBytes ||
        Cp936(m_Phone->text()).size() > PhoneLimitBytes ||
        Cp936(MemoText()).size() > MemoLimitBytes) {
        ShowMessage(tr("内容超长"));
        return;
    }
    KindText = FirstTicked(m_Kinds, Kinds);
    MediumText = FirstTicked(m_Media, Media);
    Phone = m_Phone->text();
    QQNumber = m_QQ->text();
    CustName = m_Name->text();
    SendRequest();
}

void TForm3::SendRequest() {
    // Fixed key order; each value is escaped on its own, so an '&' typed in the memo stays inside
    // memo.
    const QByteArray query = "pname=" + QueryValue(m_ProgramName) +
                             "&custname=" + QueryValue(CustName) +
                             "&fkind=" + QueryValue(KindText) + "&skind=" + QueryValue(MediumText) +
                             "&memo=" + QueryValue(MemoText()) + "&qq=" + QueryValue(QQNumber) +
                             "&tel=" + QueryValue(Phone);
    QUrl url = SupportEndpointUrl();
    // The query is pure ASCII after escaping, so fromLatin1 loses nothing.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    QNetworkRequest request(url);
    // No data for 30 s aborts the transfer with an error, which is reported as a failure.
    request.setTransferTimeout(AnswerTimeoutMs);
    // Returns at once. Each submit gets its own reply and connection, so several in flight report
    // separately.
    QNetworkReply* reply = m_Web->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deletion waits until control returns to the event loop, so the reads below still see a
        // live reply.
        reply->deleteLater();
        // Without an HTTP answer the attribute is invalid and toInt gives 0, which fails the
        // 200–299 range.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool sent = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        ShowMessage(sent ? tr("发送成功！") : tr("提交失败！请检查网络"));
    });
}

// Acts on release of the left button and returns true so the click goes no further; everything
// else reaches QDialog.
bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_StatusBar || watched == m_StatusPanel) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QDesktopServices::openUrl(VendorSiteUrl());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tw::app
