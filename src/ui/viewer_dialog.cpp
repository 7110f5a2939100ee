/*
 * Shows a FAT file in a modal dialog, either as a hex dump or as text. ViewAsHex hands a stream to
 * THexDump. ViewAsText reads up to a cap in 1 MiB chunks (ReadViewerBytes) and turns the bytes
 * into styled runs (ViewerTextRuns). RTF yields its own runs; other data is decoded as UTF-8 or
 * OEM text by DecodeViewerText, with NUL and CR replaced, and a translated "[truncated]" marker is
 * appended when the cap cut the data. ShowText loads the runs into a read-only editor. An event
 * filter on both pages makes Escape close the dialog.
 */
#include "ui/viewer_dialog.h"

#include "fat/fat_directory.h"
#include "fat/fat_stream.h"
#include "models/hex_layout.h"
#include "platform/text_codec.h"
#include "ui/hex_dump.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace tw::ui {
namespace {

// 1 MiB, the largest single ReadAt request.
constexpr uint64_t ReadChunkBytes = 1 << 20;
constexpr std::string_view NulPicture = "\xE2\x90\x80"; // U+2400 SYMBOL FOR NULL

/// The length of the UTF-8 sequence at i: 0 when it is not valid UTF-8, -1 when it is a
/// valid start that the end of the data cuts off.
int Utf8SequenceLength(std::string_view bytes, size_t i) {
    const auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
    const uint8_t lead = at(i);
    // ASCII is always a one-byte sequence.
    if (lead < 0x80) {
        return 1;
    }
    int length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF; // the range of the second byte
    // 0xC0, 0xC1, 0xF5 to 0xFF and lone continuation bytes (0x80 to 0xBF) fall to the final else
    // and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        // The end of the data is checked before each byte is validated. E2 82 as the last two
        // bytes gives -1, but E2 41 gives 0 even at the end.
        if (i + static_cast<size_t>(k) >= bytes.size()) {
            return -1;
        }
        const uint8_t next = at(i + static_cast<size_t>(k));
        // Only the second byte has a narrowed range; the third and fourth are plain continuation
        // bytes.
        if (k == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) {
            return 0;
        }
    }
    return length;
}

/// NUL as its visible picture, CR LF and lone CR as LF.
std::string ShowControls(std::string_view text) {
    std::string shown;
    // Only an estimate: each NUL grows from 1 byte to 3, and each CR LF shrinks to 1 byte.
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            shown += NulPicture;
        } else if (c == '\r') {
            // "a\r\nb" and "a\rb" both become "a\nb".
            shown += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace

TViewerBytes ReadViewerBytes(models::THexByteSource& source, uint64_t cap) {
    TViewerBytes result;
    const uint64_t size = source.SizeBytes();
    // Truncated reports that the source is larger than cap, even when a short read later stops
    // reading earlier.
    result.Truncated = size > cap;
    const uint64_t wanted = std::min(size, cap);
    result.Bytes.resize(static_cast<size_t>(wanted));
    uint64_t offset = 0;
    while (offset < wanted) {
        const uint64_t chunk = std::min(ReadChunkBytes, wanted - offset);
        const uint64_t got = source.ReadAt(
            offset, std::as_writable_bytes(std::span(result.Bytes)).subspan(offset, chunk));
        // Capped at chunk in case a source reports more than it was asked for. A short read ends
        // the loop, and the buffer is shrunk to what was read. A 2.5 MiB file under the cap is
        // read as 1, 1 and 0.5 MiB.
        offset += std::min(got, chunk);
        if (got < chunk) {
            break;
        }
    }
    result.Bytes.resize(static_cast<size_t>(offset));
    return result;
}

std::string DecodeViewerText(std::string_view bytes, bool cutShort) {
    size_t end = bytes.size();
    bool utf8 = true;
    for (size_t i = 0; i < bytes.size();) {
        const int length = Utf8SequenceLength(bytes, i);
        if (length > 0) {
            i += static_cast<size_t>(length);
        } else {
            // A sequence cut off by the end stays UTF-8 only when cutShort says the cap caused the
            // cut. The incomplete tail is dropped. Any other failure decodes the whole buffer as
            // OEM text, not just the part after the failure.
            utf8 = length < 0 && cutShort;
            end = i;
            break;
        }
    }
    return ShowControls(utf8 ? bytes.substr(0, end) : platform::DecodeOemText(bytes));
}

std::vector<TStyledRun> ViewerTextRuns(const TViewerBytes& bytes) {
    std::vector<TStyledRun> runs;
    if (LooksLikeRtf(bytes.Bytes)) {
        runs = RtfToStyledText(bytes.Bytes);
        for (TStyledRun& run : runs) {
            // RTF runs get the same NUL and line-end treatment as plain text.
            run.Text = ShowControls(run.Text);
        }
    } else {
        std::string text = DecodeViewerText(bytes.Bytes, bytes.Truncated);
        // Empty text produces no runs at all.
        if (!text.empty()) {
            runs.push_back({std::move(text)});
        }
    }
    if (bytes.Truncated) {
        // Checked before a plain run is added, because an added empty run would hide the previous
        // run's newline.
        const bool endsLine = runs.empty() || runs.back().Text.ends_with('\n');
        const TStyledRun plain;
        // The marker goes into a default-styled run, reusing the last run if it is already plain,
        // so the marker never takes bold, italic or underline.
        if (runs.empty() || !runs.back().SameStyle(plain)) {
            runs.push_back(plain);
        }
        const std::string truncated =
            QCoreApplication::translate("tw::ui::TViewerDialog", "[truncated]").toStdString();
        // The marker always starts on a line of its own.
        runs.back().Text += endsLine ? truncated : "\n" + truncated;
    }
    return runs;
}

TViewerDialog::TViewerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("ViewerDialog");
    setWindowTitle(tr("View"));
    resize(696, 532);

    m_Pages = new QStackedWidget(this);
    m_Pages->setObjectName("Notebook1");
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    // Both pages are created without a parent; addWidget on the stacked widget then takes them
    // over.
    auto* textPage = new QWidget;
    textPage->setObjectName("text");
    m_Text = new QPlainTextEdit(textPage);
    m_Text->setObjectName("RichEdit1");
    m_Text->setReadOnly(true);
    m_Text->setUndoRedoEnabled(false);
    m_Text->setFont(fixed);
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(m_Text);

    auto* hexPage = new QWidget;
    hexPage->setObjectName("hex");
    m_HexDump = new THexDump(hexPage);
    m_HexDump->setObjectName("Hexdump1");
    m_HexDump->SetBorder(true);
    m_HexDump->setFont(fixed);
    auto* hexLayout = new QVBoxLayout(hexPage);
    hexLayout->setContentsMargins(0, 0, 0, 0);
    hexLayout->addWidget(m_HexDump);

    m_Pages->addWidget(textPage);
    m_Pages->addWidget(hexPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Pages);

    // The window sees Esc before the page does.
    m_Text->installEventFilter(this);
    m_HexDump->installEventFilter(this);
}

void TViewerDialog::ViewAsHex(fat::TFATdrive& drive, fat::TFATFile& file, uint8_t fatChoice) {
    m_HexDump->setEnabled(false);
    setWindowTitle(tr("View as hex: ") + QString::fromStdString(devices::ReplaceDeletedChar(file)));
    // The stream lives only for this call, so the hex dump's pointer is cleared after exec
    // returns, before the stream is destroyed.
    fat::TFATStream stream(drive, file, fatChoice);
    m_HexDump->SetStream(&stream);
    m_HexDump->setEnabled(true);
    // Pages are chosen by their container widget, which is the parent of the hex dump or the
    // editor.
    m_Pages->setCurrentWidget(m_HexDump->parentWidget());
    exec();
    m_HexDump->SetStream(nullptr);
}

void TViewerDialog::ViewAsText(fat::TFATdrive& drive, fat::TFATFile& file, uint8_t fatChoice) {
    m_HexDump->setEnabled(false);
    setWindowTitle(tr("View as text: ") +
                   QString::fromStdString(devices::ReplaceDeletedChar(file)));
    {
        // Scoped so the stream and its source are released once the text is built, before the
        // modal loop starts.
        fat::TFATStream stream(drive, file, fatChoice);
        fat::TFATStreamSource source(stream);
        ShowText(ViewerTextRuns(ReadViewerBytes(source, ViewerTextCapBytes)));
    }
    // Without this, the view would open at the end of the inserted text.
    m_Text->moveCursor(QTextCursor::Start);
    m_Pages->setCurrentWidget(m_Text->parentWidget());
    exec();
    m_Text->clear(); // up to 64 MiB of text is not kept between showings
}

void TViewerDialog::ShowText(const std::vector<TStyledRun>& runs) {
    m_Text->clear();
    // A single default-styled run takes the faster plain-text path.
    if (runs.size() == 1 && runs[0].SameStyle(TStyledRun{})) {
        m_Text->setPlainText(QString::fromStdString(runs[0].Text));
        return;
    }
    QTextCursor cursor(m_Text->document());
    // All the insertions become one document change.
    cursor.beginEditBlock();
    for (const TStyledRun& run : runs) {
        QTextCharFormat format;
        format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.Italic);
        format.setFontUnderline(run.Underline);
        cursor.insertText(QString::fromStdString(run.Text), format);
    }
    cursor.endEditBlock();
}

void TViewerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the visible page, so arrow and page keys reach it at once.
    if (m_Pages->currentWidget() == m_Text->parentWidget()) {
        m_Text->setFocus();
    } else {
        m_HexDump->setFocus();
    }
}

bool TViewerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape is consumed here; every other event continues to the page.
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tw::ui
