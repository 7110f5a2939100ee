/*
 * Builds a fixed-size dialog of four read-only lists on tabs and fills them once from system facts
 * passed through models::FillSystemInfo. The primary screen's size in device pixels and the
 * locale's number separators go in as settings. Build must run before Fill, because Fill writes
 * into the lists that Build creates. Escape accepts the dialog the same way OK does.
 */
#include "app/system_info_dialog.h"

#include "ui/core_text.h"
#include "ui/drive_images.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace tw::app {

namespace {

// One header column: its caption as an untranslated source string, its width in pixels, and
// whether the header text is right-aligned. AddRows copies that alignment onto each cell of the
// column.
struct TColumn {
    const char* Caption;
    int Width;
    bool RightAligned;
};

// Makes a flat list that can't expand, with one translated caption per column; captions are looked
// up in the dialog's context, so they must be marked with QT_TR_NOOP there.
QTreeWidget* MakeList(QWidget* parent, const char* name, std::initializer_list<TColumn> columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(static_cast<int>(columns.size()));
    QStringList captions;
    for (const TColumn& column : columns) {
        captions << TDialogSystemInfo::tr(column.Caption);
    }
    list->setHeaderLabels(captions);
    int column = 0;
    for (const TColumn& c : columns) {
        list->setColumnWidth(column, c.Width);
        if (c.RightAligned) {
            list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        ++column;
    }
    // Keeps the last column at its set width instead of stretching it over the space left.
    list->header()->setStretchLastSection(false);
    list->setMinimumSize(580, 300);
    return list;
}

/// The rows of a list; those of the core's words (hardware and software) in the window's
/// language, the others (drives, the environment) as the system names them.
void AddRows(QTreeWidget* list, const std::vector<models::TInfoRow>& rows, bool coreWords) {
    // Core words go through the core-text translation; system-given names such as drive labels or
    // variable values are shown unchanged.
    const auto text = [coreWords](const std::string& value) {
        return coreWords ? ui::CoreText(value) : QString::fromStdString(value);
    };
    for (const models::TInfoRow& row : rows) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, text(row.Caption));
        // Sub-item i goes in column i+1 and takes that header's alignment. For example, a Drives
        // row's third sub-item lands in column 3, Free space, right-aligned.
        for (size_t i = 0; i < row.SubItems.size(); ++i) {
            const int column = static_cast<int>(i) + 1;
            item->setText(column, text(row.SubItems[i]));
            item->setTextAlignment(column,
                                   Qt::Alignment(list->headerItem()->textAlignment(column)));
        }
        // A negative image index means the row gets no icon.
        if (row.ImageIndex >= 0) {
            item->setIcon(0, ui::DriveImage(row.ImageIndex));
        }
    }
}

// With no primary screen the optional stays empty, and FillSystemInfo gets no screen facts.
std::optional<models::TScreenFacts> PrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    // The original counts device pixels; Qt's screen size is in scaled pixels.
    const double ratio = screen->devicePixelRatio();
    // For example, a screen of 1280×720 scaled pixels at ratio 1.5 gives 1920×1080; lround keeps a
    // fractional ratio from truncating a pixel away.
    return models::TScreenFacts{static_cast<int>(std::lround(screen->size().width() * ratio)),
                                static_cast<int>(std::lround(screen->size().height() * ratio)),
                                screen->depth()};
}

} // namespace

TDialogSystemInfo::TDialogSystemInfo(QWidget* parent) : QDialog(parent) {
    Build();
    // A default-constructed facts object is what Fill gets if reading throws.
    platform::TSystemFacts facts;
    try {
        facts = platform::ReadSystemFacts();
    } catch (...) {
        // Out of memory while reading: show what the fill can make of nothing.
    }
    Fill(facts);
}

TDialogSystemInfo::TDialogSystemInfo(const platform::TSystemFacts& facts, QWidget* parent)
    : QDialog(parent) {
    Build();
    Fill(facts);
}

void TDialogSystemInfo::Build() {
    setWindowTitle(tr("System Information"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    ListView1 =
        MakeList(PageControl1, "ListView1",
                 {{QT_TR_NOOP("Parameter"), 130, false}, {QT_TR_NOOP("Value"), 280, false}});
    ListView2 =
        MakeList(PageControl1, "ListView2",
                 {{QT_TR_NOOP("Parameter"), 130, false}, {QT_TR_NOOP("Value"), 280, false}});
    ListView3 = MakeList(PageControl1, "ListView3",
                         {{QT_TR_NOOP("Name"), 150, false},
                          {QT_TR_NOOP("File system"), 80, false},
                          {QT_TR_NOOP("Total size"), 90, true},
                          {QT_TR_NOOP("Free space"), 90, true}});
    ListView3->setIconSize(QSize(16, 16));
    ListView4 = MakeList(PageControl1, "ListView4",
                         {{QT_TR_NOOP("Variable"), 150, false}, {QT_TR_NOOP("Value"), 400, false}});
    const struct {
        QTreeWidget* List;
        QStyle::StandardPixmap Picture;
        const char* Caption;
    } sheets[] = {{ListView1, QStyle::SP_ComputerIcon, QT_TR_NOOP("Hardware")},
                  {ListView2, QStyle::SP_FileDialogInfoView, QT_TR_NOOP("Software")},
                  {ListView3, QStyle::SP_DriveHDIcon, QT_TR_NOOP("Drives")},
                  {ListView4, QStyle::SP_FileDialogDetailedView, QT_TR_NOOP("Environment")}};
    int number = 1;
    for (const auto& sheet : sheets) {
        auto* page = new QWidget(PageControl1);
        // The pages are named TabSheet1 to TabSheet4 in the order of the sheets array; adding the
        // list to the page's layout reparents it into the page.
        page->setObjectName(QString("TabSheet%1").arg(number++));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(sheet.List);
        PageControl1->addTab(page, style()->standardIcon(sheet.Picture), tr(sheet.Caption));
    }
    layout->addWidget(PageControl1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    Button1 = new QPushButton(tr("OK"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(Button1);
    buttons->addStretch();
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TDialogSystemInfo::Fill(const platform::TSystemFacts& facts) {
    models::TSystemInfoSettings settings;
    settings.Screen = PrimaryScreen();
    // A default QLocale gives the application's locale, whose group and decimal separators the
    // model uses when it formats numbers.
    const QLocale locale;
    settings.Separators.Thousands = locale.groupSeparator().toStdString();
    settings.Separators.Decimal = locale.decimalPoint().toStdString();
    models::TSystemInfoPages pages;
    models::FillSystemInfo(facts, settings, pages);
    AddRows(ListView1, pages.Hardware, true);
    AddRows(ListView2, pages.Software, true);
    AddRows(ListView3, pages.Drives, false);
    AddRows(ListView4, pages.Environment, false);
}

void TDialogSystemInfo::keyPressEvent(QKeyEvent* event) {
    // OK is the cancel button too: Esc closes with OK; only the frame's close box answers
    // false.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    // Every other key, including Escape with a modifier held, gets QDialog's own handling.
    QDialog::keyPressEvent(event);
}

bool TDialogSystemInfo::Execute() {
    // exec runs its own event loop until the dialog closes; the frame's close box rejects, so it
    // returns false.
    return exec() == QDialog::Accepted;
}

} // namespace tw::app
