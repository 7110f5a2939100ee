/*
 * Checks the file viewer dialog against a FAT floppy image that is built once with mkfs.fat and
 * mtools: the hex page's layout, scrolling, partial repaints and on-screen pixels, the text page's
 * decoding, and the RTF converter. Each dialog test arms WhenShown before it calls ViewAsHex or
 * ViewAsText. Those calls run the dialog modally, so the queued action does its checks inside that
 * modal loop and sets a flag, which the test verifies once the call has returned. TWorld gives
 * every test a fresh session over the image shared through g_Image. The decoding, converter and
 * loading tests work on bytes held in memory, using TMemorySource where a byte source is needed.
 */
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/session.h"
#include "models/hex_layout.h"
#include "models/status_dialog.h"
#include "platform/text_codec.h"
#include "support/image_tools.h"
#include "ui/hex_dump.h"
#include "ui/rtf_text.h"
#include "ui/viewer_dialog.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

using namespace tw;
using test::Quote;

namespace {

// Prefix put before every mtools command: it sets mtools' skip-check variable and a fixed UTF-8 C
// locale in the command's environment.
const std::string Mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
// Size of DATA.BIN. The hex tests derive their expected line count and the last line's bytes from
// it, so changing it changes every expectation built on it.
constexpr int DataBytes = 5000;

/// A floppy made by mkfs.fat with files copied on by mtools: DATA.BIN (byte i is i mod 251,
/// across three 2048-byte blocks), SECOND.BIN (40 bytes) and the text files.
struct TImage {
    // Declared before Path, because Path's initializer calls Dir.File and members are initialized
    // in declaration order.
    test::TTempDir Dir;
    std::string Path = Dir.File("floppy.img");

    // Writes bytes to a scratch file of the same name in Dir, then copies that file into the
    // image's root as name. Returns the mcopy command's success.
    bool Put(const std::string& name, const std::string& bytes) {
        const std::string file = Dir.File(name);
        // The bytes are copied into a std::byte vector because WriteWholeFile takes that type;
        // embedded NULs survive since the copy uses bytes.size().
        std::vector<std::byte> data(bytes.size());
        std::memcpy(data.data(), bytes.data(), bytes.size());
        test::WriteWholeFile(file, data);
        return test::Run(Mtools + "mcopy -i " + Quote(Path) + " " + Quote(file) + " ::" + name);
    }
    // Builds the image and all seven files in order; the && chain stops at the first step that
    // fails, and initTestCase reports that failure.
    bool Make() {
        std::string pattern;
        for (int i = 0; i < DataBytes; ++i) {
            // Byte i is i mod 251. Since 2048 mod 251 is 40, each 2048-byte block starts with a
            // different value: block 1 starts with 40 and block 2 with 80.
            pattern += static_cast<char>(i % 251);
        }
        using namespace std::string_literals;
        // The "s" literal keeps the NUL in "a\0b"; a plain C string would stop after "a".
        return test::MakeFloppyImage(Path) && Put("DATA.BIN", pattern) &&
               Put("SECOND.BIN", pattern.substr(0, 40)) &&
               Put("UTF8.TXT", "h\xC3\xA9llo\r\nline 2\n\xE4\xB8\xAD") &&
               Put("GBK.TXT", "\xC4\xE3\xBA\xC3\r\n") && Put("NUL.TXT", "a\0b"s) &&
               Put("DOC.RTF", "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}plain \\b bold\\b0  end}") &&
               Put("EMPTY.TXT", "");
    }
};

// Created in initTestCase and deleted in cleanupTestCase. Every test reads the same image through
// it, so no test may change the image.
TImage* g_Image = nullptr;

/// The image attached and scanned, and its drive.
struct TWorld {
    test::TSessionScope Scope;
    fat::TRecoverySession& Session = Scope.Session;
    fat::TFATdrive* Drive = nullptr;

    // Attaches the shared image and detects its drives. Drive stays null when detection finds
    // none, and the tests then fail on QVERIFY(world.Drive) or on File.
    TWorld() {
        Scope.AttachFile(g_Image->Path);
        models::TStatusDialog status;
        Session.DetectAll(status);
        if (Session.DriveList.Count() > 0) {
            Drive = static_cast<fat::TFATdrive*>(Session.DriveList.Items(0));
        }
    }
    // Looks the name up under "Root\\" with deleted entries left out. A missing name or a folder
    // aborts the whole run through qFatal, because the tests cannot go on without a TFATFile
    // reference.
    fat::TFATFile& File(const std::string& name) {
        bool deletedMode = false;
        auto* item = Drive ? fat::FindItemByPath(*Drive, "Root\\" + name, deletedMode) : nullptr;
        if (!item || item->IsDirectory()) {
            qFatal("no file %s", name.c_str());
        }
        return static_cast<fat::TFATFile&>(*item);
    }
};

/// Runs action once the modal dialog is showing, painted and active; a dialog that action
/// left open (a failed check returns early) is closed, so no test hangs.
void WhenShown(QDialog& dialog, std::function<void()> action) {
    // The zero-delay timer fires only once an event loop runs, which here is the loop that the
    // dialog's modal call starts, so action runs while that call is still open. The dialog is
    // captured by reference and must outlive the call.
    QTimer::singleShot(0, &dialog, [&dialog, action = std::move(action)] {
        // If the dialog never becomes active, action is skipped; the test's own flag then stays
        // false and its QVERIFY after the modal call fails.
        if (QTest::qWaitForWindowActive(&dialog)) {
            // Flushes pending events such as the first layout and paint before action measures or
            // grabs anything.
            QCoreApplication::processEvents();
            action();
        }
        // A QCOMPARE that fails inside action only returns from the lambda. Rejecting here ends
        // the modal call so the test can report the failure instead of waiting forever.
        if (dialog.isVisible()) {
            dialog.reject();
        }
    });
}

/// The regions painted on a widget.
class TPaintLog : public QObject {
public:
    // Installs itself as an event filter at construction. Paints that happened before it was
    // created are not in Painted.
    explicit TPaintLog(QWidget* widget) { widget->installEventFilter(this); }
    QRegion Painted;

protected:
    // Adds each paint event's region to Painted and returns false, so the widget still paints
    // normally.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

/// The pixels of a widget as the window shows them once pending paints are done (kept and
/// moved ones included), next to a fresh painting of it.
bool ScreenMatchesFreshPaint(QWidget* widget) {
    // Lets pending paints and scroll moves reach the window before the screen is grabbed.
    QCoreApplication::processEvents();
    QWidget* window = widget->window();
    // The widget's top-left corner in window coordinates, used as the origin of the screen grab.
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    // What the window actually shows, including pixels that were moved by a scroll rather than
    // repainted. A stale moved strip makes it differ from the fresh paint below.
    const QImage shown =
        window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    // Both images are converted to RGB32 so that only pixel values are compared, not formats.
    const QImage fresh = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A failed screen grab yields a null image, which counts as a mismatch rather than a pass.
    return !shown.isNull() && shown == fresh;
}

/// A source over bytes held in memory; reads from FailFrom on deliver nothing.
class TMemorySource final : public models::THexByteSource {
public:
    explicit TMemorySource(std::string bytes) : m_Bytes(std::move(bytes)) {}
    [[nodiscard]] uint64_t SizeBytes() const override { return m_Bytes.size(); }
    uint64_t ReadAt(uint64_t offset, std::span<std::byte> out) override {
        // The read ends at the smallest of the requested end, the data size and FailFrom. For
        // example, with "0123456789" and FailFrom 6, a 100-byte read at offset 0 gives end =
        // min(100, 10, 6) = 6 and copies 6 bytes, and the next read at 6 returns 0.
        const uint64_t end = std::min<uint64_t>({offset + out.size(), m_Bytes.size(), FailFrom});
        // An offset at or past the data's end or past FailFrom returns 0 without touching out.
        if (end <= offset) {
            return 0;
        }
        std::memcpy(out.data(), m_Bytes.data() + offset, end - offset);
        return end - offset;
    }
    // Position from which reads return nothing. UINT64_MAX means reads never fail.
    uint64_t FailFrom = UINT64_MAX;

private:
    std::string m_Bytes;
};

// Builds an unstyled run. The brace initialization fills the fields in order, text then bold,
// italic and underline, as the row {"f", false, true, true} shows.
ui::TStyledRun Plain(const char* text) {
    return {text};
}
ui::TStyledRun Bold(const char* text) {
    return {text, true};
}

} // namespace

namespace tw::ui {
/// Runs as QCOMPARE prints them: [text|bold italic underline]...
char* toString(const std::vector<TStyledRun>& runs) {
    QString text;
    for (const TStyledRun& run : runs) {
        text += QString("[%1|%2%3%4]")
                    .arg(QString::fromStdString(run.Text))
                    .arg(run.Bold ? "b" : "")
                    .arg(run.Italic ? "i" : "")
                    .arg(run.Underline ? "u" : "");
    }
    // QTest frees the returned string with delete[], so it must come from qstrdup.
    return qstrdup(text.toUtf8().constData());
}
} // namespace tw::ui

// Lets QTest::addColumn and QFETCH carry a vector of runs as a data column in rtfConverter_data.
Q_DECLARE_METATYPE(std::vector<ui::TStyledRun>)

class TViewerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void hexViewShowsTheFileAndLetsGoOfItOnClose();
    void scrollingByOneLineMovesPixelsAndPaintsTheNewRow();
    void keysMouseAndThumb();
    void aSecondFileStartsAtItsFirstLine();
    void textPage_data();
    void textPage();
    void richTextIsShownWithItsStyles();
    void decodeText_data();
    void decodeText();
    void rtfConverter_data();
    void rtfConverter();
    void loadCap();
};

void TViewerTest::initTestCase() {
    g_Image = new TImage;
    // The image is built once for all tests. If mkfs.fat or mtools fails, initTestCase fails and
    // QTest runs none of the tests.
    QVERIFY2(g_Image->Make(), "mkfs.fat and mtools make the image");
}

void TViewerTest::cleanupTestCase() {
    delete g_Image;
    g_Image = nullptr;
}

void TViewerTest::hexViewShowsTheFileAndLetsGoOfItOnClose() {
    TWorld world;
    QVERIFY(world.Drive);
    ui::TViewerDialog dialog;
    auto* hex = dialog.findChild<ui::THexDump*>("Hexdump1");
    auto* pages = dialog.findChild<QStackedWidget*>("Notebook1");
    QVERIFY(hex && pages);
    bool checked = false;
    WhenShown(dialog, [&] {
        QCOMPARE(dialog.windowTitle(), QString("View as hex: DATA.BIN"));
        QCOMPARE(pages->currentWidget()->objectName(), QString("hex"));
        QVERIFY(hex->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(hex));
        const models::THexLayout& layout = hex->Layout();
        QCOMPARE(layout.DataSize(), uint64_t{DataBytes});
        QCOMPARE(layout.LineCount(),
                 int64_t{(DataBytes + layout.BytesPerLine() - 1) / layout.BytesPerLine()});
        // The scroll bar's range is 65535 for this file, not its line count; keysMouseAndThumb
        // treats that maximum as the bottom of the file.
        QCOMPARE(hex->verticalScrollBar()->maximum(), 65535);
        // Compares what the window shows with a fresh paint of the viewport, so stale pixels left
        // on screen fail the test.
        QVERIFY(ScreenMatchesFreshPaint(hex->viewport()));
        // Escape closes the dialog from inside its own modal loop, so the dialog's modal call
        // returns right after this action.
        QTest::keyClick(hex, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        checked = true;
    });
    dialog.ViewAsHex(*world.Drive, world.File("DATA.BIN"), world.Drive->FATInUse);
    QVERIFY(checked);
    // Once the modal call has returned, the layout holds no data: closing the viewer lets go of
    // the file.
    QVERIFY(!hex->Layout().HasData());
}

void TViewerTest::scrollingByOneLineMovesPixelsAndPaintsTheNewRow() {
    TWorld world;
    ui::TViewerDialog dialog;
    auto* hex = dialog.findChild<ui::THexDump*>("Hexdump1");
    bool checked = false;
    WhenShown(dialog, [&] {
        const models::THexLayout& layout = hex->Layout();
        const int height = hex->viewport()->height();
        const int lineHeight = layout.LineHeight();
        // Created after the first paint has been flushed, so only paints caused by the keys below
        // are recorded.
        TPaintLog log(hex->viewport());
        // Down moves the unmarked cursor until it reaches the last full row.
        for (int i = 1; i < layout.VisibleLines() - 1; ++i) {
            QTest::keyClick(hex, Qt::Key_Down);
        }
        QCoreApplication::processEvents();
        QCOMPARE(layout.TopLine(), int64_t{0});
        QVERIFY(log.Painted.isEmpty());

        // Each further Down scrolls by one line, painting only the strip at the bottom;
        // Up past the top paints only the top row.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(hex, Qt::Key_Down);
            QCoreApplication::processEvents();
            QCOMPARE(layout.TopLine(), int64_t{i + 1});
            // Only the bottom strip, one line high, is repainted; the rest of the viewport must
            // have been moved on screen, which the pixel check then confirms.
            QCOMPARE(log.Painted.boundingRect().top(), height - lineHeight);
            QVERIFY(ScreenMatchesFreshPaint(hex->viewport()));
            // The log is cleared after each step so the next check sees only that key's paints.
            log.Painted = {};
        }
        // Home and End repaint a lot; their paints are flushed and dropped so that only the Ups
        // below are measured.
        QTest::keyClick(hex, Qt::Key_Home);
        QCoreApplication::processEvents();
        log.Painted = {};
        QTest::keyClick(hex, Qt::Key_End);
        QCoreApplication::processEvents();
        log.Painted = {};
        QCOMPARE(layout.CurrentLine(), layout.LineCount() - 1);
        // After End the top line is LineCount-VisibleLines+1 (as keysMouseAndThumb checks), so
        // VisibleLines-2 Ups bring the cursor to the top row. The extra Up below must then scroll,
        // and only rows 0 to lineHeight-1 may be painted.
        for (int i = 0; i < layout.VisibleLines() - 2; ++i) {
            QTest::keyClick(hex, Qt::Key_Up);
        }
        QTest::keyClick(hex, Qt::Key_Up);
        QCoreApplication::processEvents();
        QCOMPARE(log.Painted.boundingRect().top(), 0);
        QCOMPARE(log.Painted.boundingRect().bottom(), lineHeight - 1);
        QVERIFY(ScreenMatchesFreshPaint(hex->viewport()));
        checked = true;
    });
    dialog.ViewAsHex(*world.Drive, world.File("DATA.BIN"), world.Drive->FATInUse);
    QVERIFY(checked);
}

void TViewerTest::keysMouseAndThumb() {
    TWorld world;
    ui::TViewerDialog dialog;
    auto* hex = dialog.findChild<ui::THexDump*>("Hexdump1");
    bool checked = false;
    WhenShown(dialog, [&] {
        const models::THexLayout& layout = hex->Layout();
        const int visible = layout.VisibleLines();
        QTest::keyClick(hex, Qt::Key_PageDown);
        QCOMPARE(layout.CurrentLine(), int64_t{visible});
        QCOMPARE(layout.TopLine(), int64_t{2});
        QTest::keyClick(hex, Qt::Key_End);
        QCOMPARE(layout.CurrentLine(), layout.LineCount() - 1);
        // End puts the last line one row above the bottom of the view: with 10 visible lines and
        // 313 lines, TopLine is 313-10+1 = 304.
        QCOMPARE(layout.TopLine(), layout.LineCount() - visible + 1);
        QTest::keyClick(hex, Qt::Key_Left); // nothing
        QTest::keyClick(hex, Qt::Key_Home);
        QCOMPARE(layout.CurrentLine(), int64_t{0});
        QCOMPARE(layout.TopLine(), int64_t{0});

        QTest::mouseClick(hex->viewport(), Qt::LeftButton, {},
                          QPoint(5, 2 * layout.LineHeight() + 1));
        QCOMPARE(layout.CurrentLine(), int64_t{2});

        // The thumb at the bottom shows the last line at the top, with its own bytes.
        QScrollBar* bar = hex->verticalScrollBar();
        // Dragging the thumb to 65535 scrolls until only the last line is at the top, which is one
        // line further than End scrolls.
        bar->setSliderPosition(65535);
        QCOMPARE(layout.TopLine(), layout.LineCount() - 1);
        QCOMPARE(bar->value(), layout.ScrollBoxPosition());
        models::THexLayout reader = layout; // reads through the same stream
        QString expected;
        // Expected text of the last line: every byte from its first offset to the end, as two
        // upper-case hex digits separated by tabs. Offset 300, for example, holds 300 mod 251 = 49
        // and shows as "31".
        for (int64_t i = layout.TopLine() * layout.BytesPerLine(); i < DataBytes; ++i) {
            expected += QString(expected.isEmpty() ? "%1" : "\t%1")
                            .arg(i % 251, 2, 16, QLatin1Char('0'))
                            .toUpper();
        }
        QCOMPARE(QString::fromStdString(reader.HexText(layout.TopLine())), expected);
        QVERIFY(ScreenMatchesFreshPaint(hex->viewport()));
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(layout.TopLine(), layout.LineCount() - 2);
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(layout.TopLine(), layout.LineCount() - 2);
        checked = true;
    });
    dialog.ViewAsHex(*world.Drive, world.File("DATA.BIN"), world.Drive->FATInUse);
    QVERIFY(checked);
}

void TViewerTest::aSecondFileStartsAtItsFirstLine() {
    TWorld world;
    ui::TViewerDialog dialog;
    auto* hex = dialog.findChild<ui::THexDump*>("Hexdump1");
    // The first view presses End and is then closed by WhenShown's reject, so the second view
    // starts right after a scrolled one.
    WhenShown(dialog, [&] { QTest::keyClick(hex, Qt::Key_End); });
    dialog.ViewAsHex(*world.Drive, world.File("DATA.BIN"), world.Drive->FATInUse);

    bool checked = false;
    WhenShown(dialog, [&] {
        const models::THexLayout& layout = hex->Layout();
        QCOMPARE(layout.TopLine(), int64_t{0});
        QCOMPARE(layout.CurrentLine(), int64_t{0});
        QCOMPARE(layout.DataSize(), uint64_t{40});
        QCOMPARE(hex->verticalScrollBar()->value(), 0);
        QVERIFY(ScreenMatchesFreshPaint(hex->viewport()));
        checked = true;
    });
    dialog.ViewAsHex(*world.Drive, world.File("SECOND.BIN"), 0);
    QVERIFY(checked);
}

// Each row names a file on the image and the exact text the page must show. The NUL row expects
// U+2400 in place of the zero byte, and an empty file must show nothing.
void TViewerTest::textPage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8, CR LF as one line end") << "UTF8.TXT" << QString("héllo\nline 2\n中");
    QTest::newRow("CP936") << "GBK.TXT" << QString("你好\n");
    QTest::newRow("NUL") << "NUL.TXT" << QString("a\u2400b");
    QTest::newRow("empty") << "EMPTY.TXT" << QString();
}

void TViewerTest::textPage() {
    QFETCH(QString, file);
    QFETCH(QString, shown);
    TWorld world;
    ui::TViewerDialog dialog;
    auto* text = dialog.findChild<QPlainTextEdit*>("RichEdit1");
    auto* hex = dialog.findChild<ui::THexDump*>("Hexdump1");
    auto* pages = dialog.findChild<QStackedWidget*>("Notebook1");
    bool checked = false;
    WhenShown(dialog, [&] {
        QCOMPARE(dialog.windowTitle(), "View as text: " + file);
        QCOMPARE(pages->currentWidget()->objectName(), QString("text"));
        QCOMPARE(text->toPlainText(), shown);
        // The page must be read-only, with the caret at position 0 and keyboard focus on it; the
        // hex page must be disabled while text is shown.
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->textCursor().position(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(text));
        QVERIFY(!hex->isEnabled());
        QTest::keyClick(text, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        checked = true;
    });
    dialog.ViewAsText(*world.Drive, world.File(file.toStdString()), world.Drive->FATInUse);
    QVERIFY(checked);
    // Escape closed the dialog, so it is hidden once the modal call has returned.
    QVERIFY(!dialog.isVisible());
}

void TViewerTest::richTextIsShownWithItsStyles() {
    TWorld world;
    ui::TViewerDialog dialog;
    auto* text = dialog.findChild<QPlainTextEdit*>("RichEdit1");
    bool checked = false;
    WhenShown(dialog, [&] {
        QCOMPARE(text->toPlainText(), QString("plain bold end"));
        // The RTF's text sits in a single block, so walking the fragments of the first block shows
        // each change of weight.
        const QTextBlock block = text->document()->firstBlock();
        QList<QPair<QString, bool>> fragments;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            fragments.append(
                {it.fragment().text(), it.fragment().charFormat().fontWeight() == QFont::Bold});
        }
        const QList<QPair<QString, bool>> expected = {
            {"plain ", false}, {"bold", true}, {" end", false}};
        QCOMPARE(fragments, expected);
        checked = true;
    });
    dialog.ViewAsText(*world.Drive, world.File("DOC.RTF"), world.Drive->FATInUse);
    QVERIFY(checked);

    // As hex the same file shows its bytes from "{\rtf" on.
    auto* hex = dialog.findChild<ui::THexDump*>("Hexdump1");
    WhenShown(dialog, [&] {
        models::THexLayout reader = hex->Layout(); // reads through the same stream
        // Viewing the same file as hex shows its raw bytes: the first five characters are the RTF
        // header, not converted text.
        QCOMPARE(QByteArray::fromStdString(reader.CharText(0)).left(5), QByteArray("{\\rtf"));
    });
    dialog.ViewAsHex(*world.Drive, world.File("DOC.RTF"), world.Drive->FATInUse);
}

// cutShort says whether the bytes were cut from a longer file. Only then is a UTF-8 sequence left
// unfinished at the end dropped; in full data the same bytes are decoded through DecodeOemText,
// like any other bytes that are not valid UTF-8.
void TViewerTest::decodeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cutShort");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8") << QByteArray("gr\xC3\xBC\xC3\x9F \xE4\xB8\xAD") << false
                           << QString("grüß 中");
    QTest::newRow("CP936") << QByteArray("\xC4\xE3\xBA\xC3") << false << QString("你好");
    QTest::newRow("overlong form is not UTF-8")
        << QByteArray("a\xC0\xAF") << false
        << QString::fromUtf8(platform::DecodeOemText("a\xC0\xAF"));
    QTest::newRow("NUL") << QByteArray("x\0y", 3) << false << QString("x\u2400y");
    // CR LF, a lone CR and a lone LF each become one "\n".
    QTest::newRow("line ends") << QByteArray("a\r\nb\rc\n") << false << QString("a\nb\nc\n");
    QTest::newRow("cut UTF-8 sequence dropped")
        << QByteArray("\xC3\xA9t\xE4\xB8") << true << QString("ét");
    QTest::newRow("unfinished sequence in full data")
        << QByteArray("ab\xE4\xB8") << false
        << QString::fromUtf8(platform::DecodeOemText("ab\xE4\xB8"));
}

void TViewerTest::decodeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cutShort);
    QFETCH(QString, shown);
    // Compares the decoder's UTF-8 output, turned into a QString, with the expected text.
    QCOMPARE(QString::fromStdString(ui::DecodeViewerText(bytes.toStdString(), cutShort)), shown);
}

void TViewerTest::rtfConverter_data() {
    using TRuns = std::vector<ui::TStyledRun>;
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<TRuns>("runs");
    // Font, colour and style tables and \* groups add no text. \par and \line become "\n" and \tab
    // becomes "\t", all merged into one plain run.
    QTest::newRow("plain text, tables and \\* left out")
        << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255;}"
                      "{\\stylesheet{\\s0 Normal;}}{\\*\\generator Writer;}\\pard Hello,\\par\n"
                      "world\\line x\\tab y\\par}")
        << TRuns{Plain("Hello,\nworld\nx\ty\n")};
    // A group's \b ends at its closing brace, \b0 turns bold off, and \plain clears bold, italic
    // and underline at once.
    QTest::newRow("bold run in a group and with \\b0")
        << QByteArray("{\\rtf1 a {\\b b}c\\b d\\b0 e\\i\\ul f\\plain g}")
        << TRuns{Plain("a "), Bold("b"),  Plain("c"),
                 Bold("d"),   Plain("e"), {"f", false, true, true},
                 Plain("g")};
    QTest::newRow("CP936 escapes, \\u with its fallback, surrogates")
        << QByteArray("{\\rtf1 \\'c4\\'e3\\u22909?\\uc2\\u20013\\'3f\\'3f!"
                      "\\uc1\\u-10179?\\u-8704?}")
        << TRuns{Plain("你好中!\xF0\x9F\x98\x80")};
    // \bin4 takes the next four bytes "}}}}" as data, so they close no group. The next brace then
    // closes \pict, " z" is text, and the unclosed {\b tail group still yields a bold run.
    QTest::newRow("escapes, symbols, \\bin and unclosed groups")
        << QByteArray("{\\rtf1 \\{x\\}\\\\ \\emdash{\\pict\\bin4 }}}}} z}{\\b tail")
        << TRuns{Plain("{x}\\ \xE2\x80\x94 z"), Bold("tail")};
    QTest::newRow("unknown control words show nothing")
        << QByteArray("{\\rtf1\\fs24\\cf1\\lang2052 \\qc ok}") << TRuns{Plain("ok")};
}

void TViewerTest::rtfConverter() {
    QFETCH(QByteArray, rtf);
    QFETCH(std::vector<ui::TStyledRun>, runs);
    // Every row must first be recognized as RTF, so a failure here points at detection rather than
    // at conversion.
    QVERIFY(ui::LooksLikeRtf(rtf.toStdString()));
    QCOMPARE(ui::RtfToStyledText(rtf.toStdString()), runs);
}

void TViewerTest::loadCap() {
    TMemorySource source("0123456789");
    // A cap of 4 on 10 bytes keeps "0123" and marks the data truncated; ViewerTextRuns then adds a
    // "\n[truncated]" line to the text.
    ui::TViewerBytes capped = ui::ReadViewerBytes(source, 4);
    QCOMPARE(capped.Bytes, std::string("0123"));
    QVERIFY(capped.Truncated);
    QCOMPARE(ui::ViewerTextRuns(capped), std::vector<ui::TStyledRun>{Plain("0123\n[truncated]")});

    // A cap equal to the size keeps everything and is not counted as truncated.
    ui::TViewerBytes whole = ui::ReadViewerBytes(source, 10);
    QCOMPARE(whole.Bytes, std::string("0123456789"));
    QVERIFY(!whole.Truncated);
    QCOMPARE(ui::ViewerTextRuns(whole), std::vector<ui::TStyledRun>{Plain("0123456789")});

    // A cut in the middle of a UTF-8 character keeps the text UTF-8.
    TMemorySource utf8("ab\xE4\xB8\xAD");
    // Reading 4 of the 5 bytes cuts the three-byte sequence after its second byte; the partial
    // bytes are dropped, so only "ab" is shown before the truncation line.
    QCOMPARE(ui::ViewerTextRuns(ui::ReadViewerBytes(utf8, 4)),
             std::vector<ui::TStyledRun>{Plain("ab\n[truncated]")});
    // RTF cut short ends in a plain "[truncated]" line after the styled text.
    TMemorySource rtf("{\\rtf1 {\\b bold}\\par more text}");
    // The first 22 bytes end at "\par m", giving the bold run, then "\n" from \par, the "m" and
    // the truncation line.
    QCOMPARE(ui::ViewerTextRuns(ui::ReadViewerBytes(rtf, 22)),
             (std::vector<ui::TStyledRun>{Bold("bold"), Plain("\nm\n[truncated]")}));
    // A failed read ends the data where it failed.
    source.FailFrom = 6;
    const ui::TViewerBytes failed = ui::ReadViewerBytes(source, 100);
    QCOMPARE(failed.Bytes, std::string("012345"));
    QVERIFY(!failed.Truncated);
}

QTEST_MAIN(TViewerTest)
#include "viewer_test.moc"
