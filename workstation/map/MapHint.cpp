/*
 * Shows a hint beside the pointer for the object, track event or track point under it. TMapHint
 * watches the application's events; once the pointer has rested on the map, its timer calls Show,
 * which takes text and colour from MapHintText and gives them to TMyHintWindow to size and paint.
 * Leaving the map, a press, the wheel or the second timer hides the hint again. A MapMode other
 * than 0 suppresses hints altogether.
 */
#include "workstation/map/MapHint.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Colors.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr TColor ObjectHintColor = 0xD6FD9F;
constexpr TColor PointHintColor = 0x9FE6FD;
// Compared with the squared distance, strictly: an offset of 6 and 7 pixels (85) is near, one of 6
// and 8 (100) is not.
constexpr int ObjectReachSquared = 100;
constexpr int PointReach = 20;

QString LocalTimeText(TDateTime utc) {
    return ToQDateTime(UTCToLocal(utc)).toString(QStringLiteral("dd.MM hh:mm:ss"));
}

QFont HintFont() {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(9);
    return font;
}

bool Near(int px, int py, int x, int y) {
    return (px - x) * (px - x) + (py - y) * (py - y) < ObjectReachSquared;
}

} // namespace

// ---------------------------------------------------------------- the texts

QString TIMapShowForm::MapHintText(int px, int py, TColor &color) {
    // Set before the first return, so the caller's colour has a value whatever the outcome.
    color = ObjectHintColor;
    if (!MapInUse())
        return QString();
    const QChar separator = SystemDecimalSeparator();
    const auto motion = [&](float speed, float course) {
        return tr("Speed: ") + FormatFloat(tr("0.0 km/h"), speed, separator) + u'\n' + tr("Direction: ") +
               FormatFloat(QStringLiteral("0"), course, separator) + QChar(0x00B0) + u'\n';
    };
    // Objects come before events, and events before track points: the first object or event in
    // reach returns at once.
    if (ShowObjects) {
        for (auto &[id, object] : Objects) {
            // Only what the map shows has a hint.
            if (object.ShowOnMap && ObjectToPixel(object) && Near(px, py, object.ScreenX, object.ScreenY))
                return tr("Object: ") + object.Name + u'\n' + motion(object.Speed, object.Course);
        }
    }
    if (!ShowTracks || Tracks.empty())
        return QString();
    // Guards both passes over the tracks: a null, invisible or unsettled path is passed over
    // before its events or points are touched.
    const auto readable = [](const std::shared_ptr<TTrackContainer> &path) {
        return path && path->Visible && path->IsSettled();
    };
    for (const auto &[key, path] : Tracks) {
        if (!readable(path))
            continue;
        for (const TInterestPoint &event : path->Events) {
            double x, y;
            if (!LatLonToPixel(event.Lat, event.Lon, x, y) || !Near(px, py, int(x), int(y)))
                continue;
            const QString head = tr("Object: ") + ObjectName(event.ObjectId) + u'\n';
            // The blank after the line break does not show, since the hint window trims each line.
            const QString time = LocalTimeText(event.StartTime) + QStringLiteral("\n ");
            const QString duration = DurationToText(event.EndTime - event.StartTime);
            switch (event.Kind) {
            case ikLossOfFuel:
            case ikRefuelling:
                if (!path->ShowFuelEvents)
                    continue;
                return head + (event.Kind == ikLossOfFuel ? tr("Loss") : tr("Refuelling")) + QStringLiteral(": ") +
                       time + tr("Value") + QStringLiteral(": ") +
                       FormatFloat(tr("0.0 l."), event.Value, separator);
            case ikParking:
                if (!path->ShowParkings)
                    continue;
                return head + tr("Parking") + QStringLiteral(": ") + time + tr("Duration: ") + duration;
            case ikSensorChange: {
                // The clamp keeps the index within 0 to 3: -1 reads sensor 0, and 7 reads sensor
                // 3.
                const TUsedDigSensorsInfo &sensor = path->DigSensors.at(std::clamp(event.SensorIndex, 0, 3));
                const bool swapped = sensor.State != 0;
                return head + sensor.Name + QStringLiteral(": ") + (swapped ? sensor.StateText1 : sensor.StateText0) +
                       tr(" from ") + LocalTimeText(event.EndTime) + u'\n' +
                       (swapped ? sensor.StateText0 : sensor.StateText1) + u' ' + duration;
            }
            default:
                continue;
            }
        }
    }
    QString text;
    // A square rather than a circle: with px at 100 it covers the columns 80 to 119.
    const QRect reach(px - PointReach, py - PointReach, 2 * PointReach, 2 * PointReach);
    for (const auto &[key, path] : Tracks) {
        // The end iterator stands both for a path that may not be read and for one whose object is
        // not in the list.
        const auto owner = readable(path) ? Objects.find(path->ObjectId) : Objects.end();
        if (owner == Objects.end())
            continue;
        for (const TTrackPoint &point : path->Points) {
            double x, y;
            if (!LatLonToPixel(point.O_Y, point.O_X, x, y) || !reach.contains(int(x), int(y)))
                continue;
            // A later path under the pointer wins.
            text = tr("Object: ") + owner->second.Name + u'\n' + tr("Time: ") + LocalTimeText(point.REG_TIME) + u'\n' +
                   motion(point.O_VEL, point.O_CUR);
            color = PointHintColor;
            // Ends only this path's search, at its first point in reach, which need not be the
            // nearest; the following paths are still tried.
            break;
        }
    }
    return text;
}

// ---------------------------------------------------------------- the window

TMyHintWindow::TMyHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("MapHintWindow"));
    // Keeps the corners outside the rounded box clear.
    setAttribute(Qt::WA_TranslucentBackground);
    // HintSize measures with this font, so it has to be set before the first SetHint.
    setFont(HintFont());
}

// "A\nB\n" gives the two lines A and B; an empty text gives one empty line.
QStringList TMyHintWindow::SplitLines(const QString &text) {
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // a closing line break starts no line
    return lines;
}

// Lines are measured trimmed, just as paintEvent draws them. A widest line of 100 pixels and three
// lines of height 15 give 108 by 47.
QSize TMyHintWindow::HintSize(const QFontMetrics &metrics, const QStringList &lines) {
    int width = 4;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line.trimmed()));
    return QSize(width + 8, metrics.height() * std::max<int>(1, int(lines.size())) + 2);
}

void TMyHintWindow::SetHint(const QString &text, TColor color) {
    m_lines = SplitLines(text);
    m_color = color;
    resize(HintSize(fontMetrics(), m_lines));
    update();
}

void TMyHintWindow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // One pixel less each way, because the outline is drawn on the right and bottom edges and
    // would otherwise be cut off.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.setBrush(ToQColor(m_color));
    painter.drawRoundedRect(box, 2.5, 2.5);
    const int step = fontMetrics().height();
    // drawText takes the baseline, hence the ascent: with height 15 and ascent 12 the baselines
    // lie at 14, 29 and 44.
    for (int i = 0; i < m_lines.size(); ++i)
        painter.drawText(3, i * step + 2 + fontMetrics().ascent(), m_lines.at(i).trimmed());
}

// ---------------------------------------------------------------- the filter

TMapHint::TMapHint(TIMapShowForm &form) : m_form(form) {
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &TMapHint::Show);
    connect(&m_hideTimer, &QTimer::timeout, this, &TMapHint::Hide);
    // Installed on the application rather than the map, because eventFilter also holds back the
    // tooltips of other widgets while a map mode is active.
    qApp->installEventFilter(this);
}

// A hint may go after the application object (a window kept past the end of
// main): then there is no filter left to remove.
TMapHint::~TMapHint() {
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void TMapHint::Hide() {
    // Also cancels a hint that is still waiting to appear.
    m_showTimer.stop();
    m_hideTimer.stop();
    m_window.hide();
}

bool TMapHint::eventFilter(QObject *watched, QEvent *event) {
    const bool onMap = watched && watched == m_form.MapWindow;
    switch (event->type()) {
    case QEvent::ToolTip:
        if (m_form.MapMode != 0) {
            QToolTip::hideText();
            return true; // no hint anywhere while measuring or adding points
        }
        return onMap; // the map shows its own hints
    case QEvent::MouseMove:
        // The move is only observed; the false returned below lets the map receive it as well.
        if (onMap)
            PointerMoved(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (onMap)
            Hide();
        break;
    default:
        break;
    }
    return false;
}

// Each move without a visible hint restarts the pause, so a hint appears only after the pointer
// has rested. A visible hint survives moves inside m_cursorRect; beyond it the hint goes, and the
// next one waits for HintShortPause instead of HintPause.
void TMapHint::PointerMoved(QPoint position) {
    m_pointer = position;
    if (m_form.MapMode != 0) {
        Hide();
        return;
    }
    if (m_window.isVisible()) {
        if (m_cursorRect.contains(position))
            return;
        Hide();
        m_showTimer.start(HintShortPause);
        return;
    }
    m_showTimer.start(HintPause);
}

void TMapHint::Show() {
    // Tested again because the mode or the map window may have changed while the timer ran.
    if (m_form.MapMode != 0 || !m_form.MapWindow)
        return;
    TColor color;
    const QString text = m_form.MapHintText(m_pointer.x(), m_pointer.y(), color);
    if (text.isEmpty())
        return;
    // Both corners belong to the rectangle, so it is 11 pixels wide and high: a pointer at 100 may
    // move between 95 and 105.
    m_cursorRect = QRect(m_pointer - QPoint(5, 5), m_pointer + QPoint(5, 5));
    m_window.SetHint(text, color);
    // The hint is a top-level window and needs screen coordinates; 20 pixels down keeps it clear
    // of the point it describes.
    m_window.move(m_form.MapWindow->mapToGlobal(m_pointer + QPoint(0, 20)));
    m_window.show();
    // Takes the hint away even if the pointer never moves again.
    m_hideTimer.start(HintHidePause);
}
