/*
 * Builds a fixed-size About box: an icon and name, a sunken panel of text with two link labels,
 * and an OK button, centred on the screen when shown. A left click on the background or any key
 * closes it. The dialog filters events of the panel and both links. That filter turns a link blue
 * under the pointer and navy again once the pointer is over the panel. It opens a link on a left
 * release and shows a Copy link menu on a right click. m_MenuLink is set only while that menu
 * runs, so the copy action knows which link, if any, it was opened on.
 */
#include "app/about_dialog.h"

#include "app/vendor_contact.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace tw::app {

namespace {

// A link's colour when the pointer is not on it; a hovered link turns Qt::blue.
const QColor NavyColour(0, 0, 128);

QLabel* TextLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Clicks on plain text count as clicks on the background, which close the box.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDialog");
    setWindowTitle(tr("About"));

    // The icon is a text label with no text, so clicks on it also reach the background and close
    // the box.
    auto* icon = TextLabel(this, "Image1", QString());
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    icon->setFixedSize(32, 32);
    auto* name = TextLabel(this, "Label1", "Tarnwell");
    QFont nameFont = name->font();
    nameFont.setPixelSize(24);
    name->setFont(nameFont);

    m_Panel = new QFrame(this);
    m_Panel->setObjectName("Panel2");
    m_Panel->setFrameShape(QFrame::Panel);
    m_Panel->setFrameShadow(QFrame::Sunken);
    // Mouse tracking sends moves without a button held. The filter needs these to reset the links'
    // colour when the pointer reaches the panel.
    m_Panel->setMouseTracking(true);
    m_Panel->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_Panel->installEventFilter(this);

    const char* addresses[2] = {VendorUpdateAddress1, VendorUpdateAddress2};
    for (int i = 0; i < 2; ++i) {
        m_Links[i] = new QLabel(addresses[i], m_Panel);
        m_Links[i]->setObjectName(i == 0 ? "LabelHTMLaddress1" : "LabelHTMLaddress2");
        m_Links[i]->setCursor(Qt::PointingHandCursor);
        m_Links[i]->setMouseTracking(true);
        // The dialog filters each link's events, so hovering, clicking and the context menu on a
        // link are all handled in eventFilter.
        m_Links[i]->installEventFilter(this);
        QFont linkFont = m_Links[i]->font();
        linkFont.setUnderline(true);
        m_Links[i]->setFont(linkFont);
        SetLinkColour(m_Links[i], NavyColour);
    }

    auto* version = new QHBoxLayout;
    version->addWidget(TextLabel(m_Panel, "Label4", tr("Version: 1.8 Beta 3")));
    version->addStretch();
    version->addWidget(TextLabel(m_Panel, "Label7", tr("Please report bugs!")));
    auto* panelLayout = new QVBoxLayout(m_Panel);
    panelLayout->addWidget(TextLabel(m_Panel, "Label6", tr("Undelete and data recovery tool")));
    panelLayout->addLayout(version);
    panelLayout->addSpacing(8);
    panelLayout->addWidget(TextLabel(m_Panel, "Label11", tr("For updates visit:")));
    panelLayout->addWidget(m_Links[0]);
    panelLayout->addWidget(m_Links[1]);
    panelLayout->addSpacing(8);
    panelLayout->addWidget(
        TextLabel(m_Panel, "Label8", tr("Thanks to the people who tested Tarnwell!")));

    m_Menu = new QMenu(this);
    m_Menu->setObjectName("PopupMenu1");
    QAction* copy = m_Menu->addAction(tr("Copy link"));
    copy->setObjectName("CopyHTMLaddress1");
    // m_MenuLink is null when the menu was opened on the panel rather than a link, so Copy link
    // then copies nothing.
    connect(copy, &QAction::triggered, this, [this] {
        if (m_MenuLink) {
            QApplication::clipboard()->setText(m_MenuLink->text());
        }
    });

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("Button1");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* title = new QHBoxLayout;
    title->addWidget(icon);
    title->addSpacing(12);
    title->addWidget(name);
    title->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(title);
    layout->addWidget(m_Panel);
    layout->addLayout(buttons);
    // The height comes from the layout, and the width is at least 330 pixels. The size is fixed,
    // so the box cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(330, 0)));
}

// Centres the box on its screen's free area once shown, when its frame geometry includes the
// window frame.
void TAboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Focus goes to OK, the default button.
    findChild<QPushButton*>("Button1")->setFocus();
}

// Text labels pass clicks through, so a left release anywhere inside the box closes it. A release
// outside it, after dragging out, goes on to QDialog.
void TAboutDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

// Every key, Escape and Enter included, closes the box with accept.
void TAboutDialog::keyPressEvent(QKeyEvent* event) {
    event->accept();
    accept();
}

// Returns which link the object is, or null for anything else, such as the panel.
QLabel* TAboutDialog::LinkAt(QObject* object) const {
    for (QLabel* link : m_Links) {
        if (object == link) {
            return link;
        }
    }
    return nullptr;
}

// Sets WindowText, the palette role a label draws its text with.
void TAboutDialog::SetLinkColour(QLabel* link, const QColor& colour) {
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, colour);
    link->setPalette(palette);
}

bool TAboutDialog::eventFilter(QObject* watched, QEvent* event) {
    QLabel* link = LinkAt(watched);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (link) {
            SetLinkColour(link, Qt::blue);
            return true; // not on to the panel, which would turn it navy again
        }
        if (watched == m_Panel) {
            for (QLabel* each : m_Links) {
                SetLinkColour(each, NavyColour);
            }
        }
        break;
    // A left release on a link opens its text as a URL. A release on the panel falls through to
    // the dialog, which closes.
    case QEvent::MouseButtonRelease:
        if (link && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            QDesktopServices::openUrl(QUrl(link->text()));
            return true;
        }
        break;
    // exec blocks until the menu closes, so m_MenuLink is valid only while the copy action can
    // run. It is null for a right click on the panel.
    case QEvent::ContextMenu:
        if (link || watched == m_Panel) {
            m_MenuLink = link;
            m_Menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            m_MenuLink = nullptr;
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tw::app
