// The dialog's period: the shared period pages, and the "Last" page that
// counts back from now.
#include "workstation/paths/TrackDlg.h"

#include <QComboBox>

// The shift times must reach the pages before PrepareShow. The object is loaded again by hand,
// because an unchanged selection sends no signal although EditedTrack or the record may differ.
void TTrackParamsFrm::FormShow() {
    ShowSearchHint();
    sPageControl1->ShiftStarts = ShiftStarts;
    sPageControl1->ShiftEnds = ShiftEnds;
    sPageControl1->PrepareShow();
    LastSelectCombo->setCurrentIndex(0);
    MobileObjListClick();
}

void TTrackParamsFrm::SetMinDate(TDateTime date) { sPageControl1->SetMinDate(date); }

// Only the day of date and the time of timeOfDay count; their other parts are dropped.
void TTrackParamsFrm::SetFrom(TDateTime timeOfDay, TDateTime date) {
    sPageControl1->SetTimeFrom(EncodeDateTime(DateOf(date), TimeOf(timeOfDay)));
}

void TTrackParamsFrm::SetTo(TDateTime timeOfDay, TDateTime date) {
    sPageControl1->SetTimeTo(EncodeDateTime(DateOf(date), TimeOf(timeOfDay)));
}

// On the "Last" page the start is worked out from the clock at each call, so it moves on as time
// passes.
TDateTime TTrackParamsFrm::GetFrom() const {
    if (sPageControl1->currentIndex() == PageLast)
        return presets_.LastPeriod(LastSelectCombo->currentIndex()).From;
    return sPageControl1->GetTimeFrom();
}

TDateTime TTrackParamsFrm::GetTo() const {
    if (sPageControl1->currentIndex() == PageLast)
        return presets_.CurrentTime();
    return sPageControl1->GetTimeTo();
}
