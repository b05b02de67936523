// The main window's event log window and its event sounds.

#include "workstation/mainwindow/DispMainForm.h"

#include "workstation/core/DispDM.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/EventSounds.h"
#include "workstation/mainwindow/MessageWindow.h"
#include "workstation/mainwindow/OptionsFrm.h"

#include <QComboBox>
#include <QLayout>
#include <QStatusBar>

void TMainFrm::CreateMessageWindow() {
    TMessageSources sources;
    sources.Objects = [this]() -> const TSMovePointSet * { return MapWindow ? &MapWindow->Objects : nullptr; };
    sources.Reactions = [this]() -> const TReactionInfoMap * { return dm_ ? &dm_->Lists->ReactionMap : nullptr; };
    sources.QueueSound = [this](int sound) {
        if (dm_)
            EventSounds::Queue(dm_->SoundQueue, sound);
    };
    sources.ShowFailure = [this](const QString &text) { statusBar()->showMessage(text); };
    MessageFrm = new TMessageFrm(MSGPanel, std::move(sources));
    MessageFrm->UserFolder = UserFolder;
    MessageFrm->SubFolder = QString::number(dm_->GroupId);
    MessageFrm->OpenLogFile(MessageFrm->SubFolder);
    MSGPanel->layout()->addWidget(MessageFrm);
    LiveEffects.AddEvent = [](const TEventLogRec &event) {
        if (MessageFrm)
            MessageFrm->AddEvent(event);
    };
    LiveEffects.PlayEventSound = [this] { PlayQueuedSound(); };
}

void TMainFrm::PlayQueuedSound() {
    if (!dm_)
        return;
    const int sound = EventSounds::Step(dm_->SoundQueue);
    if (sound == 0 || !Options)
        return;
    EventSounds::Play(sound, Options->SoundsComboBox->currentIndex(), SoundFiles, BeepPatterns, IsWindowsNT);
}
