/*
 * Drives the support contact form, the welcome dialog and the about box through Qt Test, with a
 * scripted prompter in place of message boxes. A local fake HTTP endpoint records every request
 * target the form sends and answers with a chosen status. Its address reaches the form through an
 * environment variable, so tests check both the message the user sees and the exact query sent.
 * Link clicks are caught by registering a recorder as the http and https handler of
 * QDesktopServices. Only the endpoint is shared between tests, and init resets its status, targets
 * and address before each one.
 */
#include "app/about_dialog.h"
#include "app/contact_form.h"
#include "app/welcome_dialog.h"
#include "support/scripted_prompter.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

using namespace tw;
using app::TForm3;
using app::TWelcomeDialog;

namespace {

/// A web server on 127.0.0.1 that answers every request with Status and an empty body and
/// records the request targets ("/index.php?…").
class TFakeEndpoint final : public QObject {
public:
    // HTTP status written into every response. Answer sets it per row and init puts it back to
    // 200; the value 0 is only used together with an address nothing listens on.
    int Status = 200;
    // Request targets in arrival order, one per request whose header is complete. init clears it,
    // so each test sees only its own requests.
    QList<QByteArray> Targets;

    // Binds to an ephemeral port on the loopback address. A failure aborts the whole run, since no
    // test can work without the endpoint.
    TFakeEndpoint() {
        if (!m_Server.listen(QHostAddress::LocalHost)) {
            qFatal("cannot listen on 127.0.0.1");
        }
        // All pending connections are drained in one pass, because one newConnection signal may
        // stand for several sockets.
        connect(&m_Server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_Server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                // Sockets delete themselves once they disconnect, whether the peer or Read closed
                // them.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QByteArray Url() const {
        return "http://127.0.0.1:" + QByteArray::number(m_Server.serverPort());
    }

private:
    // Bytes are buffered per socket until the blank line that ends the header arrives, since one
    // request can come in several readyRead chunks. The target is the middle token of a three-part
    // request line such as "GET /x HTTP/1.1". A line that does not split into three parts records
    // the whole buffer instead, so a failed comparison shows what arrived.
    void Read(QTcpSocket* socket) {
        QByteArray& received = m_Received[socket];
        received += socket->readAll();
        if (!received.contains("\r\n\r\n")) {
            return;
        }
        // Only the first line is split on spaces. A target containing a raw space would give more
        // than three parts and fall back to the whole buffer.
        const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
        Targets << (requestLine.size() == 3 ? requestLine[1] : received);
        // The buffer is dropped before replying, so a later socket at the same address cannot
        // inherit stale bytes.
        m_Received.remove(socket);
        // An empty body with Content-Length 0 and Connection: close lets the client finish without
        // waiting for more data.
        socket->write("HTTP/1.1 " + QByteArray::number(Status) +
                      " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer m_Server;
    // Partial request bytes per socket, removed once the header is complete.
    QHash<QTcpSocket*, QByteArray> m_Received;
};

/// Takes the addresses handed to QDesktopServices::openUrl.
class TUrlRecorder final : public QObject {
    Q_OBJECT
public:
    // Each URL in fully encoded form, in the order QDesktopServices handed them over.
    QStringList Opened;
public slots:
    // This must be a slot, because setUrlHandler calls it by its name "Open" through the
    // meta-object system.
    void Open(const QUrl& url) { Opened << url.toString(QUrl::FullyEncoded); }
};

// Looks up a descendant by object name and type. A missing child aborts with its name, rather than
// letting a later call dereference null.
template <typename T> T* Child(QObject* parent, const QString& name) {
    T* child = parent->findChild<T*>(name);
    if (!child) {
        qFatal("no child %s", qPrintable(name));
    }
    return child;
}

// Texts of every prompt shown so far, in order. Tests compare them as one list, so a second,
// unexpected message also fails.
QStringList Messages(const test::TScriptedPrompter& prompter) {
    QStringList texts;
    for (const platform::TPrompt& prompt : prompter.Shown()) {
        texts << QString::fromStdString(prompt.Text);
    }
    return texts;
}

// Fields are found by object name; sEdit3 gets qq, which defaults to empty. Ticks only ever check
// boxes, so each test starts from a new form.
void Fill(TForm3& form, const QString& name, const QString& phone, const QString& memo,
          const QStringList& ticks = {}, const QString& qq = {}) {
    Child<QLineEdit>(&form, "sEdit1")->setText(name);
    Child<QLineEdit>(&form, "sEdit2")->setText(phone);
    Child<QLineEdit>(&form, "sEdit3")->setText(qq);
    Child<QPlainTextEdit>(&form, "Memo1")->setPlainText(memo);
    for (const QString& box : ticks) {
        Child<QCheckBox>(&form, box)->setChecked(true);
    }
}

// Texts the form shows after a successful and a failed submission; prompt texts are compared
// against them exactly.
const QString Sent = QString::fromUtf8("发送成功！");
const QString Failed = QString::fromUtf8("提交失败！请检查网络");
const QString Zhang = QString::fromUtf8("张");

} // namespace

// QTest runs the private slots in declaration order. initTestCase and cleanupTestCase bracket the
// run, and init runs before each data row.
class TSupportTest final : public QObject {
    Q_OBJECT
    TFakeEndpoint* m_Endpoint = nullptr;

    /// Submits and waits for the first message; then waits a little longer so that a
    /// second message or a late request would be seen.
    static void SubmitAndSettle(TForm3& form, const test::TScriptedPrompter& prompter) {
        Child<QPushButton>(&form, "sButton1")->click();
        // The first prompt may be a validation message or the network result. Ten seconds leaves
        // room for the round trip to the local endpoint.
        QTRY_VERIFY_WITH_TIMEOUT(!prompter.Shown().empty(), 10000);
        // 50 ms more lets a second message or a late request arrive, so the exact-count
        // comparisons that follow would catch it.
        QTest::qWait(50);
    }

private slots:
    // Runs once before all tests; the endpoint lives until cleanupTestCase.
    void initTestCase() {
        // A proxy from the environment must not stand between the form and the test server.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        m_Endpoint = new TFakeEndpoint;
        // The form reads its server address from this variable. It is set here and again in init,
        // because Answer overwrites it.
        qputenv("TARNWELL_SUPPORT_URL", m_Endpoint->Url());
    }
    void cleanupTestCase() { delete m_Endpoint; }
    // Runs before every data row and undoes what the previous row changed.
    void init() {
        m_Endpoint->Status = 200;
        m_Endpoint->Targets.clear();
        qputenv("TARNWELL_SUPPORT_URL", m_Endpoint->Url());
    }

    // Rows follow the order in which checks fire: an empty name is reported before an empty phone,
    // and an empty phone before any length. Limits count bytes of an encoding that, as the Query
    // targets show, takes two bytes per Chinese character. Name and phone are at most 20 bytes,
    // and the memo at most 500 with a line break counted as CR LF. For example, 11 Chinese
    // characters are 22 bytes and too long, while 9 characters plus "ab" are 18 + 2 = 20 bytes and
    // pass.
    void ChecksInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("message");
        const QString empty = QString::fromUtf8("称呼不能为空，谢谢");
        const QString noPhone = QString::fromUtf8("联系电话不能为空，谢谢");
        const QString tooLong = QString::fromUtf8("内容超长");
        QTest::newRow("name and phone empty") << ""
                                              << ""
                                              << "" << empty;
        QTest::newRow("phone empty") << "Li"
                                     << ""
                                     << "" << noPhone;
        QTest::newRow("empty phone before a long name") << Zhang.repeated(11) << ""
                                                        << "" << noPhone;
        QTest::newRow("name of 11 Chinese characters") << Zhang.repeated(11) << "1"
                                                       << "" << tooLong;
        QTest::newRow("name of 21 ASCII bytes") << QString(21, 'a') << "1"
                                                << "" << tooLong;
        QTest::newRow("phone of 21 bytes") << "Li" << QString(21, '1') << "" << tooLong;
        QTest::newRow("memo of 251 Chinese characters") << "Li"
                                                        << "1" << Zhang.repeated(251) << tooLong;
        // 499 ASCII bytes plus a newline sent as CR LF make 501 bytes, one over the memo limit,
        // although the QString holds only 500 characters.
        QTest::newRow("memo line break counts CR LF") << "Li"
                                                      << "1" << QString(499, 'a') + "\n"
                                                      << tooLong;
        // 10 Chinese characters are 20 bytes, 20 digits are 20 bytes and 250 Chinese characters
        // are 500 bytes. Each field sits exactly at its limit, so the form submits.
        QTest::newRow("every field at its limit")
            << Zhang.repeated(10) << QString(20, '1') << Zhang.repeated(250) << Sent;
        QTest::newRow("mixed name of 20 bytes") << Zhang.repeated(9) + "ab"
                                                << "1"
                                                << "" << Sent;
    }
    // Exactly one message is expected. A request reaches the endpoint only when that message is
    // the success text, so a failed check must send nothing.
    void ChecksInOrder() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, memo);
        QFETCH(QString, message);
        test::TScriptedPrompter prompter(platform::TPromptAnswer::paOK);
        TForm3 form(prompter);
        Fill(form, name, phone, memo);
        SubmitAndSettle(form, prompter);
        QCOMPARE(Messages(prompter), QStringList{message});
        QCOMPARE(m_Endpoint->Targets.size(), message == Sent ? 1 : 0);
    }

    // fkind and skind hold the encoded captions of the ticked boxes in each group, each followed
    // by an encoded space, and are empty when nothing is ticked. They are compared byte for byte
    // as the form percent-encodes them.
    void Query_data() {
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QByteArray>("fkind");
        QTest::addColumn<QByteArray>("skind");
        QTest::newRow("nothing ticked") << QStringList{} << QByteArray() << QByteArray();
        // Four boxes are ticked, yet each group yields a single caption.
        QTest::newRow("first ticked box of each group")
            << QStringList{"s9", "s2", "s15", "s12"} << QByteArray("%CA%D3%C6%B5%20")
            << QByteArray("U%C5%CC%B4%E6%B4%A2%BF%A8%20");
        QTest::newRow("texts that differ from the captions")
            << QStringList{"s5", "s14"} << QByteArray("office%20%CE%C4%B5%B5%20")
            << QByteArray("nas%2C%D5%F3%C1%D0%B9%F1%20");
        QTest::newRow("last boxes") << QStringList{"s9", "s15"} << QByteArray("%C6%E4%CB%FB%20")
                                    << QByteArray("%C6%E4%CB%FB%20");
    }
    // Name, memo and phone carry '&', '=', a space and a line break, so the expected target shows
    // each one escaped: %26, %3D, %20 and %0D%0A. Parameters come in a fixed order, from pname to
    // tel.
    void Query() {
        QFETCH(QStringList, ticks);
        QFETCH(QByteArray, fkind);
        QFETCH(QByteArray, skind);
        test::TScriptedPrompter prompter(platform::TPromptAnswer::paOK);
        TForm3 form(prompter);
        Fill(form, QString::fromUtf8("张三&x"), "138 0000", QString::fromUtf8("a&b=c\n第二行"),
             ticks, "12345");
        SubmitAndSettle(form, prompter);
        QCOMPARE(Messages(prompter), QStringList{Sent});
        QCOMPARE(
            m_Endpoint->Targets,
            QList<QByteArray>{"/index.php?pname=tw_ui_support_tests&custname=%D5%C5%C8%FD%26x"
                              "&fkind=" +
                              fkind + "&skind=" + skind +
                              "&memo=a%26b%3Dc%0D%0A%B5%DA%B6%FE%D0%D0&qq=12345&tel=138%200000"});
    }

    // 2xx answers count as success; 404, 500 and a refused connection count as failure.
    void Answer_data() {
        QTest::addColumn<int>("status"); // 0: the connection is refused
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << 200 << Sent;
        QTest::newRow("204") << 204 << Sent;
        QTest::newRow("404") << 404 << Failed;
        QTest::newRow("500") << 500 << Failed;
        QTest::newRow("connection refused") << 0 << Failed;
    }
    void Answer() {
        QFETCH(int, status);
        QFETCH(QString, message);
        m_Endpoint->Status = status;
        // A free port is found by listening on an ephemeral port and closing it again, so the
        // form's connection is refused. init restores the endpoint's address for the next row.
        if (status == 0) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            qputenv("TARNWELL_SUPPORT_URL", "http://127.0.0.1:" + QByteArray::number(port));
        }
        test::TScriptedPrompter prompter(platform::TPromptAnswer::paOK);
        TForm3 form(prompter);
        Fill(form, "Li", "1", "");
        SubmitAndSettle(form, prompter);
        QCOMPARE(Messages(prompter), QStringList{message});
    }

    // form.Open shows an information prompt and then runs the form modally. The zero-delay timer
    // fires only once that modal loop is running, and rejects the form so Open returns.
    void Open() {
        test::TScriptedPrompter prompter(platform::TPromptAnswer::paOK);
        TForm3 form(prompter);
        QTimer::singleShot(0, &form, [&] { form.reject(); });
        form.Open();
        QCOMPARE(Messages(prompter),
                 QStringList{QString::fromUtf8(
                     "即将为您接通人工服务，请如实填写资料，工程师将主动与您联系。")});
        QCOMPARE(prompter.Shown()[0].Icon, platform::TPromptIcon::piInformation);
    }

    // mode is the one argument OnMode should receive: 1, 2 and 3 for the three task buttons, 0
    // when it must not be called. accepted is what Execute returns; only the window's close box
    // gives false.
    void WelcomeModes_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("mode"); // 0: OnMode is not called
        QTest::addColumn<bool>("accepted");
        QTest::newRow("recover deleted data") << "ButtonUndelete" << 1 << true;
        QTest::newRow("quick-formatted drive") << "ButtonFindLostData" << 2 << true;
        QTest::newRow("lost partitions") << "ButtonFindLostDrive" << 3 << true;
        QTest::newRow("close button") << "OKBtn" << 0 << true;
        QTest::newRow("escape") << "escape" << 0 << true;
        QTest::newRow("close box") << "close" << 0 << false;
    }
    void WelcomeModes() {
        QFETCH(QString, trigger);
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        TWelcomeDialog dialog;
        std::vector<int> modes;
        bool shownDuringFlow = false;
        // The flow does nothing, as when the user cancels the drive selection.
        dialog.OnMode = [&](int chosen) {
            modes.push_back(chosen);
            shownDuringFlow = dialog.isVisible();
        };
        // Runs once Execute's modal loop has started. If the trigger left the dialog open,
        // done(-1) ends it so the test cannot hang.
        QTimer::singleShot(0, &dialog, [&] {
            if (trigger == "escape") {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else if (trigger == "close") {
                dialog.close();
            } else {
                Child<QPushButton>(&dialog, trigger)->click();
            }
            if (dialog.isVisible()) {
                dialog.done(-1);
            }
        });
        QCOMPARE(dialog.Execute(), accepted);
        QCOMPARE(modes, mode ? std::vector<int>{mode} : std::vector<int>{});
        // OnMode recorded the dialog's visibility, so this shows the dialog was hidden before the
        // chosen mode ran.
        QVERIFY(!shownDuringFlow);
    }

    // Clicks each link-bearing control in turn, then compares every address handed to
    // QDesktopServices. Both schemes go to the recorder, so no browser starts. The handlers are
    // removed before comparing, so other tests are unaffected.
    void Links() {
        TUrlRecorder recorder;
        QDesktopServices::setUrlHandler("https", &recorder, "Open");
        QDesktopServices::setUrlHandler("http", &recorder, "Open");
        // Chat address expected from both welcome dialog controls.
        const QString vendorChat = "https://wpa.qq.com/msgrd?v=3&uin=800123456&site=qq&menu=yes";
        {
            TWelcomeDialog welcome;
            welcome.show();
            Child<QPushButton>(&welcome, "BitBtn4")->click();
            QTest::mouseClick(Child<QLabel>(&welcome, "Label3"), Qt::LeftButton);
        }
        {
            // An unattended prompter keeps the form's prompts from blocking.
            platform::TUnattendedPrompter unattended;
            TForm3 form(unattended);
            form.show();
            Child<QPushButton>(&form, "Button1")->click();
            QStatusBar* bar = Child<QStatusBar>(&form, "sStatusBar1");
            // The status bar's first QLabel carries the link.
            QTest::mouseClick(bar->findChild<QLabel*>(), Qt::LeftButton);
        }
        {
            app::TAboutDialog about;
            about.show();
            // Mouse clicks on labels need an exposed window, so the labels have real geometry.
            QVERIFY(QTest::qWaitForWindowExposed(&about));
            QTest::mouseClick(Child<QLabel>(&about, "LabelHTMLaddress2"), Qt::LeftButton);
            QVERIFY2(about.isVisible(), "a click on a link does not close the box");
            QTest::mouseClick(Child<QLabel>(&about, "Label6"), Qt::LeftButton);
            QVERIFY2(!about.isVisible(), "a click on the background closes the box");
        }
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        // Five addresses from the six clicks above, in click order.
        QCOMPARE(recorder.Opened,
                 (QStringList{vendorChat, vendorChat,
                              "https://wpa.qq.com/msgrd?v=3&uin=800123457&site=qq&menu=yes",
                              "https://www.tarnwell.example", "https://tarnwell.example/updates"}));
    }

    // Link labels rest navy (0, 0, 128) and turn blue while the pointer is over them; moving into
    // Panel2 returns both to navy. QTRY polls because hover changes arrive through events.
    void AboutLinkColours() {
        app::TAboutDialog about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QLabel* first = Child<QLabel>(&about, "LabelHTMLaddress1");
        QLabel* second = Child<QLabel>(&about, "LabelHTMLaddress2");
        auto colour = [](QLabel* label) { return label->palette().color(QPalette::WindowText); };
        const QColor navy(0, 0, 128);
        QCOMPARE(colour(first), navy);
        QTest::mouseMove(first);
        QTRY_COMPARE(colour(first), QColor(Qt::blue));
        QTest::mouseMove(second);
        QTRY_COMPARE(colour(second), QColor(Qt::blue));
        // (2, 2) lies inside Panel2, so the pointer leaves both links.
        QTest::mouseMove(Child<QWidget>(&about, "Panel2"), QPoint(2, 2));
        QTRY_COMPARE(colour(first), navy);
        QCOMPARE(colour(second), navy);
    }
};

// QTEST_MAIN creates the application object and runs every private slot.
QTEST_MAIN(TSupportTest)
#include "support_test.moc"
