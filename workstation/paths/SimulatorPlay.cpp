/*
 * Runs playback over the selected path. The current index lives in MoveScroll's "Tag" property,
 * apart from the slider's value, and point_ holds a copy of the point last shown. Timer ticks go
 * out through PlaybackStep, whose handler is expected to call StepForward; that moves the slider,
 * shows the point and sets the next interval. Slider drags and picks meet the same path in
 * GoToPosition, and play counts as running while Timer1 is active.
 */
#include "workstation/paths/Simulator.h"

#include "platform/chart/Chart.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/paths/PlaybackSteps.h"

#include <QAction>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QTimer>

void TSimForm::SetTrack(const QString &title, std::shared_ptr<TTrackContainer> path) {
    title_ = title;
    setWindowTitle(tr("Simulation for ") + title);
    MoveScroll->setValue(0);
    path_ = std::move(path);
    VelGraph->SetActive(false);
    VelGraph->Clear();
    EventsListBox->clear();
    // Drops the previous path's point, which would otherwise mark events of the new one if that
    // has no points.
    point_ = TTrackPoint();
    if (!path_) {
        MoveScroll->setRange(0, 0);
        MoveScroll->setProperty("Tag", 0);
        UpdateActions();
        SimChart->replot();
        return;
    }
    // The maximum is one past the last index. With 10 points, values 9 and 10 both show index 9,
    // and the step after value 10 ends play.
    MoveScroll->setRange(0, int(path_->Points.size()));
    MoveScroll->setProperty("Tag", 0);
    // Comes before FillEvents, so that point_ is already set when the new lines are marked.
    ShowPoint();
    // One chart value per point in path order, which lets DrawCurrentLine use the point index for
    // the series too.
    for (const TTrackPoint &point : path_->Points)
        VelGraph->AddXY(UTCToLocal(point.REG_TIME), point.O_VEL, VelGraph->SeriesColor());
    if (!path_->Points.empty())
        SimChart->SetTimeMinMax(VelGraph->MinX(), VelGraph->MaxX());
    VelGraph->SetActive(true);
    FillEvents();
    UpdateActions();
    SimChart->replot();
}

// Needs a path: path_ is read without a test, and both callers check it first.
void TSimForm::FillEvents() {
    EventsListBox->clear();
    for (const TInterestPoint &event : path_->Events) {
        auto *line = new QListWidgetItem(PlaybackSteps::EventLineText(event, *path_), EventsListBox);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(Qt::Unchecked);
    }
    MarkEvents();
}

int TSimForm::Index() const {
    return MoveScroll->property("Tag").toInt();
}

bool TSimForm::Playing() const {
    return Timer1->isActive();
}

const TTrackPoint *TSimForm::CurrentPoint() const {
    const int index = Index();
    if (!path_ || index < 0 || index >= int(path_->Points.size()))
        return nullptr;
    return &path_->Points[std::size_t(index)];
}

void TSimForm::ShowPoint() {
    const TTrackPoint *point = CurrentPoint();
    if (!point)
        return;
    point_ = *point;
    TimePanel->setText(PlaybackSteps::TimeText(UTCToLocal(point_.REG_TIME)));
    VelPanel->setText(QString::number(double(point_.O_VEL), 'f', 1));
    RunPanel->setText(QString::number(double(point_.PhaseDistance) * 0.001, 'f', 1));
    Compass->setText(QString::number(double(point_.O_CUR), 'f', 0));
    MarkEvents();
    SimChart->replot();
}

void TSimForm::MarkEvents() {
    // Row and event indexes must agree below, so a list not yet filled for this path is left
    // alone.
    if (!path_ || EventsListBox->count() != int(path_->Events.size()))
        return;
    // sizeHintForRow gives -1 for an empty list; the minimum of 1 keeps the division below valid.
    const int itemHeight = std::max(1, EventsListBox->sizeHintForRow(0));
    const PlaybackSteps::TEventMarks marks = PlaybackSteps::MarkEvents(
        path_->Events, point_.REG_TIME, EventsListBox->viewport()->height() / itemHeight);
    // Holds back repainting until all marks and the scroll position are set.
    EventsListBox->setUpdatesEnabled(false);
    for (int line = 0; line < EventsListBox->count(); ++line)
        EventsListBox->item(line)->setCheckState(marks.Ticked[std::size_t(line)] ? Qt::Checked : Qt::Unchecked);
    if (marks.Selected >= 0) {
        EventsListBox->setCurrentRow(marks.Selected);
        EventsListBox->scrollToItem(EventsListBox->item(marks.TopRow), QAbstractItemView::PositionAtTop);
    }
    EventsListBox->setUpdatesEnabled(true);
}

void TSimForm::ClearEventMarks() {
    for (int line = 0; line < EventsListBox->count(); ++line)
        EventsListBox->item(line)->setCheckState(Qt::Unchecked);
    EventsListBox->clearSelection();
    EventsListBox->setCurrentRow(-1);
}

void TSimForm::GoToPosition(int scrollCode, int position) {
    const int index = PlaybackSteps::IndexOfPosition(position, path_ ? int(path_->Points.size()) : 0);
    if (index < 0)
        return;
    // Stores the clamped index, which can be one less than the slider's value.
    MoveScroll->setProperty("Tag", index);
    ShowPoint();
    if (scrollCode == EndScroll && OnPlaybackPoint)
        OnPlaybackPoint();
}

void TSimForm::MoveScrollScroll(int scrollCode, int position) {
    GoToPosition(scrollCode, position);
    // Each move during play starts the 2 second wait anew; outside play no step may be left
    // pending.
    if (Playing())
        Timer2->start();
    else
        Timer2->stop();
}

void TSimForm::PickPointAt(TDateTime utc) {
    const int index = PlaybackSteps::FirstPointAtOrAfter(path_->Points, utc);
    if (index < 0)
        return;
    // setValue does not emit sliderMoved, so the jump has to be made by the explicit call that
    // follows.
    MoveScroll->setValue(index);
    GoToPosition(EndScroll, index);
}

// Advances by slider value, not by index, and finishes only when a step finds the slider already
// at its maximum.
void TSimForm::StepForward() {
    if (MoveScroll->value() < MoveScroll->maximum()) {
        MoveScroll->setValue(MoveScroll->value() + 1);
        // Code 0 keeps OnPlaybackPoint from running on ordinary steps.
        MoveScrollScroll(0, MoveScroll->value());
    } else {
        Stop();
        Rewind();
    }
    // Reached with play off after the end of the path, or when a step is called while stopped; no
    // interval is set then.
    if (!Playing()) {
        Stop();
        return;
    }
    // Uses the speed of the point just shown, so a standing point is left after 5 ms whatever the
    // speed slider says.
    Timer1->setInterval(PlaybackSteps::StepInterval(ScrollBar2->maximum(), ScrollBar2->value(), point_.O_VEL));
}

void TSimForm::TimerStep() {
    Timer2->stop();
    if (Playing() && PlaybackStep)
        PlaybackStep();
}

void TSimForm::Play() {
    if (Playing() || MoveScroll->maximum() == 0)
        return;
    if (OnPlaybackStart)
        OnPlaybackStart();
    // Started after OnPlaybackStart, so Playing() is still false during that callback. The first
    // step waits for the interval Timer1 already has.
    Timer1->start();
    EventsListBox->clearSelection();
    UpdateActions();
}

void TSimForm::Stop() {
    Timer1->stop();
    Timer2->stop();
    UpdateActions();
}

void TSimForm::Rewind() {
    Stop();
    MoveScroll->setValue(0);
    GoToPosition(0, 0);
    // Has to follow GoToPosition, because showing the first point ticks the events that have
    // started by then.
    ClearEventMarks();
}

void TSimForm::UpdateActions() {
    const bool loaded = MoveScroll->maximum() != 0;
    ActionPlay->setEnabled(!Playing() && loaded);
    ActionPlay->setChecked(Playing());
    ActionStop->setEnabled(Playing());
    ActionRewind->setEnabled(loaded);
}

void TSimForm::DrawCurrentLine(QPainter &painter) {
    const int index = Index();
    // The series is checked as well as the index, since the line's place is taken from the series.
    if (VelGraph->Count() == 0 || index < 0 || index >= VelGraph->Count())
        return;
    const int x = int(SimChart->TimeToPixel(VelGraph->XValue(index)));
    painter.setPen(EditFontColor ? EditFontColor() : palette().color(QPalette::Text));
    painter.drawLine(x, LineTop, x, LineBottom);
}

void TSimForm::ShowReadout(int pixel) {
    // A lasting empty set lets both branches refer to an existing object, so the path's points are
    // not copied on each mouse move.
    static const TTrackPointSet none;
    Panel9->setText(PlaybackSteps::ReadoutText(SimChart->PixelToTime(pixel), path_ ? path_->Points : none));
}

void TSimForm::RefreshAfterStandingStep() {
    // repaint draws at once, where update would wait for the event loop and could merge the quick
    // standing steps.
    repaint();
    TimePanel->repaint();
    // As the mouse at the chart's corner would leave it.
    ShowReadout(1);
    Panel9->repaint();
}
