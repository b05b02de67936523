// The main window's event log window and its event sounds.

#include "workstation/mainwindow/DispMainForm.h"

#include "workstation/core/DispDM.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/eventlog/EventSounds.h"
#include "workstation/mainwindow/eventlog/MessageWindow.h"
#include "workstation/mainwindow/options/OptionsFrm.h"

#include <QComboBox>
#include <QLayout>
#include <QPointer>
#include <QStatusBar>

// The data module must exist by now, because its group id names the log's subfolder. The sources
// look up the map and data module at each call, so they cope with either being absent later.
void TMainFrm::CreateMessageWindow() {
    TMessageSources sources;
    sources.Objects = [this]() -> const TSMovePointSet * { return MapWindow ? &MapWindow->Objects : nullptr; };
    sources.Reactions = [this]() -> const TReactionInfoMap * { return dm_ ? &dm_->Lists->ReactionMap : nullptr; };
    sources.QueueSound = [this](int sound) {
        if (dm_)
            EventSounds::Queue(dm_->SoundQueue, sound);
    };
    sources.ShowFailure = [this](const QString &text) { statusBar()->showMessage(text); };
    auto window = std::make_unique<TMessageFrm>(MSGPanel, std::move(sources));
    window->UserFolder = UserFolder;
    window->SubFolder = QString::number(dm_->GroupId);
    window->OpenLogFile(window->SubFolder);
    MSGPanel->layout()->addWidget(window.get());
    // Ownership passes to the Qt parent once the window is in the panel's layout; until then the
    // unique pointer frees it if a step throws.
    MessageFrm = window.release();
    // The guarded pointer turns null when the window is destroyed, so a late event is dropped.
    LiveEffects.AddEvent = [frame = QPointer<TMessageFrm>(MessageFrm)](const TEventLogRec &event) {
        if (frame)
            frame->AddEvent(event);
    };
    LiveEffects.PlayEventSound = [this] { PlayQueuedSound(); };
}

void TMainFrm::PlayQueuedSound() {
    if (!dm_)
        return;
    // The queue advances even when the options form is absent; 0 means there is nothing to play.
    const int sound = EventSounds::Step(dm_->SoundQueue);
    if (sound == 0 || !Options)
        return;
    EventSounds::Play(sound, Options->SoundsComboBox->currentIndex(), SoundFiles, BeepPatterns, IsWindowsNT);
}
