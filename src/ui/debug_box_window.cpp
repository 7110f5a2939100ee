#include "ui/debug_box_window.h"

#include "ui/core_text.h"

#include <QFont>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tw::ui {

TDebugBoxWindow::TDebugBoxWindow()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(CoreText(m_State.Caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_List = new QListWidget(this);
    QFont font = m_List->font();
    font.setPointSize(7);
    m_List->setFont(font);
    layout->addWidget(m_List);
}

void TDebugBoxWindow::Add(const std::string& text) {
    m_State.Add(text);
    // The state keeps the core's words, after the time of day when it stamps lines; the
    // window shows them in its language. A line may end in a line break of its own, which a
    // row does not show.
    const std::string& line = m_State.Lines().back();
    const std::string stamp = line.substr(0, line.size() - std::min(line.size(), text.size()));
    std::string words = text;
    while (!words.empty() && (words.back() == '\r' || words.back() == '\n')) {
        words.pop_back();
    }
    // A row of a hex dump ("0000h :  EB 3C 90 …") is the disk's bytes, whatever they read as.
    const bool hexRow = words.size() > 8 && words.compare(4, 4, "h : ") == 0;
    m_List->addItem(QString::fromStdString(stamp) +
                    (hexRow ? QString::fromStdString(words) : CoreText(words)));
    m_List->setCurrentRow(m_List->count() - 1);
}

void TDebugBoxWindow::Place() {
    resize(m_State.Width, m_State.Height);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const models::TPoint at = m_State.Placement(area.width(), area.height());
    move(at.X, at.Y);
}

void TDebugBoxWindow::SetVisible(bool visible) {
    m_State.Visible = visible;
    if (visible) {
        Place();
        show();
    } else {
        hide();
    }
}

} // namespace tw::ui
