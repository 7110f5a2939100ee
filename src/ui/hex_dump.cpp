/*
 * Draws a TFATStream as a hex dump in a scroll area and leaves all scrolling arithmetic to a
 * models::THexLayout. Keys, clicks, the wheel and scroll-bar actions each become one layout call
 * returning a TScrollEffect. Apply turns that effect into a one-line pixel scroll or a full
 * repaint, then puts the scroll box at the layout's position. The bar's own value is never used as
 * a scroll distance, and m_SettingScrollBox marks the widget's own bar updates so ScrollBarAction
 * ignores them. Painting asks the layout which rows meet the dirty rectangle and draws each row's
 * address, hex pairs and characters.
 */
#include "ui/hex_dump.h"

#include "fat/fat_stream.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tw::ui {

THexDump::THexDump(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The bar's range never depends on the data, so it is shown always.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetBorder(true);
    // Every pixel is painted, so scrolled pixels can be kept and moved.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    QPalette colors = viewport()->palette();
    colors.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(colors);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The bar has a fixed HexScrollPositions positions whatever the data length; the layout maps
    // between bar positions and lines.
    verticalScrollBar()->setRange(0, models::HexScrollPositions - 1);
    // actionTriggered rather than valueChanged, so single steps, page steps and thumb drags reach
    // the layout as different kinds of scroll.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &THexDump::ScrollBarAction);
    UpdateMetrics();
}

THexDump::~THexDump() = default;

void THexDump::SetStream(fat::TFATStream* stream) {
    // The layout lets go of the old source before it is freed.
    auto source = stream ? std::make_unique<fat::TFATStreamSource>(*stream) : nullptr;
    m_Layout.SetSource(source.get());
    m_Source = std::move(source);
    viewport()->update();
    // The layout now has new data, so the scroll box is set from it again.
    UpdateScrollBar();
}

void THexDump::SetBorder(bool single) {
    setFrameStyle(single ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    // Line width 1 applies to the box frame; NoFrame draws nothing whatever the width.
    setLineWidth(1);
}

bool THexDump::Border() const {
    return frameShape() != QFrame::NoFrame;
}

void THexDump::SetShowAddress(bool show) {
    m_Layout.SetShowAddress(show);
    viewport()->update();
}

void THexDump::SetShowCharacters(bool show) {
    m_Layout.SetShowCharacters(show);
    viewport()->update();
}

void THexDump::SetColor(int index, const QColor& color) {
    // Out-of-range indexes and unchanged colours are ignored, so these cause no repaint.
    if (index < 0 || index >= static_cast<int>(m_Colors.size()) || m_Colors[index] == color) {
        return;
    }
    m_Colors[index] = color;
    viewport()->update();
}

QColor THexDump::Color(int index) const {
    return index >= 0 && index < static_cast<int>(m_Colors.size()) ? m_Colors[index] : QColor();
}

void THexDump::UpdateMetrics() {
    const QFontMetrics metrics(font());
    // Line height is the font height plus 2 and the cell width the advance of 'D' plus 1; a
    // 13-pixel font with a 7-pixel 'D' gives 15 and 8.
    m_Layout.SetMetrics(metrics.height() + 2, metrics.horizontalAdvance(QLatin1Char('D')) + 1);
    // The layout is sized to the viewport, not the widget, because the frame and scroll bar take
    // room of their own.
    m_Layout.Resize(viewport()->width(), viewport()->height());
    UpdateScrollBar();
}

void THexDump::UpdateScrollBar() {
    // Raised while the bar is set from code, so ScrollBarAction ignores anything that arrives
    // meanwhile.
    m_SettingScrollBox = true;
    verticalScrollBar()->setRange(0, models::HexScrollPositions - 1);
    // A page step is one line less than the visible lines, and never below 1; 20 visible lines
    // give 19.
    verticalScrollBar()->setPageStep(std::max(1, m_Layout.VisibleLines() - 1));
    verticalScrollBar()->setValue(m_Layout.ScrollBoxPosition());
    m_SettingScrollBox = false;
}

void THexDump::Apply(models::TScrollEffect effect) {
    switch (effect) {
    case models::TScrollEffect::seNone:
        return;
    case models::TScrollEffect::seLineDown:
        // QWidget::scroll repaints the strip that the move uncovers: the bottom row.
        viewport()->scroll(0, -m_Layout.LineHeight());
        break;
    case models::TScrollEffect::seLineUp:
        // Line up moves the pixels down by one line, so only the uncovered top row is repainted.
        viewport()->scroll(0, m_Layout.LineHeight());
        break;
    case models::TScrollEffect::seWhole:
        viewport()->update();
        break;
    }
    m_SettingScrollBox = true;
    // The slider position and the value are both set from the layout, so the thumb and the value
    // stay in step.
    verticalScrollBar()->setSliderPosition(m_Layout.ScrollBoxPosition());
    verticalScrollBar()->setValue(m_Layout.ScrollBoxPosition());
    m_SettingScrollBox = false;
}

void THexDump::ScrollBarAction(int action) {
    if (m_SettingScrollBox) {
        return;
    }
    // Actions not mapped below, such as jumps to the ends, reach the layout as hsOther.
    models::THexScroll scroll = models::THexScroll::hsOther;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        scroll = models::THexScroll::hsLineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        scroll = models::THexScroll::hsLineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        scroll = models::THexScroll::hsPageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        scroll = models::THexScroll::hsPageDown;
        break;
    case QAbstractSlider::SliderMove:
        scroll = models::THexScroll::hsThumb;
        break;
    default:
        break;
    }
    // The slider has already moved by its own steps; the layout decides where it goes.
    const models::TScrollEffect effect =
        m_Layout.Scroll(scroll, verticalScrollBar()->sliderPosition());
    if (effect == models::TScrollEffect::seNone) {
        m_SettingScrollBox = true;
        // The layout did not move. A dragged thumb stays where the user holds it; for any other
        // action the bar's own step is undone by returning it to the layout's position.
        verticalScrollBar()->setSliderPosition(scroll == models::THexScroll::hsThumb
                                                   ? verticalScrollBar()->sliderPosition()
                                                   : m_Layout.ScrollBoxPosition());
        m_SettingScrollBox = false;
        return;
    }
    Apply(effect);
}

// Left empty because the base class would repaint the viewport on each value change, on top of
// what Apply already did.
void THexDump::scrollContentsBy(int, int) {
    // The picture follows the layout (Apply), not the scroll bar's value.
}

void THexDump::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Resize sets how many lines fit and the byte count per line, which changes the page step and
    // box position.
    m_Layout.Resize(viewport()->width(), viewport()->height());
    UpdateScrollBar();
}

void THexDump::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes line height and cell width, so everything is measured and painted
        // again.
        UpdateMetrics();
        viewport()->update();
    }
}

void THexDump::keyPressEvent(QKeyEvent* event) {
    models::THexKey key;
    switch (event->key()) {
    case Qt::Key_PageUp:
        key = models::THexKey::hkPageUp;
        break;
    case Qt::Key_PageDown:
        key = models::THexKey::hkPageDown;
        break;
    case Qt::Key_Home:
        key = models::THexKey::hkHome;
        break;
    case Qt::Key_End:
        key = models::THexKey::hkEnd;
        break;
    case Qt::Key_Up:
        key = models::THexKey::hkUp;
        break;
    case Qt::Key_Down:
        key = models::THexKey::hkDown;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The two arrows are consumed so they don't move focus away from the view.
        event->accept(); // the arrows belong to the view, also where they do nothing
        return;
    default:
        event->ignore(); // Esc and the rest go on to the dialog
        return;
    }
    event->accept();
    // The layout moves its cursor line and tells how the picture must move to keep it in sight.
    Apply(m_Layout.PressKey(key));
}

void THexDump::mousePressEvent(QMouseEvent* event) {
    // Any button takes focus, so the keys work after a click; only the left button picks a line,
    // by its y in viewport pixels.
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    }
    if (event->button() == Qt::LeftButton) {
        Apply(m_Layout.ClickAt(static_cast<int>(event->position().y())));
    }
    event->accept();
}

void THexDump::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0) {
        Apply(m_Layout.ScrollToLine(m_Layout.TopLine() - 3 * notches));
    }
    event->accept();
}

void THexDump::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const QColor background = viewport()->palette().color(QPalette::Base);
    // The opaque-paint attribute requires every dirty pixel to be painted, so the whole rectangle
    // gets the background before any rows.
    painter.fillRect(dirty, background);
    painter.setFont(font());
    // RowsIn gives the first and last row, both inclusive, that meet the dirty rectangle.
    const auto [first, last] = m_Layout.RowsIn(dirty.top(), dirty.bottom());
    for (int row = first; row <= last; ++row) {
        PaintRow(painter, row);
    }
}

void THexDump::PaintRow(QPainter& painter, int row) {
    // Rows count from the top of the viewport, so the data line is the layout's top line plus the
    // row.
    const int64_t line = m_Layout.TopLine() + row;
    const models::THexLine bytes = m_Layout.LineBytes(line);
    if (bytes.Count == 0) {
        return; // past the data: background only
    }
    const int charWidth = m_Layout.CharWidth();
    const int height = m_Layout.LineHeight();
    const int top = row * height;
    const int left = 1;
    const int right = viewport()->width();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
    const int addressWidth = m_Layout.AddressWidth();
    if (m_Layout.ShowAddress()) {
        // The address without its colon, clipped to its column.
        painter.save();
        painter.setClipRect(QRect(left, top, addressWidth, height));
        painter.setPen(m_Colors[HexAddressColor]);
        painter.drawText(QRect(left, top, addressWidth, height), flags,
                         QString::fromStdString(m_Layout.AddressText(line).substr(0, 9)));
        painter.restore();
    }
    static constexpr char Digits[] = "0123456789ABCDEF";
    painter.setPen(m_Colors[HexDataColor]);
    const int hexLeft = left + addressWidth;
    for (int i = 0; i < bytes.Count; ++i) {
        QString pair = QStringLiteral("??");
        if (bytes.Known[i]) {
            pair[0] = QLatin1Char(Digits[bytes.Bytes[i] >> 4]);
            pair[1] = QLatin1Char(Digits[bytes.Bytes[i] & 0x0F]);
        }
        // Each pair takes three cells, two digits and a gap: with 8-pixel cells pair i starts at
        // hexLeft + 24 * i and is 16 wide.
        painter.drawText(QRect(hexLeft + i * 3 * charWidth, top, 2 * charWidth, height), flags,
                         pair);
    }
    if (m_Layout.ShowCharacters()) {
        const int charLeft = left + m_Layout.CharColumnOffset();
        painter.save();
        // The clip width is held at 0 when the character column starts right of the viewport's
        // edge.
        painter.setClipRect(QRect(charLeft, top, std::max(0, right - charLeft), height));
        painter.setPen(m_Colors[HexAnsiCharColor]);
        // One cell per byte, each drawn on its own, so that no byte (CR, NUL, TAB) can move
        // the others or break the row.
        for (int i = 0; i < bytes.Count; ++i) {
            // Each byte value becomes the character of the same code, one cell wide.
            painter.drawText(QRect(charLeft + i * charWidth, top, charWidth, height), flags,
                             QString(QChar(bytes.Bytes[i])));
        }
        painter.restore();
    }
}

} // namespace tw::ui
