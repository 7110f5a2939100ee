#include "app/find_dialog.h"

#include "ui/core_text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tw::app {

namespace {

/// Lines of ListBoxFound that stay in view after a hit.
constexpr int NewestHitsInView = 5;
/// How often a running search shows its progress: often enough to look live, rarely enough
/// that a search of many hits is not spent redrawing.
constexpr qint64 FlushIntervalMs = 100;

/// Shows a hit's folder after its name, in the same line; the item's text stays the name.
class THitDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString folder = index.data(TFindDialogWindow::FolderRole).toString();
        if (!folder.isEmpty()) {
            option->text +=
                TFindDialogWindow::tr("  \u2014  in ") + ui::CorePath(folder.toStdString());
            option->textElideMode = Qt::ElideMiddle;
        }
    }
};

QLabel* Caption(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TFindDialogWindow::TFindDialogWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("FindDialog");
    setWindowTitle(tr("搜索"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(false);

    EditName = new QLineEdit(this);
    EditName->setObjectName("EditName");
    auto* hint = Caption(tr("可以使用类似*.txt这样搜索所有txt文件"), "Label6", this);
    hint->setWordWrap(true);
    LabelScanning = new QLabel(this);
    LabelScanning->setObjectName("LabelScanning");
    LabelHits = new QLabel(this);
    LabelHits->setObjectName("LabelHits");
    ListBoxFound = new QListWidget(this);
    ListBoxFound->setObjectName("ListBoxFound");
    ListBoxFound->setFocusPolicy(Qt::NoFocus);
    ListBoxFound->setUniformItemSizes(true);
    ListBoxFound->setItemDelegate(new THitDelegate(ListBoxFound));
    // About six lines: the five newest in full and part of the one before.
    ListBoxFound->setFixedHeight(ListBoxFound->fontMetrics().lineSpacing() * 11 / 2 +
                                 2 * ListBoxFound->frameWidth() + 6);
    ButtonStart = new QPushButton(tr("&开始"), this);
    ButtonStart->setObjectName("ButtonStart");
    ButtonStart->setDefault(true);
    ButtonCancel = new QPushButton(tr("结束"), this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonCancel->setAutoDefault(false);
    connect(ButtonStart, &QPushButton::clicked, this, [this] { ButtonStartClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });

    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* upper = new QGridLayout(bevel);
    upper->addWidget(Caption(tr("名字"), "Label1", bevel), 0, 0);
    upper->addWidget(EditName, 0, 1);
    upper->addWidget(Caption(tr("提示"), "Label4", bevel), 1, 0, Qt::AlignTop);
    hint->setParent(bevel);
    upper->addWidget(hint, 1, 1);
    upper->addWidget(Caption(tr("扫描"), "Label3", bevel), 2, 0);
    LabelScanning->setParent(bevel);
    upper->addWidget(LabelScanning, 2, 1);
    upper->addWidget(Caption(tr("备注"), "Label5", bevel), 3, 0);
    LabelHits->setParent(bevel);
    upper->addWidget(LabelHits, 3, 1);
    upper->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonStart);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bevel);
    layout->addWidget(Caption(tr("发现"), "Label2", this));
    layout->addWidget(ListBoxFound);
    layout->addLayout(buttons);
    setFixedSize(480, sizeHint().height()); // room for a hit's folder after its name
    setFocusProxy(EditName);
}

bool TFindDialogWindow::Execute() {
    Started = false;
    Stopped = false;
    m_Searching = false;
    m_PendingNames.clear();
    m_PendingFolders.clear();
    m_PendingScanning = QString();
    ButtonStart->setEnabled(true);
    EditName->setEnabled(true);
    EditName->setPalette(QPalette());
    LabelScanning->clear();
    LabelHits->clear();
    ListBoxFound->clear();
    show();
    raise();
    activateWindow();
    EditName->setFocus();

    QEventLoop wait;
    m_Wait = &wait;
    // QCoreApplication::exit ends every running loop, this one too; one started after it
    // returns at once.
    if (!Started && !Stopped) {
        wait.exec();
    }
    m_Wait = nullptr;
    if (!Started) {
        Stopped = true;
    }
    if (Stopped) {
        hide();
    }
    return Started;
}

void TFindDialogWindow::SetScanning(const std::string& path) {
    m_PendingScanning = QString::fromStdString(path);
    if (!m_Searching) {
        Flush();
    }
}

void TFindDialogWindow::AddHit(const std::string& name) {
    AddHitIn(name, {});
}

void TFindDialogWindow::AddHitIn(const std::string& name, const std::string& folder) {
    m_PendingNames << QString::fromStdString(name);
    m_PendingFolders << QString::fromStdString(folder);
    if (!m_Searching) {
        Flush();
    }
}

void TFindDialogWindow::Flush() {
    if (!m_PendingScanning.isNull()) {
        LabelScanning->setText(m_PendingScanning);
        m_PendingScanning = QString();
    }
    m_SinceFlush.start();
    if (m_PendingNames.isEmpty()) {
        return;
    }
    // One insertion for the batch: the list lays itself out once, not once per hit.
    int first = ListBoxFound->count();
    ListBoxFound->addItems(m_PendingNames);
    for (const QString& folder : std::as_const(m_PendingFolders)) {
        if (!folder.isEmpty()) {
            QListWidgetItem* item = ListBoxFound->item(first);
            item->setData(FolderRole, folder);
            item->setToolTip(ui::CorePath(folder.toStdString()) + "\\" + item->text());
        }
        ++first;
    }
    m_PendingNames.clear();
    m_PendingFolders.clear();
    const int count = ListBoxFound->count();
    if (count > NewestHitsInView) {
        ListBoxFound->scrollToItem(ListBoxFound->item(count - NewestHitsInView),
                                   QAbstractItemView::PositionAtTop);
    }
    LabelHits->setText(QString::number(count));
}

void TFindDialogWindow::PumpMessages() {
    // The walk asks for every hit and folder; the window is brought up to date and Stop
    // looked for only a few times a second.
    if (m_Searching && m_SinceFlush.isValid() && m_SinceFlush.elapsed() < FlushIntervalMs) {
        return;
    }
    Flush();
    QCoreApplication::processEvents();
}

void TFindDialogWindow::Hide() {
    m_Searching = false;
    Flush();
    hide();
}

void TFindDialogWindow::reject() {
    ButtonCancelClick();
}

void TFindDialogWindow::closeEvent(QCloseEvent* event) {
    ButtonCancelClick();
    event->accept();
}

void TFindDialogWindow::ButtonStartClick() {
    EditName->setEnabled(false);
    QPalette inactive = EditName->palette();
    inactive.setColor(QPalette::Base, palette().color(QPalette::Inactive, QPalette::Mid));
    EditName->setPalette(inactive);
    ButtonStart->setEnabled(false);
    ButtonCancel->setFocus();
    Pattern = fat::BuildFindPattern(EditName->text().toStdString());
    Started = true;
    m_Searching = true;
    m_SinceFlush.invalidate(); // the walk's first call looks for Stop at once
    if (m_Wait) {
        m_Wait->quit();
    }
}

void TFindDialogWindow::ButtonCancelClick() {
    Stopped = true;
    if (m_Wait) {
        m_Wait->quit();
    }
}

} // namespace tw::app
