#pragma once

#include "workstation/core/Messenger.h"
#include "workstation/core/PasswordStore.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// Records the boxes instead of showing them; answers questions with `answer`.
class TRecordingMessenger : public TMessenger {
public:
    void ShowError(const QString &text) override { errors << text; }
    void ShowMessage(const QString &text) override { messages << text; }
    bool Ask(const QString &text) override {
        questions << text;
        return answer;
    }

    QStringList errors;
    QStringList messages;
    QStringList questions;
    bool answer = true;
};

// A keyring in memory; `available` false plays a desktop without one.
class TMemoryPasswordStore : public TPasswordStore {
public:
    bool Available() override { return available; }
    QString Read(const QString &user) override { return available ? entries.value(user) : QString(); }
    void Write(const QString &user, const QString &password) override {
        entries[user] = password;
        ++changes;
    }
    void Remove(const QString &user) override {
        entries.remove(user);
        ++changes;
    }

    QMap<QString, QString> entries;
    int changes = 0; // writes and removals
    bool available = true;
};

// Points the per-user registry into a temporary folder while it lives.
class TScopedUserRegistry {
public:
    TScopedUserRegistry() : saved_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    }
    ~TScopedUserRegistry() { qputenv("XDG_CONFIG_HOME", saved_); }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};
