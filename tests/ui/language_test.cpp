// The window speaks one language, the user's: started under a Chinese locale it shows no
// English words, under any other no Chinese characters, in the main window, its dialogs and
// its log, and in what the core says through them.
#include "app/browser.h"
#include "app/contact_form.h"
#include "app/dir_select_dialog.h"
#include "app/drive_dialog.h"
#include "app/find_dialog.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/system_info_dialog.h"
#include "app/welcome_dialog.h"
#include "support/image_tools.h"
#include "ui/core_text.h"
#include "ui/debug_box_window.h"
#include "ui/item_list_model.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

using namespace tw;

namespace {

const std::string Mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";

void AddActions(const QList<QAction*>& actions, QStringList& texts) {
    for (QAction* action : actions) {
        texts << action->text() << action->toolTip() << action->statusTip();
        if (action->menu()) {
            texts << action->menu()->title();
            AddActions(action->menu()->actions(), texts);
        }
    }
}

/// Every text root shows or can show: titles, captions, tool and status tips, menu entries,
/// list headers and rows (every column of a list with headers: the file list's types, the
/// system information's values), the rows of drive lists and of the log, and the categories
/// of the folder tree. Paths (the folder chosen, typed) are the user's and left out; so are
/// the windows root opens.
QStringList TextsOf(QWidget& root) {
    QStringList texts{root.windowTitle()};
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        if (widget->window() != &root) {
            continue;
        }
        texts << widget->toolTip() << widget->statusTip();
        AddActions(widget->actions(), texts);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            texts << group->title();
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                texts << combo->itemText(i);
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            texts << edit->placeholderText();
        }
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        QAbstractItemModel* model = view ? view->model() : nullptr;
        if (!model) {
            continue;
        }
        const auto* tree = qobject_cast<QTreeView*>(view);
        if (tree && !tree->isHeaderHidden()) {
            for (int column = 0; column < model->columnCount(); ++column) {
                texts << model->headerData(column, Qt::Horizontal).toString();
            }
        }
        if (qobject_cast<QListWidget*>(view) || tree) {
            const int columns = tree && !tree->isHeaderHidden() ? model->columnCount() : 1;
            for (int row = 0; row < model->rowCount(); ++row) {
                texts << model->index(row, 0).data(Qt::ToolTipRole).toString();
                for (int column = 0; column < columns; ++column) {
                    if (!tree || !tree->isColumnHidden(column)) {
                        texts << model->index(row, column).data().toString();
                    }
                }
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

bool IsChinese(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

} // namespace

class TLanguageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TTempDir> m_Dir;
    std::string m_Image;

    /// What of window's texts is in the other script: Chinese characters in English, English
    /// words in Chinese. data: the names of the test's own files and volume, the program's
    /// name and the vendor's contacts, which stay as they are in either language.
    QStringList Foreign(QWidget& window, bool chinese, QStringList data) const {
        data << QString::fromStdString(m_Dir->File("")) << "www.tarnwell.example";
        // Names of things that have no other name: units, the file system, the messenger,
        // the report's files, the program, and the kinds of data and media the contact form
        // offers (Office documents, a NAS).
        static const QStringList Words{"fat",    "fat12",    "kb",     "mb",  "gb",   "qq",
                                       "img",    "txt",      "csv",    "xml", "root", "disk",
                                       "report", "tarnwell", "office", "nas"};
        static const QRegularExpression Word("[A-Za-z]{2,}");
        // A row of a sector's hex dump in the log: the disk's bytes, in no language.
        static const QRegularExpression HexRow("^[0-9A-F]{4}h : ");
        QStringList foreign;
        for (QString text : TextsOf(window)) {
            const QString shown = text;
            if (HexRow.match(text).hasMatch()) {
                continue;
            }
            if (!chinese) {
                if (std::any_of(text.begin(), text.end(), IsChinese)) {
                    foreign << shown;
                }
                continue;
            }
            if (text.startsWith('/')) {
                continue; // a path
            }
            for (const QString& name : data) {
                text.remove(name, Qt::CaseInsensitive);
            }
            auto words = Word.globalMatch(text);
            while (words.hasNext()) {
                if (!Words.contains(words.next().captured().toLower())) {
                    foreign << shown;
                    break;
                }
            }
        }
        return foreign;
    }

private slots:
    void initTestCase() {
        m_Dir = std::make_unique<test::TTempDir>();
        m_Image = m_Dir->File("floppy.img");
        QVERIFY(test::MakeFloppyImage(m_Image, "LANGTEST"));
        const std::string source = m_Dir->File("notes.txt");
        std::ofstream(source) << "notes\n";
        QVERIFY(test::Run(Mtools + "mmd -i " + test::Quote(m_Image) + " ::DOCS && " + Mtools +
                          "mcopy -i " + test::Quote(m_Image) + " " + test::Quote(source) +
                          " ::NOTES.TXT"));
    }

    void cleanupTestCase() {
        qunsetenv("LANGUAGE");
        app::InstallTranslations(*qApp, "en");
        m_Dir.reset();
    }

    void theLanguageFollowsTheEnvironment() {
        const struct {
            const char* Language;
            const char* Lang;
            const char* Window;
        } cases[] = {
            {"", "zh_CN.UTF-8", "zh_CN"},
            {"", "zh_TW.UTF-8", "zh_CN"},
            {"", "en_US.UTF-8", "en"},
            {"", "de_DE.UTF-8", "en"},
            {"", "C", "en"},
            {"zh_CN:en", "en_US.UTF-8", "zh_CN"},
            {"en_GB", "zh_CN.UTF-8", "en"},
        };
        for (const auto& c : cases) {
            qputenv("LANGUAGE", c.Language);
            qunsetenv("LC_ALL");
            qunsetenv("LC_MESSAGES");
            qputenv("LANG", c.Lang);
            QCOMPARE(app::WindowLanguage(), QString(c.Window));
        }
    }

    void everyWindowSpeaksTheUsersLanguageOnly_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("Chinese") << "zh_CN.UTF-8" << true;
        QTest::newRow("English") << "en_US.UTF-8" << false;
    }

    void everyWindowSpeaksTheUsersLanguageOnly() {
        QFETCH(QString, lang);
        QFETCH(bool, chinese);
        qunsetenv("LANGUAGE");
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", lang.toUtf8());
        QVERIFY2(app::InstallTranslations(*qApp), "the translation is found in the build tree");

        test::TSessionScope scope;
        scope.AttachFile(m_Image);
        app::TMainForm window(scope.Session, QStringList{});
        window.WelcomeShown = true;
        window.show();
        window.DeviceScanPending = false;
        QVERIFY(window.DetectAll());
        QVERIFY(window.OpenDrive(0, -1, true));
        window.Browser->ApplyTreeChange(window.Browser->Tree.RootNode);
        QVERIFY(window.Browser->ListModel->rowCount() > 0);
        const QStringList data{"LANGTEST", "floppy.img", "NOTES.TXT", "DOCS", window.ProgramName};

        QStringList foreign = Foreign(window, chinese, data);
        QVERIFY2(foreign.isEmpty(), qPrintable("main window: " + foreign.join(" | ")));

        // The log holds what the start, the device scan and the opening of the drive wrote.
        const std::pair<const char*, QWidget*> dialogs[] = {
            {"drive dialog", window.DriveDlg},
            {"find dialog", window.FindDialog},
            {"destination dialog", window.DirSelectDialog},
            {"welcome dialog", window.WelcomeDialog},
            {"contact form", window.SupportForm},
            {"log window", window.DebugBox},
        };
        for (const auto& [name, dialog] : dialogs) {
            dialog->show();
            QCoreApplication::processEvents();
            foreign = Foreign(*dialog, chinese, data);
            dialog->hide();
            QVERIFY2(foreign.isEmpty(), qPrintable(QString(name) + ": " + foreign.join(" | ")));
        }

        // The properties of a file, a modal dialog of its own.
        window.Browser->ListView1->selectionModel()->select(window.Browser->ListModel->index(0, 0),
                                                            QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* properties = QApplication::activeModalWidget();
            if (properties) {
                seen = true;
                foreign = Foreign(*properties, chinese, data);
                properties->close();
            }
        });
        window.MenuPropertiesClick();
        QVERIFY(seen);
        QVERIFY2(foreign.isEmpty(), qPrintable("properties: " + foreign.join(" | ")));

        // The system information of a known machine, every row of the core's words: the
        // real one would show this machine's names of things, which are in no language.
        platform::TSystemFacts facts;
        facts.ProcessorCount = 4;
        facts.Os = platform::TOsName{"Linux", "6.1.0-18-amd64", "x86_64"};
        facts.Cpu.Family = 15;
        facts.CpuSpeedHz = 2'096'008'000;
        facts.PhysicalMemoryBytes = 8ull << 30;
        facts.SwapTotalBytes = 1ull << 30;
        app::TDialogSystemInfo info(facts);
        foreign = Foreign(info, chinese, {"Linux", "Intel", "MHz"});
        QVERIFY2(foreign.isEmpty(), qPrintable("system information: " + foreign.join(" | ")));
    }

    void theCoresComposedTextsReadInChinese() {
        QVERIFY(app::InstallTranslations(*qApp, "zh_CN"));
        const struct {
            const char* Core;
            const char* Shown;
        } texts[] = {
            // The device scan's line, with the core's name of the device in it.
            {"On device: fixed disk #1   (1.50 GB)", "设备：固定磁盘 #1   (1.50 GB)"},
            // The longest text that fits wins over one that fits a part of it.
            {"Scanning cluster 7 (sub-directory)", "正在扫描簇 7（子目录）"},
            {"Scanning cluster 7", "正在扫描簇 7"},
            // The values change places; a reason, a category are translated in turn.
            {"partial: the volume holds 100 of its 200 bytes",
             "不完整：卷中只有其 200 字节中的 100 字节"},
            {"Cannot save to /mnt/x/: permission denied.", "无法保存到 /mnt/x/：权限不够。"},
            {"folder Deleted\\DOCS lies 64 levels deep; its subfolders are not listed",
             "文件夹 已删除\\DOCS 嵌套 64 层；不列出其子文件夹"},
            {"This folder already contains a file called 'a.txt'.\r\rWould you like to replace "
             "the existing file?",
             "此文件夹中已有名为“a.txt”的文件。\n\n要替换现有文件吗？"},
            // A type of an extension is one word; a value that reads like "%2" stays.
            {"JPG File", "JPG 文件"},
            {"plain text File", "plain text File"},
            {"File: 100%2.txt", "文件：100%2.txt"},
            {"NOTES.TXT", "NOTES.TXT"},
        };
        for (const auto& text : texts) {
            QCOMPARE(ui::CoreText(text.Core), QString::fromUtf8(text.Shown));
        }
        const struct {
            const char* Core;
            const char* Shown;
        } names[] = {
            {"", "无卷标"},
            {"DATA        (lost) (backup boot sector)", "DATA（丢失）（备份引导扇区）"},
            {"SMALL       (inside Deleted\\_MALL.IMG)", "SMALL（位于 已删除\\_MALL.IMG 内）"},
        };
        for (const auto& name : names) {
            QCOMPARE(ui::CoreDriveName(name.Core), QString::fromUtf8(name.Shown));
        }
    }

    void englishNamesSourcesInLinuxWords() {
        qputenv("LANGUAGE", "en_US");
        QVERIFY(app::InstallTranslations(*qApp));
        test::TSessionScope scope;
        scope.AttachFile(m_Image);
        app::TMainForm window(scope.Session, QStringList{});
        window.WelcomeShown = true;
        window.DeviceScanPending = false;
        QVERIFY(window.DetectAll());
        QStringList drives;
        for (int i = 0; i < scope.Session.DriveList.Count(); ++i) {
            drives << app::DriveCaption(scope.Session, i);
        }
        QCOMPARE(drives,
                 (QStringList{"LANGTEST on floppy.img", "LANGTEST on floppy.img as a volume"}));
        QVERIFY(window.OpenDrive(0, -1, true));
        QVERIFY2(window.windowTitle().startsWith("LANGTEST on floppy.img (start sector 0"),
                 qPrintable(window.windowTitle()));
    }
};

QTEST_MAIN(TLanguageTest)
#include "language_test.moc"
